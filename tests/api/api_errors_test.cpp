// The analysis API: each refusal as its kind and its facts (which
// parameter, the value, the bounds), the one rule of ranges, and its
// answers against stepping the generator.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "api/case.h"
#include "api/distance.h"
#include "api/jump.h"
#include "api/window.h"

namespace {

using lcg::Natural;
using lcgapi::Error;
using lcgapi::ErrorKind;
using lcgapi::Parameter;

// Empty when the call succeeded, so a table row whose call is accepted fails its ASSERT instead of
// reading a missing error.
template <typename T>
std::optional<Error> FailureOf(const lcgapi::Outcome<T>& outcome) {
    if (outcome) return std::nullopt;
    return outcome.Failure();
}

// 2 to the 128th, the largest modulus, multiplier, increment and start that the rows accept.
const Natural kTwo128 = Natural::PowerOfTwo(128);
// x goes to (5x + 3) mod 16, as the stepping test below computes it: 0 goes to 3, and 3 to 18 mod
// 16 = 2.
const lcg::Generator kSixteen{Natural(5), Natural(3), Natural(16)};

// One refusal: its call, the kind expected and the facts the error must carry; values_without_x0
// expects zero for the value and both bounds.
struct Refusal {
    const char* name;
    std::function<std::optional<Error>()> call;
    ErrorKind kind;
    Parameter parameter;
    Natural value, least, most;
};

// gtest prints parameters with this, so a failure names its row instead of dumping a
// std::function.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

// Bounds the rows pin down: a modulus from 1 to 2^128, at most 1000000 values, a window's x and y
// below M, its width from 1 to M (16 here), and its limit from 1.
const Refusal kRefusals[] = {
    {"zero_modulus", [] { return FailureOf(lcgapi::MakeGenerator(Natural(5), Natural(3), Natural(0))); },
     ErrorKind::kOutOfRange, Parameter::kM, Natural(0), Natural(1), kTwo128},
    {"b_above_2_128", [] { return FailureOf(lcgapi::MakeGenerator(kTwo128 + Natural(1), Natural(3), Natural(16))); },
     ErrorKind::kOutOfRange, Parameter::kB, kTwo128 + Natural(1), Natural(0), kTwo128},
    {"c_above_2_128", [] { return FailureOf(lcgapi::MakeGenerator(Natural(5), kTwo128 + Natural(1), Natural(16))); },
     ErrorKind::kOutOfRange, Parameter::kC, kTwo128 + Natural(1), Natural(0), kTwo128},
    {"x0_above_2_128",
     [] {
         // A start above 2^128 is refused with 2^128 as its bound, not M, so the start is bounded
         // apart from the modulus.
         return FailureOf(lcgapi::MakeCase(Natural(5), Natural(3), Natural(16), kTwo128 + Natural(1), false, Natural(0)));
     },
     ErrorKind::kOutOfRange, Parameter::kX0, kTwo128 + Natural(1), Natural(0), kTwo128},
    {"too_many_values",
     [] { return FailureOf(lcgapi::MakeCase(Natural(5), Natural(3), Natural(16), Natural(1), false, Natural(1000001))); },
     ErrorKind::kOutOfRange, Parameter::kValues, Natural(1000001), Natural(0), Natural(1000000)},
    {"values_without_x0",
     [] { return FailureOf(lcgapi::MakeCase(Natural(5), Natural(3), Natural(16), std::nullopt, false, Natural(4))); },
     ErrorKind::kValuesWithoutX0, Parameter::kValues, Natural(0), Natural(0), Natural(0)},
    {"jump_zero_modulus",
     [] { return FailureOf(lcgapi::Jump({Natural(5), Natural(3), Natural(0)}, Natural(1), std::nullopt)); },
     ErrorKind::kOutOfRange, Parameter::kM, Natural(0), Natural(1), kTwo128},
    {"distance_x_at_m", [] { return FailureOf(lcgapi::Distance(kSixteen, Natural(16), Natural(0))); },
     ErrorKind::kNotBelowM, Parameter::kX, Natural(16), Natural(0), Natural(16)},
    {"distance_y_above_m", [] { return FailureOf(lcgapi::Distance(kSixteen, Natural(1), Natural(20))); },
     ErrorKind::kNotBelowM, Parameter::kY, Natural(20), Natural(0), Natural(16)},
    {"window_x_at_m", [] { return FailureOf(lcgapi::WindowPairs(kSixteen, {Natural(16), Natural(0), Natural(1)})); },
     ErrorKind::kNotBelowM, Parameter::kWindowX, Natural(16), Natural(0), Natural(16)},
    {"window_y_at_m", [] { return FailureOf(lcgapi::WindowPairs(kSixteen, {Natural(0), Natural(16), Natural(1)})); },
     ErrorKind::kNotBelowM, Parameter::kWindowY, Natural(16), Natural(0), Natural(16)},
    {"window_width_zero", [] { return FailureOf(lcgapi::WindowPairs(kSixteen, {Natural(0), Natural(0), Natural(0)})); },
     ErrorKind::kOutOfRange, Parameter::kWindowWidth, Natural(0), Natural(1), Natural(16)},
    {"window_width_above_m",
     [] { return FailureOf(lcgapi::WindowPairs(kSixteen, {Natural(0), Natural(0), Natural(17)})); },
     ErrorKind::kOutOfRange, Parameter::kWindowWidth, Natural(17), Natural(1), Natural(16)},
    {"window_limit_zero",
     [] { return FailureOf(lcgapi::WindowPairs(kSixteen, {Natural(0), Natural(0), Natural(4)}, Natural(0))); },
     ErrorKind::kOutOfRange, Parameter::kLimit, Natural(0), Natural(1), Natural(lcgapi::kMostWindowLimit)},
    // Every x of 0..15 has its f(x) in 0..15: 16 pairs, one more than allowed.
    {"window_too_many_pairs",
     [] { return FailureOf(lcgapi::WindowPairs(kSixteen, {Natural(0), Natural(0), Natural(16)}, Natural(15))); },
     ErrorKind::kTooManyPairs, Parameter::kLimit, Natural(0), Natural(0), Natural(15)},
};

class ApiRefusalTest : public testing::TestWithParam<Refusal> {};

// The call must fail; then the kind, the parameter, the value and both bounds are each compared.
TEST_P(ApiRefusalTest, CarriesItsKindAndFacts) {
    const Refusal& r = GetParam();
    const std::optional<Error> error = r.call();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, r.kind);
    EXPECT_EQ(error->parameter, r.parameter);
    EXPECT_EQ(error->value, r.value);
    EXPECT_EQ(error->least, r.least);
    EXPECT_EQ(error->most, r.most);
}

