// Congruences n ≡ r (mod L) and their intersection by a Chinese remainder
// theorem that allows moduli sharing factors.
//
// n ≡ r1 (mod L1) and n ≡ r2 (mod L2) have a common solution exactly when
// g = gcd(L1, L2) divides r2 - r1; it is then unique mod lcm(L1, L2):
// n = r1 + L1·k with k = ((r2 - r1)/g)·(L1/g)^-1 mod L2/g. Every modulus
// here is at most 2^128 and so is every lcm the callers form (it divides a
// cycle length), so each product stays below 2^256.
#pragma once

#include <optional>

#include "lcg/arithmetic/natural.h"

namespace lcg {

struct Congruence {
    Natural residue;  // below modulus
    Natural modulus;  // >= 1

    friend bool operator==(const Congruence&, const Congruence&) = default;
};

// Both congruences at once, or nothing when no n satisfies both.
std::optional<Congruence> Intersect(const Congruence& a, const Congruence& b);

// a^-1 mod m for a coprime to m, 1 <= m <= 2^128 (0 for m = 1), by
// Euclid's algorithm with the coefficients kept mod m.
Natural InverseMod(const Natural& a, const Natural& m);

}  // namespace lcg
