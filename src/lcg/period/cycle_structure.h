// The cycle structure over all M start values: every cycle length with the
// number of cycles of that length.
//
// The lists of the prime powers are combined one after another: a cycle of
// length L1 and one of length L2 give gcd(L1, L2) cycles of length
// lcm(L1, L2). The work is the number of distinct lengths met on the way
// times the classes of each prime power; the distinct lengths all divide the
// longest cycle, so they are at most its number of divisors.
#pragma once

#include <cstddef>
#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/factoring/factorisation.h"
#include "lcg/period/generator.h"
#include "lcg/period/prime_power_generator.h"

namespace lcg {

inline constexpr std::size_t kCycleListLimit = 10'000;

struct CycleStructure {
    std::vector<CycleCount> cycles;  // shortest first; empty when left out
    std::size_t distinctLengths;
    bool listLeftOut;  // more than the limit of distinct lengths
    Natural cycleCount;
    Natural longestCycle;
};

CycleStructure Cycles(const Generator& g, const ModulusFactors& factors,
                      std::size_t listLimit = kCycleListLimit);
// The same from the generator's parts on the prime powers of M.
CycleStructure Cycles(const std::vector<PrimePowerGenerator>& parts, std::size_t listLimit = kCycleListLimit);

// The combination of two lists of cycles on coprime moduli, shortest first.
std::vector<CycleCount> CombineCycles(const std::vector<CycleCount>& a, const std::vector<CycleCount>& b);

}  // namespace lcg
