// Generators in real use, with the periods their theory gives. Each row
// says why its period is what it is.
#include <gtest/gtest.h>

#include <string>

#include "lcg/arithmetic/number_expression.h"
#include "lcg/period/analysis.h"

namespace {

using lcg::Natural;

// Checks lcg::Analyse against generators whose tail, period, cycle structure and verdicts follow
// from number theory. Every number in the tables is written as an expression string and turned
// into a Natural by Value, so values such as 2^128 or 2^31-1 can be written as they are published.
// Value throws when the text does not evaluate, so a bad row fails its test rather than comparing
// against nothing. The parameterised test runs Analyse with a start value and checks the run. The
// other tests pass no start value and check the cycle list, the counts and the multiplicative
// verdict.
Natural Value(const std::string& text) {
    const lcg::ExpressionResult result = lcg::EvaluateExpression(text);
    if (!result.value) throw std::invalid_argument("bad number in the table: " + text);
    return *result.value;
}

// One row of the table: B, C, M and X0 define the run, tail and period are the expected run shape,
// and why is shown as a trace when a check fails.
struct KnownRun {
    const char* name;
    const char* b;
    const char* c;
    const char* m;
    const char* x0;
    const char* tail;
    const char* period;
    bool fullPeriod;
    const char* why;
};

const KnownRun kKnownRuns[] = {
    {"minimal_standard", "16807", "0", "2^31-1", "1", "0", "2^31-2", false,
     "16807 = 7^5 is a primitive root of the prime 2^31 - 1 (Park and Miller)"},
    {"minstd_48271", "48271", "0", "2^31-1", "1", "0", "2^31-2", false,
     "48271 is a primitive root of 2^31 - 1 (Park, Miller and Stockmeyer; C++ minstd_rand)"},
    {"randu_odd_start", "65539", "0", "2^31", "1", "0", "2^29", false,
     "65539 = 3 mod 8 has the largest order mod 2^31, 2^29, and odd starts are units"},
    {"randu_start_2", "65539", "0", "2^31", "2", "0", "2^28", false,
     "x = 2u: u runs mod 2^30, where the order of 65539 is 2^28"},
    {"randu_start_0", "65539", "0", "2^31", "0", "0", "1", false, "0 is fixed by any multiplicative generator"},
    {"drand48", "0x5DEECE66D", "11", "2^48", "0", "0", "2^48", true,
     "C odd and B - 1 = 0x5DEECE66C divisible by 4 (drand48, java.util.Random)"},
    {"mmix", "6364136223846793005", "1442695040888963407", "2^64", "0", "0", "2^64", true,
     "C odd and B = 1 mod 4 (Knuth's MMIX)"},
    {"numerical_recipes", "1664525", "1013904223", "2^32", "12345", "0", "2^32", true,
     "C odd and B - 1 = 4 * 416131 (Numerical Recipes' quick generator)"},
    {"ansi_c_example", "1103515245", "12345", "2^31", "1", "0", "2^31", true,
     "C odd and B = 1 mod 4 (the C standard's sample rand, glibc's TYPE_0)"},
    {"msvc_rand", "214013", "2531011", "2^32", "0", "0", "2^32", true, "C odd and B = 1 mod 4 (Microsoft C)"},
    {"borland_rand", "22695477", "1", "2^32", "0", "0", "2^32", true, "C odd and B = 1 mod 4 (Borland C)"},
    {"pcg_128", "0x2360ED051FC65DA44385DF649FCCF645", "0xFA04E1122F8E4C4D16C70761DE76574A", "2^128", "0", "0",
     "2^128", true, "C odd and B = 1 mod 4 (PCG's 128-bit state)"},
    {"pcg_128_unreduced_start", "0x2360ED051FC65DA44385DF649FCCF645", "0xFA04E1122F8E4C4D16C70761DE76574A",
     "2^128", "2^128", "1", "2^128", true, "2^128 is step 0 and never returns, then the full cycle"},
    {"mmix_multiplier_alone", "6364136223846793005", "0", "2^64", "1", "0", "2^62", false,
     "B = 5 mod 8 has order 2^62 = lambda(2^64)"},
    {"doubling_mod_2_64", "2", "0", "2^64", "1", "64", "1", false, "1, 2, 4, ..., 2^63, then 0 for ever"},
    {"doubling_mod_mersenne_61", "2", "0", "2^61-1", "1", "0", "61", false, "2^61 = 1 and 61 is prime"},
    {"doubling_mod_mersenne_127", "2", "0", "2^127-1", "5", "0", "127", false, "2^127 = 1 and 127 is prime"},
    {"powers_of_three_mod_2_128", "3", "0", "2^128", "1", "0", "2^126", false, "3 = 3 mod 8: order 2^(128-2)"},
    {"contracting_with_increment", "4", "1", "2^32", "0", "16", "1", false,
     "x - x* = 4^t (0 - x*) for the fixed point x* = -1/3, a unit: 0 after 16 steps"},
    {"single_value", "5", "3", "1", "7", "1", "1", true, "mod 1 everything is 0; 7 is step 0 and never returns"},
};

// Each case shows as its name in test lists, not as its bytes.
void PrintTo(const KnownRun& c, std::ostream* os) { *os << c.name; }

class KnownRunTest : public testing::TestWithParam<KnownRun> {};

TEST_P(KnownRunTest, TailPeriodAndVerdict) {
    const KnownRun& k = GetParam();
    SCOPED_TRACE(k.why);
    // The request holds the generator {B, C, M}, then the start value, then false and 0, which
    // every call in this file leaves unchanged.
    lcg::AnalysisRequest request{{Value(k.b), Value(k.c), Value(k.m)}, Value(k.x0), false, 0};
    const lcg::Analysis analysis = lcg::Analyse(request);
    // ASSERT rather than EXPECT, because the lines below dereference run.
    ASSERT_TRUE(analysis.run.has_value());
    EXPECT_EQ(analysis.run->tail, Value(k.tail));
    EXPECT_EQ(analysis.run->period, Value(k.period));
    // Steps must equal tail plus period. For doubling_mod_2_64 that is 64 + 1 = 65: the values 1
    // to 2^63 take 64 steps, then 0 repeats.
    EXPECT_EQ(analysis.run->steps, Value(k.tail) + Value(k.period));
    EXPECT_EQ(analysis.verdict.fullPeriod, k.fullPeriod);
}

// The row's name becomes the test name, so each name must be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Published, KnownRunTest, testing::ValuesIn(kKnownRuns),
                         [](const testing::TestParamInfo<KnownRun>& info) { return std::string(info.param.name); });

