// The key of a point's cycle against walking the cycles: two points on
// cycles get one key exactly when one's run reaches the other.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "lcg/factoring/factorisation.h"
#include "lcg/streams/cycle_key.h"

namespace {

using lcg::Natural;

struct SmallGenerator {
    unsigned b, c, m;
};

void PrintTo(const SmallGenerator& g, std::ostream* os) { *os << "B=" << g.b << " C=" << g.c << " M=" << g.m; }

// For every point on a cycle, the number of its cycle (by walking) and its
// steps from the cycle's least point; -1 off the cycles.
struct Walked {
    std::vector<int> number;
    std::vector<unsigned> steps;
};

Walked CycleNumbers(const SmallGenerator& g) {
    auto f = [&](unsigned x) { return (g.b * x + g.c) % g.m; };
    // Off the cycles: what is left after peeling the points nothing maps to.
    std::vector<unsigned> into(g.m, 0);
    for (unsigned x = 0; x < g.m; ++x) ++into[f(x)];
    std::vector<unsigned> peel;
    for (unsigned x = 0; x < g.m; ++x)
        if (into[x] == 0) peel.push_back(x);
    std::vector<bool> onCycle(g.m, true);
    while (!peel.empty()) {
        const unsigned x = peel.back();
        peel.pop_back();
        onCycle[x] = false;
        if (--into[f(x)] == 0) peel.push_back(f(x));
    }
    Walked walked{std::vector<int>(g.m, -1), std::vector<unsigned>(g.m, 0)};
    int cycles = 0;
    for (unsigned x = 0; x < g.m; ++x) {
        if (!onCycle[x] || walked.number[x] >= 0) continue;
        unsigned n = 0;
        for (unsigned y = x; walked.number[y] < 0; y = f(y), ++n) {
            walked.number[y] = cycles;
            walked.steps[y] = n;
        }
        ++cycles;
    }
    return walked;
}

// Keys equal exactly when the cycles are: the map from cycles to keys is one
// to one; and the steps from each cycle's least point to every other are
// the walk's.
void ExpectKeysTellCycles(const SmallGenerator& g) {
    const lcg::StreamGenerator streams =
        lcg::PrepareStreams({Natural(g.b), Natural(g.c), Natural(g.m)}, lcg::FactoriseModulus(Natural(g.m)));
    lcg::CycleKeys keys(streams);
    const Walked walked = CycleNumbers(g);
    const std::vector<int>& number = walked.number;
    std::map<std::vector<Natural>, int> cycleOfKey;
    std::map<int, std::vector<Natural>> keyOfCycle;
    std::map<int, lcg::CyclePlace> leastOfCycle;
    for (unsigned x = 0; x < g.m; ++x) {
        if (number[x] < 0) continue;
        const lcg::CyclePlace place = keys.PlaceOf(Natural(x));
        const std::vector<Natural>& key = place.key;
        const auto [least, first] = leastOfCycle.try_emplace(number[x], place);
        ASSERT_EQ(lcg::CycleKeys::StepsAlong(least->second, place), Natural(walked.steps[x])) << "x=" << x;
        const auto [byKey, newKey] = cycleOfKey.try_emplace(key, number[x]);
        ASSERT_EQ(byKey->second, number[x]) << "x=" << x << " shares its key with another cycle";
        const auto [byCycle, newCycle] = keyOfCycle.try_emplace(number[x], key);
        ASSERT_EQ(byCycle->second, key) << "x=" << x << " has another key than its cycle's first point";
    }
}

class CycleKeyCases : public testing::TestWithParam<SmallGenerator> {};

TEST_P(CycleKeyCases, TellCyclesApart) { ExpectKeysTellCycles(GetParam()); }

// Every branch of the invariant, and moduli whose parts' cycles hold many
// cycles of M (the steps on each part must agree up to one shift).
INSTANTIATE_TEST_SUITE_P(
    Branches, CycleKeyCases,
    testing::Values(SmallGenerator{5, 0, 1021},      // odd prime, many cycles of one length
                    SmallGenerator{2, 3, 343},       // odd prime power, B ≢ 1 (mod p)
                    SmallGenerator{8, 5, 343},       // odd prime power, B ≡ 1 (mod p)
                    SmallGenerator{22, 0, 343},      // B ≡ 1 (mod p), C = 0: many fixed points
                    SmallGenerator{1, 12, 512},      // 2^e, B = 1
                    SmallGenerator{5, 3, 512},       // 2^e, B ≡ 1 (mod 4)
                    SmallGenerator{3, 0, 512},       // 2^e, B ≡ 3 (mod 4)
                    SmallGenerator{511, 2, 512},     // 2^e, B ≡ -1: cycles of length 2
                    SmallGenerator{7, 6, 1024},      // 2^e, B ≡ 3 (mod 4), C even
                    SmallGenerator{4, 0, 5 * 11 * 13},  // the same order on three primes
                    SmallGenerator{17, 4, 8 * 9 * 7},   // three kinds of parts at once
                    SmallGenerator{6, 1, 4 * 27 * 5},   // a contracting part beside others
                    SmallGenerator{0, 7, 90},        // every part contracts
                    SmallGenerator{1, 0, 1},         // M = 1
                    SmallGenerator{3, 0, 2 * 3 * 5 * 7 * 11}),
    [](const testing::TestParamInfo<SmallGenerator>& info) {
        return "B" + std::to_string(info.param.b) + "C" + std::to_string(info.param.c) + "M" + std::to_string(info.param.m);
    });

// Every generator of the smallest moduli, and random ones up to 2000.
TEST(CycleKeys, EverySmallGeneratorAndRandomOnes) {
    for (unsigned m = 1; m <= 20; ++m)
        for (unsigned b = 0; b < m; ++b)
            for (unsigned c = 0; c < m; ++c) ExpectKeysTellCycles({b, c, m});
    std::mt19937 random(17);
    for (int round = 0; round < 300; ++round) {
        const unsigned m = 1 + random() % 2000;
        const SmallGenerator g{static_cast<unsigned>(random() % m), static_cast<unsigned>(random() % m), m};
        SCOPED_TRACE(testing::PrintToString(g));
        ExpectKeysTellCycles(g);
    }
}

}  // namespace
