// Factoring the modulus, through the PARI library.
//
// The analysis needs the primes of M and, for each odd prime p of M, the
// primes of p - 1: together they give a multiple of every cycle length mod
// p^e, with its factorisation (see cycle_length.h).
//
// PARI keeps one arithmetic stack and a table of small primes for the
// process. They are set up on the first call that needs them, and every
// call leaves the stack as it found it, so to the caller these are plain
// functions of their argument. They are not for concurrent threads.
// PARI proves nothing about the primes it returns above 2^64: they pass the
// Baillie-PSW test, to which no composite is known.
#pragma once

#include <vector>

#include "lcg/natural.h"

namespace lcg {

struct PrimePower {
    u128 prime;
    unsigned exponent;  // >= 1

    friend bool operator==(const PrimePower&, const PrimePower&) = default;
};

// Ascending primes; empty for 1.
using Factorisation = std::vector<PrimePower>;

// The primes of n, 1 <= n <= 2^128. Throws std::runtime_error when PARI
// fails (it runs out of memory, say).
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
