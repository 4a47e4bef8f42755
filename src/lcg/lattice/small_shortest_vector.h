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
// The enumeration checks that before it starts: the rounding of a partial
// norm is at most about t^2·2^-63·(sum_j X_j |b_j|)^2, where X_j bounds
// the coefficient of b_j of any vector within the radius (from the rows of
// B^-1), and it declines unless that is below a thousandth of the slack.
// That fails where the basis mixes very short and very long rows (the
// lattice of a 2^64 generator jumped by 2^32). Then the same enumeration
// runs in exact rationals (GMP): Gram-Schmidt from the integer Gram
// matrix, each level's range found by exact comparison, nothing rounded.
// It is slower by a large factor, and never declines. The tests hold both
// against brute force, fplll and PARI.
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

// Nothing only when the basis is not t rows of length t, 1 <= t <= 8, or
// its rows are dependent.
std::optional<ShortVector> SmallShortestVector(const std::vector<LatticeVector>& reducedBasis);

// Its two enumerations apart, for the tests: the long-double one, nothing
// when its rounding check fails, and the exact one.
std::optional<ShortVector> LongDoubleShortestVector(const std::vector<LatticeVector>& reducedBasis);
std::optional<ShortVector> ExactShortestVector(const std::vector<LatticeVector>& reducedBasis);

// The least vector in LexicographicallyLess (first nonzero entry positive)
// among those of squared length `norm2`, the proved least length (from
// fplll's enumeration): the same enumeration with that radius fixed and a
// slack of 2^-12, every candidate measured exactly, or in exact rationals
// when the rounding check fails. It keeps the tie rule when fplll
// answered. Nothing only when no vector has that length or the basis is
// not t independent rows of length t, t <= kMaxTieDimension.
inline constexpr unsigned kMaxTieDimension = 32;
std::optional<LatticeVector> LeastVectorOfLength(const std::vector<LatticeVector>& reducedBasis, const Natural& norm2);
std::optional<LatticeVector> LongDoubleLeastVectorOfLength(const std::vector<LatticeVector>& reducedBasis,
                                                           const Natural& norm2);
std::optional<LatticeVector> ExactLeastVectorOfLength(const std::vector<LatticeVector>& reducedBasis,
                                                      const Natural& norm2);

}  // namespace lcg