// Rows name their tests, so each name must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Api, ApiRefusalTest, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ApiErrors, TooManyPairsCountsThemExactly) {
    const auto pairs = lcgapi::WindowPairs(kSixteen, {Natural(0), Natural(0), Natural(16)}, Natural(15));
    ASSERT_FALSE(pairs);
    // All 16 pairs are counted, not just found to pass the limit of 15.
    EXPECT_TRUE(pairs.Failure().counted);
    EXPECT_EQ(pairs.Failure().total, Natural(16));
}

TEST(ApiErrors, TimeoutsAboveZeroAndAtMostAYear) {
    // Refused: zero, a negative, half a second past 365 days, NaN and infinity.
    for (const double seconds : {0.0, -1.0, 31536000.5, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity()}) {
        const std::optional<Error> error = lcgapi::CheckTimeout(seconds);
        ASSERT_TRUE(error.has_value()) << seconds;
        EXPECT_EQ(error->kind, ErrorKind::kOutOfRange);
        EXPECT_EQ(error->parameter, Parameter::kTimeout);
    }
    // Accepted from a millisecond up to exactly 31536000 seconds, so the full year is allowed and
    // zero is not.
    for (const double seconds : {1e-3, 10.0, 31536000.0}) EXPECT_FALSE(lcgapi::CheckTimeout(seconds)) << seconds;
}

// A start may be M or more; states must be below M.
TEST(ApiErrors, AStartMayPassMButAStateMayNot) {
    // With M = 16, starts of 17 and 2^128 are accepted, and so is a jump from 17, while a distance
    // from 17 is refused.
    EXPECT_TRUE(lcgapi::MakeCase(Natural(5), Natural(3), Natural(16), Natural(17), false, Natural(0)));
    EXPECT_TRUE(lcgapi::MakeCase(Natural(5), Natural(3), Natural(16), kTwo128, false, Natural(0)));
    EXPECT_TRUE(lcgapi::Jump(kSixteen, Natural(3), Natural(17)));
    EXPECT_FALSE(lcgapi::Distance(kSixteen, Natural(17), Natural(1)));
}

// Every distance and jump of every generator with M up to 12 against the
// run stepped from x.
TEST(ApiAnswers, DistancesAndJumpsAgainstStepping) {
    // Every b and c below each m from 1 to 12: 6084 generators, each run from every x.
    for (unsigned m = 1; m <= 12; ++m)
        for (unsigned b = 0; b < m; ++b)
            for (unsigned c = 0; c < m; ++c) {
                const lcg::Generator g{Natural(b), Natural(c), Natural(m)};
                for (unsigned x = 0; x < m; ++x) {
                    // The first step at which each state is met.
                    std::vector<int> first(m, -1);
                    unsigned state = x;
                    for (unsigned n = 0; n <= 2 * m; ++n) {
                        if (first[state] < 0) first[state] = static_cast<int>(n);
                        // A jump of n, from n = 0 (x itself) up to 2m, must equal the state
                        // reached by stepping.
                        const auto jump = lcgapi::Jump(g, Natural(n), Natural(x));
                        ASSERT_TRUE(jump);
                        EXPECT_EQ(*jump->x, Natural(state)) << b << " " << c << " " << m << " " << x << " " << n;
                        state = (b * state + c) % m;
                    }
                    for (unsigned y = 0; y < m; ++y) {
                        const auto d = lcgapi::Distance(g, Natural(x), Natural(y));
                        ASSERT_TRUE(d);
                        // The distance is the first step at which y is met, so from x to x it is
                        // 0; a y that is never met has no steps.
                        if (first[y] < 0)
                            EXPECT_FALSE(d->steps.has_value());
                        else
                            EXPECT_EQ(d->steps, Natural(static_cast<unsigned>(first[y])));
                    }
                }
            }
}

}  // namespace
