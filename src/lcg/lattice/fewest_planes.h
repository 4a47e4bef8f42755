// The fewest parallel hyperplanes that cover all t-tuples (Marsaglia).
//
// Every dual vector h gives a family of hyperplanes h·y = k, k an integer,
// that holds all points y of the generator in [0,1)^t. The family has
//   |h|_1 - 1 members meeting [0,1)^t when h has entries of both signs,
//   |h|_1     when all its nonzero entries have one sign,
// and the fewest hyperplanes are those of the dual vector that minimises
// that count. Since the count is at least |h|_1 - 1 >= |h|_2 - 1, only
// vectors with |h|_2 <= the best count so far can do better.
//
// No lattice library enumerates in that count (fplll and PARI enumerate by
// the Euclidean length), so the search is this file's own: a Fincke-Pohst
// enumeration over an LLL-reduced basis, pruned by the Euclidean bound
// |h|_2 <= |h|_1, by the bound |h|_1 >= |h·b*_i| / |b*_i|_inf on each
// Gram-Schmidt level and by the box |x_j| <= |h|_1 · max_i |(B^-1)_ij| on
// the coefficients. The pruning is in long double with a relative margin
// of 1e-9, far above its rounding; every candidate that passes is counted
// exactly in integers. It is meant for t <= 8, where the enumeration stays
// small; the tests hold it against brute force.
#pragma once

#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/arithmetic/signed_integer.h"

namespace lcg {

struct PlaneFamily {
    Natural count;        // hyperplanes h·y = k that meet [0,1)^t
    LatticeVector vector; // h; its first nonzero entry is positive
};

// The count of one vector (0 for the zero vector).
Natural PlaneCount(const LatticeVector& h);

// The points of a generator, as integer vectors p in [0, m - 1]^t (the
// points of [0,1)^t are p/m), all with the same h·p mod m for every h of
// the lattice searched: that of `anchor`, any one of them. The family of h
// then holds every point on its planes h·p = r + k·m, r = h·anchor mod m,
// k an integer, and the count is that of the planes of the family that
// meet the box [0, m - 1]^t, exactly:
//   #{k : -N·(m-1) <= r + k·m <= P·(m-1)},
// P and N the sums of the positive and of the negative entries' magnitudes.
// With r = 0 and entries below m it is the count above; with r != 0 it may
// be one more. Every point lies on one of these planes; a plane at a corner
// of the box may hold none.
struct PlanePoints {
    Natural m;                   // 1 <= m <= 2^128
    std::vector<Natural> anchor; // t entries below m
};
Natural PlaneCountInBox(const LatticeVector& h, const PlanePoints& points);

// The family with the fewest hyperplanes. `reducedBasis` holds t linearly
// independent rows of length t spanning the dual lattice, LLL-reduced;
// `known` is any nonzero vector of the lattice (the shortest one is a good
// start). Among families of equal count the least vector in
// LexicographicallyLess (signed_integer.h), its first nonzero entry
// positive, is kept: the same whichever library reduced the basis.
PlaneFamily FewestPlanes(const std::vector<LatticeVector>& reducedBasis, const LatticeVector& known);

// The same, counted by PlaneCountInBox: the family with the fewest planes
// among the vectors of the lattice of `reducedBasis`, which must hold every
// point in one family (h·p = h·anchor mod m for all points p). Since that
// count is at least |h|_1 - 2 for entries up to m, the search is the same
// with a bound two wider.
PlaneFamily FewestPlanes(const std::vector<LatticeVector>& reducedBasis, const LatticeVector& known,
                         const PlanePoints& points);

}  // namespace lcg
