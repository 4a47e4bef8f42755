// The whole analysis, factoring included, against plain running on random
// generators: Brent's cycle finder for the run from X0 with M up to 2^22,
// and a walk over the functional graph for the cycle structure with M up
// to 2^14. A third of the multipliers are chosen to meet the full-period
// conditions and some increments share primes with M, so that every kind
// of structure comes up.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "lcg/period/analysis.h"

namespace {

using lcg::Natural;
using std::uint64_t;

struct Case {
    uint64_t b, c, m, x0;
};

// Brent's method on the raw sequence: x0 itself may be M or more.
struct BrentRun {
    uint64_t tail, period;
};

BrentRun Brent(const Case& k) {
    auto next = [&k](uint64_t x) { return (k.b * x + k.c) % k.m; };  // b, c < m <= 2^22, x < 2^23
    uint64_t power = 1, period = 1;
    uint64_t tortoise = k.x0, hare = next(k.x0);
    while (tortoise != hare) {
        if (power == period) {
            tortoise = hare;
            power *= 2;
            period = 0;
        }
        hare = next(hare);
        ++period;
    }
    tortoise = hare = k.x0;
    for (uint64_t i = 0; i < period; ++i) hare = next(hare);
    uint64_t tail = 0;
    while (tortoise != hare) {
        tortoise = next(tortoise);
        hare = next(hare);
        ++tail;
    }
    return {tail, period};
}

// The product of the distinct primes of m, times 2 more when 4 divides m.
uint64_t FullPeriodStep(uint64_t m) {
    uint64_t step = 1, rest = m;
    for (uint64_t p = 2; p * p <= rest; ++p) {
        if (rest % p != 0) continue;
        step *= p;
        while (rest % p == 0) rest /= p;
    }
    if (rest > 1) step *= rest;
    if (m % 4 == 0 && step % 4 != 0) step *= 2;
    return step;
}

class RandomCases {
public:
    explicit RandomCases(uint64_t largestBits) : bits_(largestBits) {}

    Case Next() {
        const uint64_t m = 1 + (engine_() >> (64 - 1 - engine_() % bits_));  // log-uniform up to 2^bits
        uint64_t b = engine_() % m;
        if (engine_() % 3 == 0) b = (1 + FullPeriodStep(m) * (engine_() % m)) % m;
        uint64_t c = engine_() % m;
        if (engine_() % 5 == 0) c = 0;
        if (engine_() % 5 == 0) c = c / 2 * 2 % m;
        const uint64_t x0 = engine_() % (engine_() % 8 == 0 ? 2 * m : m);
        return {b, c, m, x0};
    }

private:
    uint64_t bits_;
    std::mt19937_64 engine_{0x4C434721};
};

lcg::AnalysisRequest Request(const Case& k, bool withX0) {
    lcg::AnalysisRequest request{{Natural(k.b), Natural(k.c), Natural(k.m)}, std::nullopt, false, 0};
    if (withX0) request.x0 = Natural(k.x0);
    return request;
}

TEST(RandomGeneratorTest, RunAgreesWithBrentUpTo2To22) {
    RandomCases random(22);
    for (int i = 0; i < 1000; ++i) {
        const Case k = random.Next();
        SCOPED_TRACE(testing::Message() << "B=" << k.b << " C=" << k.c << " M=" << k.m << " X0=" << k.x0);
        const BrentRun expected = Brent(k);
        const lcg::Analysis analysis = lcg::Analyse(Request(k, true));
        ASSERT_TRUE(analysis.run.has_value());
        ASSERT_EQ(analysis.run->tail, Natural(expected.tail));
        ASSERT_EQ(analysis.run->period, Natural(expected.period));
        ASSERT_EQ(analysis.run->steps, Natural(expected.tail + expected.period));
        ASSERT_FALSE(analysis.cycles.has_value());
    }
}

// Every cycle of the graph x -> (b·x + c) mod m, each found once.
std::map<uint64_t, uint64_t> WalkCycles(const Case& k) {
    std::vector<std::uint8_t> state(k.m, 0);  // 0 unseen, 1 on the current path, 2 done
    std::map<uint64_t, uint64_t> cycles;
    std::vector<uint64_t> path;
    for (uint64_t start = 0; start < k.m; ++start) {
        path.clear();
        uint64_t x = start;
        while (state[x] == 0) {
            state[x] = 1;
            path.push_back(x);
            x = (k.b * x + k.c) % k.m;
        }
        if (state[x] == 1) {  // closed a new cycle: its points are the path from x on
            uint64_t length = 0;
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                ++length;
                if (*it == x) break;
            }
            ++cycles[length];
        }
        for (uint64_t y : path) state[y] = 2;
    }
    return cycles;
}

TEST(RandomGeneratorTest, CycleStructureAgreesWithTheGraphUpTo2To14) {
    RandomCases random(14);
    for (int i = 0; i < 400; ++i) {
        const Case k = random.Next();
        SCOPED_TRACE(testing::Message() << "B=" << k.b << " C=" << k.c << " M=" << k.m);
        const lcg::Analysis analysis = lcg::Analyse(Request(k, false));
        ASSERT_TRUE(analysis.cycles.has_value());
        std::vector<lcg::CycleCount> expected;
        for (const auto& [length, count] : WalkCycles(k)) expected.push_back({Natural(length), Natural(count)});
        ASSERT_EQ(analysis.cycles->cycles, expected);
        const bool oneFullCycle = expected.size() == 1 && expected[0].length == Natural(k.m);
        ASSERT_EQ(analysis.verdict.fullPeriod, oneFullCycle);
    }
}

}  // namespace
