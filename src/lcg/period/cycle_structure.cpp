// Combining the cycle lists of the prime powers.
#include "lcg/period/cycle_structure.h"

#include <map>

namespace lcg {

std::vector<CycleCount> CombineCycles(const std::vector<CycleCount>& a, const std::vector<CycleCount>& b) {
    std::map<Natural, Natural> combined;
    for (const CycleCount& x : a) {
        for (const CycleCount& y : b) {
            const Natural gcd = Gcd(x.length, y.length);
            combined[x.length / gcd * y.length] += x.count * y.count * gcd;
        }
    }
    std::vector<CycleCount> result;
    result.reserve(combined.size());
    for (const auto& [length, count] : combined) result.push_back({length, count});
    return result;
}

CycleStructure Cycles(const Generator& g, const ModulusFactors& factors, std::size_t listLimit) {
    return Cycles(Localise(g, factors), listLimit);
}

CycleStructure Cycles(const std::vector<PrimePowerGenerator>& parts, std::size_t listLimit) {
    std::vector<CycleCount> cycles{{Natural(1), Natural(1)}};
    for (const PrimePowerGenerator& part : parts) cycles = CombineCycles(cycles, PrimePowerCycles(part));
    CycleStructure structure{};
    structure.distinctLengths = cycles.size();
    for (const CycleCount& cycle : cycles) structure.cycleCount += cycle.count;
    structure.longestCycle = cycles.back().length;
    structure.listLeftOut = cycles.size() > listLimit;
    if (!structure.listLeftOut) structure.cycles = std::move(cycles);
    return structure;
}

}  // namespace lcg
