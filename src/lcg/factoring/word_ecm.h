// Lenstra's elliptic-curve method below 2^64, for the factors the rho walk
// finds slowest: two primes of about 32 bits each.
//
// Each curve is a Montgomery curve B·y^2 = x^3 + A·x^2 + x from Suyama's
// parametrisation (sigma = 6, 7, ...), whose group order is divisible by 12;
// only x and z are kept. Stage 1 multiplies the starting point by every
// prime power up to B1 with Montgomery's ladder; stage 2 looks for one more
// prime up to B2 by baby steps and giant steps. A curve whose group order
// modulo some prime p of n is so smooth meets the point at infinity modulo
// p, and gcd(z, n) shows p. Every value is kept in Montgomery's form.
#pragma once

#include <cstdint>

namespace lcg {

// A proper divisor of the odd composite n, 2^22 < n < 2^64, found by at
// most `curves` curves; 1 when none of them finds one.
std::uint64_t SplitByCurves(std::uint64_t n, unsigned curves);

}  // namespace lcg
