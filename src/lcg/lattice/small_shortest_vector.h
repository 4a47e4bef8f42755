// The shortest vector of a small lattice by this library's own
// enumeration, for the low dimensions where fplll's proved enumeration
// costs far more in setting up (multiple-precision Gram-Schmidt, error
// bounds) than in enumerating.
//
// Schnorr-Euchner enumeration over an LLL-reduced basis, in long double
// (64-bit significand), with the radius widened by a relative slack of
// 2^-30. Every candidate inside is measured exactly in integers and the
// exact least is kept, so the answer is exact provided the rounding of
// the long-double Gram-Schmidt and partial norms stays below the slack.
// The function checks that before it starts: the rounding of a partial
// norm is at most about t^2·2^-63·(sum_j X_j |b_j|)^2, where X_j bounds
// the coefficient of b_j of any vector within the radius (from the rows of
// B^-1), and the function declines (returns nothing) unless that is below
// a thousandth of the slack. The caller then asks fplll's proved
// enumeration. The tests hold it against fplll and PARI.
//
// Of several shortest vectors it returns the least in
// LexicographicallyLess (signed_integer.h), its first nonzero entry
// positive: the same vector whichever library reduced the basis.
//
// For t <= 8 (kMaxSmallDimension); the basis holds t linearly independent
// rows of length t.
#pragma once

#include <optional>
#include <vector>

#include "lcg/arithmetic/signed_integer.h"
#include "lcg/lattice/dual_lattice.h"

namespace lcg {

inline constexpr unsigned kMaxSmallDimension = 8;

std::optional<ShortVector> SmallShortestVector(const std::vector<LatticeVector>& reducedBasis);

// The least vector in LexicographicallyLess (first nonzero entry positive)
// among those of squared length `norm2`, the proved least length (from
// fplll's enumeration): the same enumeration with that radius fixed and a
// slack of 2^-12, every candidate measured exactly. It keeps the tie rule
// when fplll answered. Nothing when the rounding check fails (then that
// slack is not proved wide enough) or no vector has that length; up to
// t = kMaxTieDimension.
inline constexpr unsigned kMaxTieDimension = 32;
std::optional<LatticeVector> LeastVectorOfLength(const std::vector<LatticeVector>& reducedBasis, const Natural& norm2);

}  // namespace lcg
