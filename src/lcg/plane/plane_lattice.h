// The two-dimensional dual lattice, reduced by Euclid's algorithm.
//
// For t = 2 the dual lattice {(s1, s2) : s1 + B·s2 = 0 mod m} is reduced
// exactly by Knuth's Algorithm S, steps S1 to S3 (TAOCP vol. 2, 3.3.4):
// the Euclidean algorithm on m and B, stopped when its vectors stop
// getting shorter, and one last step. It needs a few dozen divisions of
// at most 128 bits, where a general reduction through fplll costs tens of
// microseconds; the spectral test and the search take every t = 2 from
// here, and the tests hold it against fplll and brute force.
//
// The same lattice, turned a quarter, is the lattice of the pairs
// (x, B·x mod m): (x, y) lies on it exactly when (-y, x) is a dual vector.
#pragma once

#include <array>

#include "lcg/arithmetic/natural.h"
#include "lcg/arithmetic/signed_integer.h"

namespace lcg {

struct PlaneLattice {
    Natural nu2;                          // the squared length of `shortest`
    std::array<SignedInteger, 2> shortest;  // a shortest nonzero dual vector
    std::array<SignedInteger, 2> other;     // with `shortest`, a basis of the lattice
};

// 1 <= m <= 2^128, b < m. `other` is size-reduced against `shortest`
// (|<shortest, other>| <= |shortest|^2 / 2): a Gauss-reduced basis.
PlaneLattice ReducePlaneLattice(const Natural& b, const Natural& m);

// A Gauss-reduced basis of the lattice of pairs {(x, y) in Z^2 : y = b·x
// (mod m)}, its shortest vector first: the dual basis turned a quarter,
// (s1, s2) -> (s2, -s1). The points (x, (b·x + c) mod m) are this lattice
// shifted by (0, c). 1 <= m <= 2^128, any b below 2^256.
std::array<std::array<SignedInteger, 2>, 2> PairLatticeBasis(const Natural& b, const Natural& m);

}  // namespace lcg