// Passing std::nullopt as the start value asks for the whole cycle structure instead of a single
// run.
lcg::CycleStructure StructureOf(const char* b, const char* c, const char* m) {
    const lcg::Analysis analysis = lcg::Analyse({{Value(b), Value(c), Value(m)}, std::nullopt, false, 0});
    return *analysis.cycles;
}

TEST(KnownStructureTest, MinimalStandardHasZeroAndOneLongCycle) {
    const lcg::CycleStructure s = StructureOf("16807", "0", "2^31-1");
    // The cycle list holds pairs of {length, count} in ascending length: the fixed point 0, then
    // one cycle through every nonzero residue.
    const std::vector<lcg::CycleCount> expected{{Natural(1), Natural(1)}, {Value("2^31-2"), Natural(1)}};
    EXPECT_EQ(s.cycles, expected);
    EXPECT_EQ(s.cycleCount, Natural(2));
}

TEST(KnownStructureTest, DoublingModMersenne61SplitsIntoCyclesOf61) {
    const lcg::CycleStructure s = StructureOf("2", "0", "2^61-1");
    // (2^61 - 2) / 61 = 37800705069076950 cycles besides 0.
    const std::vector<lcg::CycleCount> expected{{Natural(1), Natural(1)}, {Natural(61), Value("37800705069076950")}};
    EXPECT_EQ(s.cycles, expected);
}

TEST(KnownStructureTest, IdentityMod2To128HasTwoTo128FixedPoints) {
    // With B = 1 and C = 0 every residue maps to itself, so one entry holds 2^128 cycles of length
    // 1.
    const lcg::CycleStructure s = StructureOf("1", "0", "2^128");
    const std::vector<lcg::CycleCount> expected{{Natural(1), Value("2^128")}};
    EXPECT_EQ(s.cycles, expected);
    EXPECT_EQ(s.cycleCount, Value("2^128"));
    EXPECT_EQ(s.longestCycle, Natural(1));
}

