// The generator families through the API: each refusal as its kind, its
// fault and its place (which parameter, component and entry); signed
// values taken mod their modulus; the jump and the facts against stepping
// the generators.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "api/families.h"
#include "lcg/families/mrg_period.h"

namespace {

using lcg::Natural;
using lcg::SignedInteger;
using lcgapi::Error;
using lcgapi::ErrorKind;
using lcgapi::FamilyFault;
using lcgapi::Integers;
using lcgapi::Parameter;

// Empty when the call succeeded, so an accepted row fails its ASSERT.
template <typename T>
std::optional<Error> FailureOf(const lcgapi::Outcome<T>& outcome) {
    if (outcome) return std::nullopt;
    return outcome.Failure();
}

// A sign flag and a magnitude: S(-7) is {true, 7}.
SignedInteger S(long long v) { return {v < 0, Natural(static_cast<lcg::u128>(v < 0 ? -v : v))}; }

Integers Ints(std::initializer_list<long long> values) {
    Integers out;
    for (long long v : values) out.push_back(S(v));
    return out;
}

// Dereferenced unchecked, so it is used only for components the API accepts; the rows that test
// MakeMrg's refusals call it directly.
lcg::Mrg M(unsigned m, std::initializer_list<long long> a) { return *lcgapi::MakeMrg(Natural(m), Ints(a)); }

const Natural kTwo128 = Natural::PowerOfTwo(128);

// One refusal and where it lies: index is the entry within the list and component the component.
// MakeMrg and MakeMrgState take the component as a trailing argument and echo it back, as the rows
// passing 3 and 2 show.
struct Refusal {
    const char* name;
    std::function<std::optional<Error>()> call;
    ErrorKind kind;
    FamilyFault fault;  // for kFamily
    Parameter parameter;
    std::size_t index, component;
    // The facts each row names: a count and its limit, an entry and its modulus, or two moduli;
    // family rows with nothing to report expect zero.
    Natural value, most;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

// Values are reduced before they are judged: in {3, -14} mod 7 the last is 0, {7, -7} is all zero,
// and -4 mod 6 is 2, which shares a factor with 6. At most 8 coefficients; 6 and 9 share 3, which
// is reported at the first of the pair, with the other's modulus.
const Refusal kRefusals[] = {
    {"modulus_below_2", [] { return FailureOf(lcgapi::MakeMrg(Natural(1), Ints({1}))); }, ErrorKind::kOutOfRange, {},
     Parameter::kM, 0, 0, Natural(1), kTwo128},
    {"modulus_above_2_128", [] { return FailureOf(lcgapi::MakeMrg(kTwo128 + Natural(1), Ints({1}))); },
     ErrorKind::kOutOfRange, {}, Parameter::kM, 0, 0, kTwo128 + Natural(1), kTwo128},
    {"no_coefficients", [] { return FailureOf(lcgapi::MakeMrg(Natural(7), {})); }, ErrorKind::kFamily,
     FamilyFault::kNoCoefficients, Parameter::kCoefficients, 0, 0, Natural(0), Natural(8)},
    {"nine_coefficients", [] { return FailureOf(lcgapi::MakeMrg(Natural(7), Ints({1, 1, 1, 1, 1, 1, 1, 1, 1}))); },
     ErrorKind::kFamily, FamilyFault::kTooManyCoefficients, Parameter::kCoefficients, 0, 0, Natural(9), Natural(8)},
    {"last_coefficient_zero", [] { return FailureOf(lcgapi::MakeMrg(Natural(7), Ints({3, -14}))); }, ErrorKind::kFamily,
     FamilyFault::kLastCoefficientZero, Parameter::kCoefficients, 1, 0, Natural(0), Natural(7)},
    {"coefficient_above_2_128",
     [] { return FailureOf(lcgapi::MakeMrg(Natural(7), {S(1), {true, kTwo128 + Natural(1)}}, 3)); },
     ErrorKind::kOutOfRange, {}, Parameter::kCoefficients, 1, 3, kTwo128 + Natural(1), kTwo128},
    {"state_short", [] { return FailureOf(lcgapi::MakeMrgState(M(7, {1, 2}), Ints({1}))); }, ErrorKind::kFamily,
     FamilyFault::kWrongCount, Parameter::kState, 0, 0, Natural(1), Natural(2)},
    {"state_all_zero", [] { return FailureOf(lcgapi::MakeMrgState(M(7, {1, 2}), Ints({7, -7}), 2)); },
     ErrorKind::kFamily, FamilyFault::kAllZero, Parameter::kState, 0, 2, Natural(0), Natural(0)},
    {"one_component", [] { return FailureOf(lcgapi::MakeCombined({M(7, {3})}, std::nullopt)); }, ErrorKind::kFamily,
     FamilyFault::kOneComponent, Parameter::kComponents, 0, 0, Natural(1), Natural(0)},
    {"not_coprime", [] { return FailureOf(lcgapi::MakeCombined({M(5, {2}), M(6, {1}), M(9, {2})}, std::nullopt)); },
     ErrorKind::kFamily, FamilyFault::kNotCoprime, Parameter::kComponents, 1, 0, Natural(6), Natural(9)},
    {"product_above_2_128",
     [] {
         // 2^100 and 2^100 - 1 are coprime, so only their product, near 2^200, is refused.
         const lcg::Mrg a = *lcgapi::MakeMrg(Natural::PowerOfTwo(100), Ints({3}));
         const lcg::Mrg b = *lcgapi::MakeMrg(Natural::PowerOfTwo(100) - Natural(1), Ints({5}));
         return FailureOf(lcgapi::MakeCombined({a, b}, std::nullopt));
     },
     ErrorKind::kFamily, FamilyFault::kProductAboveLimit, Parameter::kComponents, 0, 0, Natural(0), Natural(0)},
    {"deltas_short", [] { return FailureOf(lcgapi::MakeCombined({M(5, {2}), M(7, {3})}, Ints({1}))); },
     ErrorKind::kFamily, FamilyFault::kWrongCount, Parameter::kDeltas, 0, 0, Natural(1), Natural(2)},
    {"delta_not_unit", [] { return FailureOf(lcgapi::MakeCombined({M(5, {2}), M(6, {5})}, Ints({1, -4}))); },
     ErrorKind::kFamily, FamilyFault::kDeltaNotUnit, Parameter::kDeltas, 1, 0, Natural(2), Natural(6)},
    {"states_short",
     [] {
         // Two components but only one state list: a count of 1 where 2 are wanted.
         return FailureOf(lcgapi::MakeCombinedStates(*lcgapi::MakeCombined({M(5, {2}), M(7, {3})}, std::nullopt),
                                                     {Ints({1})}));
     },
     ErrorKind::kFamily, FamilyFault::kWrongCount, Parameter::kStates, 0, 0, Natural(1), Natural(2)},
    {"second_state_zero",
     [] {
         // 0 and 14 are both 0 mod 7, so the second component's state is all zero and is reported
         // as component 1.
         return FailureOf(lcgapi::MakeCombinedStates(*lcgapi::MakeCombined({M(5, {2}), M(7, {3, 1})}, std::nullopt),
                                                     {Ints({1}), Ints({0, 14})}));
     },
     ErrorKind::kFamily, FamilyFault::kAllZero, Parameter::kState, 0, 1, Natural(0), Natural(0)},
    {"mwc_a_zero", [] { return FailureOf(lcgapi::MakeMwc(Natural(0), Natural(10), Natural(1))); }, ErrorKind::kOutOfRange,
     {}, Parameter::kA, 0, 0, Natural(0), kTwo128},
    {"mwc_b_one", [] { return FailureOf(lcgapi::MakeMwc(Natural(6), Natural(1), Natural(1))); }, ErrorKind::kOutOfRange,
     {}, Parameter::kB, 0, 0, Natural(1), kTwo128},
    {"mwc_lag_65", [] { return FailureOf(lcgapi::MakeMwc(Natural(6), Natural(2), Natural(65))); },
     ErrorKind::kOutOfRange, {}, Parameter::kLag, 0, 0, Natural(65), Natural(64)},
    {"mwc_modulus_above", [] { return FailureOf(lcgapi::MakeMwc(Natural::PowerOfTwo(64), Natural::PowerOfTwo(64), Natural(2))); },
     ErrorKind::kFamily, FamilyFault::kModulusAboveLimit, Parameter::kM, 0, 0, Natural(0), Natural(0)},
    {"mwc_modulus_below_2", [] { return FailureOf(lcgapi::MakeMwc(Natural(1), Natural(2), Natural(1))); },
     ErrorKind::kFamily, FamilyFault::kModulusBelowTwo, Parameter::kM, 0, 0, Natural(0), Natural(0)},
    {"mwc_value_not_below_b",
     [] {
         // With lag 2 the state is two values and then the carry: the value 10 at entry 1 is not
         // below b = 10.
         return FailureOf(lcgapi::MakeMwcState(*lcgapi::MakeMwc(Natural(6), Natural(10), Natural(2)),
                                               {Natural(3), Natural(10), Natural(0)}));
     },
     ErrorKind::kNotBelowM, {}, Parameter::kState, 1, 0, Natural(10), Natural(10)},
    {"mwc_carry_not_below_a",
     [] {
         // With lag 1 the carry is the second entry, and 6 is not below a = 6.
         return FailureOf(lcgapi::MakeMwcState(*lcgapi::MakeMwc(Natural(6), Natural(10), Natural(1)), {Natural(3), Natural(6)}));
     },
     ErrorKind::kNotBelowM, {}, Parameter::kCarry, 0, 0, Natural(6), Natural(6)},
};

class FamilyRefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(FamilyRefusalTest, CarriesItsFaultAndPlace) {
    const Refusal& r = GetParam();
    const std::optional<Error> error = r.call();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, r.kind);
    // The fault means something only for family refusals; the other rows leave it at {}.
    if (r.kind == ErrorKind::kFamily) {
        EXPECT_EQ(error->fault, r.fault);
    }
    EXPECT_EQ(error->parameter, r.parameter);
    EXPECT_EQ(error->index, r.index);
    EXPECT_EQ(error->component, r.component);
    EXPECT_EQ(error->value, r.value);
    EXPECT_EQ(error->most, r.most);
}

// Rows name their tests, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Families, FamilyRefusalTest, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FamiliesApi, SignedValuesAreTakenModTheirModulus) {
    // -1, 10 and -15 mod 7 give 6, 3 and 6.
    const lcg::Mrg g = M(7, {-1, 10, -15});
    EXPECT_EQ(g.a, (std::vector<Natural>{Natural(6), Natural(3), Natural(6)}));
    // -7, -8 and 22 mod 7 give 0, 6 and 1.
    const lcgapi::Outcome<lcg::MrgState> state = lcgapi::MakeMrgState(g, Ints({-7, -8, 22}));
    ASSERT_TRUE(state);
    EXPECT_EQ(*state, (lcg::MrgState{Natural(0), Natural(6), Natural(1)}));
    // -1 mod 5 is 4 and -1 mod 7 is 6.
    const auto combined = lcgapi::MakeCombined({M(5, {2}), M(7, {3})}, Ints({-1, -1}));
    ASSERT_TRUE(combined);
    EXPECT_EQ(combined->deltas, (std::vector<Natural>{Natural(4), Natural(6)}));
}

