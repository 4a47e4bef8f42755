// Small helpers of modular arithmetic the families share: the inverse of a
// residue, a power, and the Chinese remainder idempotents of pairwise
// coprime moduli.
#pragma once

#include <optional>
#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/period/modulus.h"

namespace lcg {

// a^-1 mod m, or nothing when gcd(a, m) != 1. 1 <= m <= 2^128, a < 2^256.
std::optional<Natural> InverseModulo(const Natural& a, const Natural& m);

// base^exponent mod m, exponent below 2^256.
u128 PowerModulo(const Modulus& modulus, u128 base, const Natural& exponent);

// For pairwise coprime m_1..m_J with product m <= 2^128: e_j mod m with
// e_j = 1 mod m_j and e_j = 0 mod every other m_i.
std::vector<Natural> CrtIdempotents(const std::vector<Natural>& moduli);

}  // namespace lcg
