// Factoring numbers below 2^64 in machine words.
//
// Trial division by the primes below 2^11, each test one multiplication by
// the prime's inverse mod 2^64 and one comparison; then, for what is left,
// the deterministic primality test of word_primality.h, a check for squares
// and cubes, a few steps of Fermat's method (two close factors, such as
// primes just below 2^32), a short walk of Pollard's rho in Brent's form
// (small factors), elliptic curves (word_ecm.h: factors up to 32 bits),
// and the rho walk without end should the curves miss, splitting until
// every part is prime, all in Montgomery's arithmetic. A random 64-bit
// number takes a few microseconds; the worst, a product of two unrelated
// primes near 2^32, about 60.
#pragma once

#include <cstdint>

#include "lcg/factoring/factorisation.h"

namespace lcg {

// The primes of n, 1 <= n < 2^64, ascending; empty for 1. Every prime is
// proven: the primality test is exact below 2^64.
Factorisation FactoriseWord(std::uint64_t n);

// A proper divisor (1 < d < n) of an odd composite n < 2^64, prime powers
// included (the walk closes modulo p first). Pollard-Brent rho, with a new
// walk whenever one closes on n itself.
std::uint64_t SplitComposite(std::uint64_t n);

// The same within about `steps` steps of the walk (0: no limit); 1 when it
// finds none in them.
std::uint64_t SplitByRho(std::uint64_t n, std::uint64_t steps);

}  // namespace lcg