TEST(FamiliesApi, JumpIsThatManySteps) {
    lcgapi::Family f;
    f.kind = lcgapi::FamilyKind::kCombined;
    // Each component steps its own state, and a jump of n must equal n such steps, for n from 0 to
    // 39.
    f.components = {M(5, {2, 3}), M(7, {3})};
    f.deltas = {Natural(1), Natural(1)};
    f.states = std::vector<lcg::MrgState>{{Natural(1), Natural(4)}, {Natural(2)}};
    std::vector<lcg::MrgState> walked = *f.states;
    for (unsigned n = 0; n < 40; ++n) {
        const lcgapi::Outcome<lcgapi::FamilyJump> jump = lcgapi::JumpFamily(f, Natural(n));
        ASSERT_TRUE(jump);
        EXPECT_EQ(jump->states, walked) << n;
        // Stepped after the comparison, so n = 0 compares the starting states.
        for (std::size_t j = 0; j < walked.size(); ++j) walked[j] = lcg::Step(f.components[j], walked[j]);
    }
    lcgapi::Family w;
    w.kind = lcgapi::FamilyKind::kMwc;
    // Here a = 5, b = 8 and the lag is 2; the state's values 3 and 7 are below b, and its carry 2
    // is below a.
    w.mwc = *lcgapi::MakeMwc(Natural(5), Natural(8), Natural(2));
    w.mwcState = *lcgapi::MakeMwcState(w.mwc, {Natural(3), Natural(7), Natural(2)});
    lcg::MwcState state = *w.mwcState;
    for (unsigned n = 0; n < 40; ++n) {
        const lcgapi::Outcome<lcgapi::FamilyJump> jump = lcgapi::JumpFamily(w, Natural(n));
        ASSERT_TRUE(jump);
        ASSERT_TRUE(jump->mwcState);
        // Both the values and the carry must match the stepped state.
        EXPECT_EQ(jump->mwcState->x, state.x) << n;
        EXPECT_EQ(jump->mwcState->carry, state.carry) << n;
        state = lcg::Step(w.mwc, state);
    }
}

// The period of the facts is the run's, counted by stepping.
TEST(FamiliesApi, PeriodFromTheStateIsTheRunsPeriod) {
    lcgapi::Family f;
    // One component mod 11, with coefficients 7 and 2.
    f.components = {M(11, {7, 2})};
    // Every start of the form (0, x) with x nonzero.
    for (unsigned x = 1; x < 11; ++x) {
        const lcg::MrgState start{Natural(0), Natural(x)};
        f.states = std::vector<lcg::MrgState>{start};
        const lcgapi::Outcome<lcgapi::FamilyFacts> facts = lcgapi::ExamineFamily(f);
        ASSERT_TRUE(facts);
        ASSERT_TRUE(facts->period.value);
        lcg::MrgState s = lcg::Step(f.components[0], start);
        // Counting starts at 1 because s is already one step past the start; the loop ends only if
        // the start lies on a cycle and comes back.
        Natural steps(1);
        while (s != start) {
            s = lcg::Step(f.components[0], s);
            steps = steps + Natural(1);
        }
        EXPECT_EQ(*facts->period.value, steps) << x;
    }
}

}  // namespace
