// The full-period verdict: known cases, and the rule checked against the
// period the generator really has.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tavelmirdon/generator/full_period.h"
#include "tavelmirdon/generator/generator_state.h"
#include "tavelmirdon/screen/code_page.h"
#include "tavelmirdon/screen/console.h"

namespace {

struct VerdictCase {
    int b, c, m;
    bool met;
    const char* why;
};

// Parameters whose period is m (met) and the condition that fails otherwise.
const VerdictCase kVerdicts[] = {
    {5, 3, 16, true, "all hold"},
    {3, 3, 16, false, "4 | m but b - 1 = 2"},
    {5, 2, 16, false, "gcd(c, m) = 2"},
    {1, 3, 16, true, "b = 1 counts up through every value"},
    {3, 1, 2, true, "2 | b - 1, 4 does not divide 2"},
    {5, 1, 2, true, "all hold"},
    {4, 1, 9, true, "all hold"},
    {10, 1, 27, true, "all hold"},
    {6, 1, 5, true, "prime modulus 5 divides b - 1"},
    {7, 1, 36, false, "4 | 36 but b - 1 = 6"},
    {13, 1, 12, true, "2 and 3 divide 12, 4 divides 12"},
    {11, 7, 100, false, "4 | 100 but b - 1 = 10"},
    {21, 1, 1000, true, "2 and 5 divide 20, 4 divides 20"},
    {7, 1, 5, false, "5 does not divide b - 1"},
    {31, 5, 30, false, "gcd(c, m) = 5"},
    {31, 7, 30, true, "2, 3 and 5 divide 30"},
    {16, 2, 15, true, "3 and 5 divide 15, b above m"},
    {6, 15, 5, false, "c a multiple of m"},
    {2, 1, 32767, false, "7 does not divide b - 1"},
    {1, 1, 32767, true, "b = 1"},
    {32767, 1, 2, true, "largest b, odd"},
    {32767, 32767, 32767, false, "c = m"},
    {30031, 1, 30030, true, "b - 1 = m = 2*3*5*7*11*13"},
    {15016, 1, 30030, false, "b - 1 = m / 2"},
    {32761, 1, 32761, false, "m = 181^2 does not divide b - 1 = 32760"},
    {182, 1, 32761, true, "181 divides b - 1 = 181"},
};

TEST(FullPeriodVerdict, KnownCases) {
    for (const VerdictCase& v : kVerdicts) {
        EXPECT_EQ(generator::FullPeriodVerdict(static_cast<std::int16_t>(v.b),
                                               static_cast<std::int16_t>(v.c),
                                               static_cast<std::int16_t>(v.m)),
                  v.met)
            << "b=" << v.b << " c=" << v.c << " m=" << v.m << " (" << v.why << ")";
    }
}

std::string written;

void Capture(std::string_view bytes) { written += bytes; }

// The verdict row as a plain UTF-8 console shows it.
std::string VerdictRow(int b, int c, int m) {
    written.clear();
    codepage::UseCodeset("UTF-8");
    console::Start({80, 25}, console::Output::PlainTerminal, Capture);
    generator::State = {static_cast<std::int16_t>(b), static_cast<std::int16_t>(c),
                        static_cast<std::int16_t>(m), 0, 0};
    generator::WriteVerdict();
    console::Flush();
    return written;
}

TEST(WriteVerdict, OneRowForEachVerdict) {
    const std::string leadIn =
        "A param\xC3\xA9terek az \xC3\xA1ll\xC3\xADt\xC3\xA1s elv\xC3\xA1r\xC3\xA1sait ";
    EXPECT_EQ(VerdictRow(5, 3, 16),
              leadIn + "teljes\xC3\xADti. A peri\xC3\xB3" "dushossz:16 kell legyen!\r\n");
    EXPECT_EQ(VerdictRow(3, 3, 16),
              leadIn + "nem teljes\xC3\xADti. A peri\xC3\xB3" "dushossz<16 lesz.\r\n");
    // With a four-digit m the row fills all 80 columns and wraps by itself,
    // so its line end leaves an empty row.
    EXPECT_EQ(VerdictRow(21, 1, 1000),
              leadIn + "teljes\xC3\xADti. A peri\xC3\xB3" "dushossz:1000 kell legyen!\r\n\r\n");
}

constexpr int kMaxModulus = 200;
constexpr int kMaxMultiplier = 250;

// The period of the run from 0, found by stepping the generator until a
// value recurs. Marks are stamped per run, so no table needs clearing.
int RunPeriod(int b, int c, int m) {
    static std::array<int, kMaxModulus> seenAt{};
    static std::array<int, kMaxModulus> stampOf{};
    static int stamp = 0;
    ++stamp;
    int r = 0;
    for (int k = 0;; ++k) {
        if (stampOf[r] == stamp) return k - seenAt[r];
        stampOf[r] = stamp;
        seenAt[r] = k;
        r = (b * r + c) % m;
    }
}

// Every m up to 200 (primes, prime powers, mixed moduli), every b up to 250
// (beyond m), every c up to m + 1 (a multiple of m and one past it).
TEST(FullPeriodVerdict, AgreesWithTheRunOfTheGenerator) {
    int mismatches = 0;
    for (int m = 2; m <= kMaxModulus; ++m) {
        for (int b = 1; b <= kMaxMultiplier; ++b) {
            for (int c = 1; c <= m + 1; ++c) {
                const bool full = RunPeriod(b, c, m) == m;
                const bool verdict = generator::FullPeriodVerdict(
                    static_cast<std::int16_t>(b), static_cast<std::int16_t>(c),
                    static_cast<std::int16_t>(m));
                if (full != verdict && ++mismatches <= 10) {
                    ADD_FAILURE() << "b=" << b << " c=" << c << " m=" << m
                                  << ": run period " << RunPeriod(b, c, m)
                                  << ", verdict " << verdict;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
