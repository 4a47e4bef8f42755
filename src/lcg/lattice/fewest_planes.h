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
#include "lcg/lattice/occupied_planes.h"

namespace lcg {

struct PlaneFamily {
    Natural count;        // hyperplanes h·y = k that meet [0,1)^t; with points, those that hold one
    LatticeVector vector; // h; its first nonzero entry is positive
};

// The count of one vector (0 for the zero vector).
Natural PlaneCount(const LatticeVector& h);

// The family with the fewest hyperplanes. `reducedBasis` holds t linearly
// independent rows of length t spanning the dual lattice, LLL-reduced;
// `known` is any nonzero vector of the lattice (the shortest one is a good
// start). Among families of equal count the least vector in
// LexicographicallyLess (signed_integer.h), its first nonzero entry
// positive, is kept: the same whichever library reduced the basis.
PlaneFamily FewestPlanes(const std::vector<LatticeVector>& reducedBasis, const LatticeVector& known);

// The same for the points of a generator (occupied_planes.h): the family
// with the fewest planes that hold a point, among the vectors of the
// lattice of `reducedBasis`, which must hold every point in one family
// (h·p the same mod M for all points p). `nu2` is the squared length of
// the shortest vector of the dual lattice of the points' classes (the
// section's nu_t^2), for OccupiedPlaneLowerBound.
//
// The enumeration is that of the count above with the bound |h|_1 <= the
// best count + 3 + 2·kEmptyPlaneAllowance. Of the planes of h that meet
// the box, at least |h|_1 - 2 when w·L = M·Z, only those near the two ends
// may be empty; the bound lets through every vector with at most
// kEmptyPlaneAllowance empty planes at each end that could match the best
// count. That is not proved for the vectors outside it: one with |h|_1
// above the bound would need more empty planes at one end to do better
// (the tests hold the minimum against brute force over every vector with
// small entries); a wider allowance costs the enumeration as the bound to
// the power t. Within the bound a vector is passed over only when
// OccupiedPlaneLowerBound (proved) is above the best count (or equal, and
// the vector is not the lesser), or when its count, taken only as far as
// it could still win, passes the best; every other one is counted.
inline constexpr unsigned kEmptyPlaneAllowance = 0;
PlaneFamily FewestPlanes(const std::vector<LatticeVector>& reducedBasis, const LatticeVector& known,
                         const PlanePoints& points, const Natural& nu2);

}  // namespace lcg
