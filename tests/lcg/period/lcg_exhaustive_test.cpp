// The analysis against brute force: every B, C and X0 for every M up to 40.
//
// For each generator the successor table is walked: the run from every
// start value (X0 up to 3M, so that unreduced starts are covered), every
// cycle of the functional graph, the order of B among the units, and the
// largest order of any unit. The factors are found here by trial division,
// so the analysis is checked apart from the factoring library; that one is
// compared with trial division on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

#include "lcg/factoring/factorisation.h"
#include "lcg/period/cycle_structure.h"
#include "lcg/period/run_from_start.h"
#include "lcg/period/verdict.h"

namespace {

using lcg::Natural;

// Each modulus is checked against every pair of B and C and, for the runs, 3M starts walked up to
// M steps each, so the work per modulus grows about as M^4.
constexpr unsigned kLargestModulus = 40;

// Primes come out in ascending order, each with its exponent; what is left above 1 once p·p passes
// n is a prime of exponent 1. For example, 40 gives {2, 3}, {5, 1}, and 1 gives an empty list.
lcg::Factorisation TrialDivision(unsigned n) {
    lcg::Factorisation factors;
    for (unsigned p = 2; p * p <= n; ++p) {
        unsigned e = 0;
        while (n % p == 0) {
            n /= p;
            ++e;
        }
        if (e != 0) factors.push_back({p, e});
    }
    if (n > 1) factors.push_back({n, 1});
    return factors;
}

// The prime 2 gets an empty list for p - 1 and every other prime the trial factors of p - 1. For
// example, m = 40 gives 2^3 with {} and 5^1 with the factors of 4, {2, 2}.
lcg::ModulusFactors FactorsByTrialDivision(unsigned m) {
    lcg::ModulusFactors factors;
    for (const lcg::PrimePower& pe : TrialDivision(m))
        factors.primes.push_back({pe.prime, pe.exponent, pe.prime == 2 ? lcg::Factorisation{}
                                                                         : TrialDivision(static_cast<unsigned>(pe.prime) - 1)});
    return factors;
}

// The run from x0 by walking: the step at which a value is seen again.
struct BruteRun {
    unsigned tail;
    unsigned period;
};

// Each reduced value keeps the step at which it was first reached. When the walk meets one again,
// the tail is that first step and the period the distance since it. For example, with m = 4, b =
// 1, c = 2 and x0 = 0, the walk 0, 2, 0 gives tail 0 and period 2.
BruteRun WalkFrom(const std::vector<unsigned>& next, unsigned m, unsigned b, unsigned c, unsigned x0) {
    std::vector<int> seenAt(m, -1);
    unsigned x = x0;
    unsigned step = 0;
    if (x0 >= m) {  // step 0 holds the unreduced value, which never returns
        // The table next only covers values below m, so the first step from an unreduced start is
        // computed directly; b·x0 + c stays below 40·120 + 40.
        x = (b * x0 + c) % m;
        step = 1;
    }
    while (seenAt[x] < 0) {
        seenAt[x] = static_cast<int>(step);
        x = next[x];
        ++step;
    }
    const auto first = static_cast<unsigned>(seenAt[x]);
    return {first, step - first};
}

// Every cycle of the successor table: length -> number of cycles.
std::map<unsigned, unsigned> WalkCycles(const std::vector<unsigned>& next) {
    const auto m = static_cast<unsigned>(next.size());
    std::vector<bool> onCycle(m, false);
    // After m steps a value is surely on its cycle, so every cycle gets at least one mark, though
    // not every member of a cycle need be marked.
    for (unsigned x = 0; x < m; ++x) {
        unsigned y = x;
        for (unsigned i = 0; i < m; ++i) y = next[y];  // after m steps y is on a cycle
        onCycle[y] = true;
    }
    std::map<unsigned, unsigned> cycles;
    std::vector<bool> counted(m, false);
    for (unsigned x = 0; x < m; ++x) {
        // Flagging a whole cycle as counted when it is first met keeps a cycle with several marked
        // members from being counted twice.
        if (!onCycle[x] || counted[x]) continue;
        unsigned length = 0;
        unsigned y = x;
        do {
            counted[y] = true;
            y = next[y];
            ++length;
        } while (y != x);
        ++cycles[length];
    }
    return cycles;
}

// Non-units give 0. For m = 1, 1 % m is 0, so the loop ends at once with order 1. For example, b =
// 3 and m = 10 go 3, 9, 7, 1, giving 4.
unsigned OrderAmongUnits(unsigned b, unsigned m) {
    if (std::gcd(b, m) != 1) return 0;
    unsigned k = 1;
    for (unsigned power = b % m; power != 1 % m; power = power * b % m) ++k;
    return k;
}

// Non-units add 0 to the maximum, so the result is the largest order of any unit. For example, m =
// 8 gives 2, since each unit squares to 1.
unsigned LargestUnitOrder(unsigned m) {
    unsigned largest = 1;
    for (unsigned u = 0; u < m; ++u) largest = std::max(largest, OrderAmongUnits(u, m));
    return largest;
}

class EveryGenerator : public testing::TestWithParam<unsigned> {};

TEST_P(EveryGenerator, RunsCyclesAndVerdictAgreeWithTheWalk) {
    const unsigned m = GetParam();
    const lcg::ModulusFactors factors = FactorsByTrialDivision(m);
    const unsigned lambda = LargestUnitOrder(m);
    EXPECT_EQ(lcg::Carmichael(factors), Natural(lambda));
    std::vector<unsigned> next(m);
    for (unsigned b = 0; b < m; ++b) {
        for (unsigned c = 0; c < m; ++c) {
            SCOPED_TRACE(testing::Message() << "B=" << b << " C=" << c << " M=" << m);
            const lcg::Generator g{Natural(b), Natural(c), Natural(m)};
            // The table is rebuilt for each B and C, and both the run walks and the cycle walk
            // read it.
            for (unsigned x = 0; x < m; ++x) next[x] = (b * x + c) % m;

            for (unsigned x0 = 0; x0 < 3 * m; ++x0) {
                const BruteRun walk = WalkFrom(next, m, b, c, x0);
                const lcg::RunFacts run = lcg::RunFromStart(g, factors, Natural(x0));
                ASSERT_EQ(run.tail, Natural(walk.tail)) << "X0=" << x0;
                ASSERT_EQ(run.period, Natural(walk.period)) << "X0=" << x0;
                ASSERT_EQ(run.steps, Natural(walk.tail + walk.period)) << "X0=" << x0;
            }

            const std::map<unsigned, unsigned> walked = WalkCycles(next);
            const lcg::CycleStructure structure = lcg::Cycles(g, factors);
            std::vector<lcg::CycleCount> expected;
            unsigned total = 0;
            // The map yields lengths in ascending order, so the library's list must come sorted
            // the same way.
            for (const auto& [length, count] : walked) {
                expected.push_back({Natural(length), Natural(count)});
                total += count;
            }
            ASSERT_EQ(structure.cycles, expected);
            ASSERT_FALSE(structure.listLeftOut);
            ASSERT_EQ(structure.distinctLengths, expected.size());
            ASSERT_EQ(structure.cycleCount, Natural(total));
            // With m >= 1 there is always at least one cycle, so the last entry of the map is the
            // longest.
            ASSERT_EQ(structure.longestCycle, Natural(walked.rbegin()->first));

            const lcg::Verdict verdict = lcg::Judge(g, factors);
            const bool oneFullCycle = walked.size() == 1 && walked.begin()->first == m;
            ASSERT_EQ(verdict.fullPeriod, oneFullCycle);
            ASSERT_EQ(verdict.multiplicative, c == 0);
            ASSERT_EQ(verdict.gcdOfBAndM, Natural(std::gcd(b, m)));
            const unsigned order = OrderAmongUnits(b, m);
            ASSERT_EQ(verdict.multiplierOrder.has_value(), order != 0);
            if (order != 0) {
                ASSERT_EQ(*verdict.multiplierOrder, Natural(order));
            }
            // A non-unit's order is 0, and lambda is at least 1, so such a multiplier must never
            // be reported as reaching it.
            ASSERT_EQ(verdict.reachesCarmichael, order == lambda);
        }
    }
}

// Each condition and its witness, against their definitions.
TEST_P(EveryGenerator, ConditionsNameTheirWitnesses) {
    const unsigned m = GetParam();
    const lcg::ModulusFactors factors = FactorsByTrialDivision(m);
    for (unsigned b = 0; b < m; ++b) {
        for (unsigned c = 0; c < m; ++c) {
            SCOPED_TRACE(testing::Message() << "B=" << b << " C=" << c << " M=" << m);
            const lcg::Verdict verdict = lcg::Judge({Natural(b), Natural(c), Natural(m)}, factors);
            ASSERT_EQ(verdict.conditions.size(), 3u);
            // Taking (b - 1) mod m this way keeps b = 0 from wrapping the unsigned value; it gives
            // m - 1 instead.
            const unsigned bMinusOne = (b + m - 1) % m;
            const lcg::Condition& gcd = verdict.conditions[0];
            ASSERT_EQ(gcd.met, std::gcd(c, m) == 1);
            if (!gcd.met) {
                ASSERT_EQ(*gcd.witness, Natural(std::gcd(c, m)));
            }
            const lcg::Condition& primes = verdict.conditions[1];
            // The witness is the first prime of m, in ascending order, that does not divide b - 1,
            // and 0 means there is none. For example, m = 12 and b = 3 give b - 1 = 2, so 3 is the
            // witness.
            unsigned firstMissing = 0;
            for (const lcg::PrimePower& pe : TrialDivision(m))
                if (firstMissing == 0 && bMinusOne % pe.prime != 0) firstMissing = static_cast<unsigned>(pe.prime);
            ASSERT_EQ(primes.met, firstMissing == 0);
            if (!primes.met) {
                ASSERT_EQ(*primes.witness, Natural(firstMissing));
            }
            const lcg::Condition& four = verdict.conditions[2];
            ASSERT_EQ(four.applies, m % 4 == 0);
            // When 4 does not divide m, the condition is met without applying. When it fails, 4
            // divides m, so bMinusOne % 4 is the true (b - 1) mod 4.
            ASSERT_EQ(four.met, m % 4 != 0 || bMinusOne % 4 == 0);
            if (!four.met) {
                ASSERT_EQ(*four.witness, Natural(bMinusOne % 4));
            }
            // Whichever condition it is, met and a present witness exclude each other.
            for (const lcg::Condition& condition : verdict.conditions) ASSERT_EQ(condition.met, !condition.witness);
        }
    }
}

// The range leaves out its end, so the moduli run from 1 to 40, each named M followed by its
// value.
INSTANTIATE_TEST_SUITE_P(ModuliUpTo40, EveryGenerator, testing::Range(1u, kLargestModulus + 1),
                         [](const testing::TestParamInfo<unsigned>& info) {
                             return "M" + std::to_string(info.param);
                         });

// The factoring library against trial division, with the primes of p - 1.
TEST(FactoriseModulusTest, AgreesWithTrialDivision) {
    for (unsigned m = 1; m <= 5000; ++m) {
        const lcg::ModulusFactors byLibrary = lcg::FactoriseModulus(Natural(m));
        const lcg::ModulusFactors byTrial = FactorsByTrialDivision(m);
        ASSERT_EQ(byLibrary.primes.size(), byTrial.primes.size()) << m;
        // The two lists are compared entry by entry, so the library must also list primes in
        // ascending order, as trial division does.
        for (std::size_t i = 0; i < byTrial.primes.size(); ++i) {
            ASSERT_EQ(byLibrary.primes[i].prime, byTrial.primes[i].prime) << m;
            ASSERT_EQ(byLibrary.primes[i].exponent, byTrial.primes[i].exponent) << m;
            ASSERT_EQ(byLibrary.primes[i].primeMinusOne, byTrial.primes[i].primeMinusOne) << m;
        }
    }
}

}  // namespace
