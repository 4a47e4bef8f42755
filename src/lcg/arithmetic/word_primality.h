// A deterministic primality test for every number below 2^64.
//
// The Baillie-PSW test: a strong probable-prime test to base 2 and a strong
// Lucas test with Selfridge's parameters (D the first of 5, -7, 9, -11, ...
// with Jacobi symbol (D/n) = -1, P = 1, Q = (1 - D)/4). Every base-2 strong
// pseudoprime below 2^64 is known (Feitsma and Galway's list) and none of
// them passes the Lucas test, so below 2^64 the answer is exact, not
// probable. It costs about three modular exponentiations, all in
// Montgomery's form.
#pragma once

#include <cstdint>

namespace lcg {

bool IsPrimeWord(std::uint64_t n);

// The Jacobi symbol (a/n) for odd n >= 1: -1, 0 or 1.
int Jacobi(std::int64_t a, std::uint64_t n);

}  // namespace lcg
