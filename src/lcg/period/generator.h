// A generator x(n+1) = (B·x(n) + C) mod M as the user gives it, and its
// parts modulo each prime power of M.
//
// By the Chinese remainder theorem the run mod M is the tuple of the runs
// mod each p^e: the tail is the largest of their tails, the period the lcm
// of their periods, and cycles of lengths L1 and L2 on two prime powers
// combine into gcd(L1, L2) cycles of length lcm(L1, L2).
#pragma once

#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/factoring/factorisation.h"
#include "lcg/period/prime_power_generator.h"

namespace lcg {

struct Generator {
    Natural b;  // 0 <= b <= 2^128, taken mod m
    Natural c;  // 0 <= c <= 2^128, taken mod m
    Natural m;  // 1 <= m <= 2^128
};

// The generator on each prime power of M, in the order of `factors`.
std::vector<PrimePowerGenerator> Localise(const Generator& g, const ModulusFactors& factors);

}  // namespace lcg
