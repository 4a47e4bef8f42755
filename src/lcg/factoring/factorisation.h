// Factoring the modulus.
//
// The analysis needs the primes of M and, for each odd prime p of M, the
// primes of p - 1: together they give a multiple of every cycle length mod
// p^e, with its factorisation (see cycle_length.h).
//
// Powers of two are taken off first. An odd part below 2^64 is factored in
// machine words (word_factoring.h), with every prime proven; one above goes
// to FactoriseWide (wide_factoring.h), through PARI, whose primes above
// 2^64 pass the Baillie-PSW test, to which no composite is known. So a
// modulus whose odd part and every p - 1 stay below 2^64 (2^128, 2^64 + 13,
// any M below 2^65) never needs PARI.
#pragma once

#include <vector>

#include "lcg/arithmetic/natural.h"

namespace lcg {

struct PrimePower {
    u128 prime;
    unsigned exponent;  // >= 1

    friend bool operator==(const PrimePower&, const PrimePower&) = default;
};

// Ascending primes; empty for 1.
using Factorisation = std::vector<PrimePower>;

// The primes of n, 1 <= n <= 2^128. Throws what FactoriseWide throws.
Factorisation Factorise(const Natural& n);

// A prime of the modulus and the primes of one less than it.
struct ModulusPrime {
    u128 prime;
    unsigned exponent;
    Factorisation primeMinusOne;
};

struct ModulusFactors {
    std::vector<ModulusPrime> primes;  // ascending; empty for M = 1
};

// The factors the analysis of a generator modulo m needs, 1 <= m <= 2^128.
ModulusFactors FactoriseModulus(const Natural& m);

// p^e, which the caller knows to be at most 2^128.
Natural PrimePowerValue(u128 prime, unsigned exponent);

}  // namespace lcg