TEST(KnownStructureTest, FullPeriodMod2To128IsOneCycle) {
    const lcg::CycleStructure s =
        StructureOf("0x2360ED051FC65DA44385DF649FCCF645", "0xFA04E1122F8E4C4D16C70761DE76574A", "2^128");
    const std::vector<lcg::CycleCount> expected{{Value("2^128"), Natural(1)}};
    EXPECT_EQ(s.cycles, expected);
}

// With B = 1 + 3·5·7·11 and C = 0 mod M = 3^10·5^10·7^10·11^10, each p^10
// has p fixed points and p - 1 cycles of each length p^k, k = 1..9. Lengths
// on different primes are coprime, so the counts multiply: 10^4 distinct
// lengths (the most that is listed) and prod(p + 9(p - 1)) cycles.
TEST(KnownStructureTest, TenThousandLengthsAreListed) {
    // 1156 = 1 + 3·5·7·11. The cycle counts per prime are 3 + 9·2 = 21, 5 + 9·4 = 41, 7 + 9·6 = 61
    // and 11 + 9·10 = 101, and the longest length takes p^9 from each prime.
    const lcg::CycleStructure s = StructureOf("1156", "0", "3^10*5^10*7^10*11^10");
    // Exactly 10,000 distinct lengths is still at the limit, so the list is kept.
    EXPECT_FALSE(s.listLeftOut);
    EXPECT_EQ(s.distinctLengths, 10'000u);
    EXPECT_EQ(s.cycles.size(), 10'000u);
    EXPECT_EQ(s.cycleCount, Natural(21 * 41 * 61 * 101));
    EXPECT_EQ(s.longestCycle, Value("3^9*5^9*7^9*11^9"));
}

// The same with 2^12·3^8·5^6·7^5·11^4 and B = 1 + 2·2·3·5·7·11 (B = 1 mod 4,
// so 2^12 has 4 fixed points and 2 cycles of each length 2^1..2^10):
// 11·8·6·5·4 = 10560 lengths, over the limit.
TEST(KnownStructureTest, MoreThanTenThousandLengthsLeaveTheListOut) {
    // 4621 = 1 + 4620. The cycle counts per prime power are 4 + 2·10 = 24, 3 + 2·7 = 17, 5 + 4·5 =
    // 25, 7 + 6·4 = 31 and 11 + 10·3 = 41.
    const lcg::CycleStructure s = StructureOf("4621", "0", "2^12*3^8*5^6*7^5*11^4");
    EXPECT_TRUE(s.listLeftOut);
    // When the list is left out, the totals, the number of distinct lengths and the longest cycle
    // are still reported.
    EXPECT_TRUE(s.cycles.empty());
    EXPECT_EQ(s.distinctLengths, 10'560u);
    EXPECT_EQ(s.cycleCount, Natural(24 * 17 * 25 * 31 * 41));
    EXPECT_EQ(s.longestCycle, Value("2^10*3^7*5^5*7^4*11^3"));
}

// Each case gives M's Carmichael value and whether B's order reaches it. The order of 2 mod 2^61-1
// is 61. 2 is not a unit mod 2^64. 1 has order 1. Mod 1, both values are 1.
TEST(KnownVerdictTest, MultiplicativeGeneratorsAndCarmichael) {
    const struct {
        const char *b, *m, *carmichael;
        bool reaches;
    } cases[] = {
        {"16807", "2^31-1", "2^31-2", true},
        {"65539", "2^31", "2^29", true},
        {"6364136223846793005", "2^64", "2^62", true},
        {"2", "2^61-1", "2^61-2", false},
        {"2", "2^64", "2^62", false},  // not a unit
        {"1", "2^128", "2^126", false},
        {"5", "1", "1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.b) + " mod " + c.m);
        // C is always 0 here, which is why every case expects multiplicative to be true.
        const lcg::Analysis analysis = lcg::Analyse({{Value(c.b), Natural(0), Value(c.m)}, std::nullopt, false, 0});
        EXPECT_TRUE(analysis.verdict.multiplicative);
        EXPECT_EQ(analysis.verdict.carmichael, Value(c.carmichael));
        EXPECT_EQ(analysis.verdict.reachesCarmichael, c.reaches);
    }
}

}  // namespace
