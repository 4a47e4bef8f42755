// PARI's answers, the oracle of the word-size arithmetic: primality,
// factoring, multiplicative orders, and the run of a generator found by a
// route of its own. PARI's headers stay in pari_oracle.cpp, away from the
// tests' macros.
#pragma once

#include <cstdint>

#include "lcg/arithmetic/natural.h"
#include "lcg/factoring/factorisation.h"

namespace pari_oracle {

bool IsPrime(std::uint64_t n);                    // uisprime
lcg::Factorisation Factor(std::uint64_t n);       // factoru, n >= 1
std::uint64_t NextPrime(std::uint64_t n);         // the least prime >= n, below 2^64

// The factors of the modulus as the analysis takes them, with PARI's
// factoring of M and of each p - 1.
lcg::ModulusFactors FactorModulus(std::uint64_t m);

// The order of b mod m, gcd(b, m) = 1 (znorder).
lcg::u128 Order(std::uint64_t b, std::uint64_t m);

// The tail and period of x -> (b·x + c) mod m from x0 < m, through
// y = (b - 1)·x + c mod (b - 1)·m, which multiplication by b maps as x is
// mapped: the tail is where the part of y on the primes of b reaches 0,
// the period PARI's znorder of b on the rest of y's modulus, given its
// factors so that no 128-bit number need be factored.
struct Run {
    lcg::Natural tail;
    lcg::Natural period;
};
Run RunFrom(std::uint64_t b, std::uint64_t c, std::uint64_t m, std::uint64_t x0);

}  // namespace pari_oracle
