// Multiply-with-carry against brute force over every state (x < b, carry
// < a) of small generators, lags 1 and 2, b up to 2^8: the state maps one
// to one onto 0..m, m = a·b^r - 1; a step multiplies z by b^-1 mod m; the
// period of every state is the length of its cycle in the successor table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "family_brute_force.h"
#include "lcg/families/family_error.h"
#include "lcg/families/multiply_with_carry.h"
#include "lcg/period/modulus.h"

namespace {

using lcg::Natural;
using lcg::u128;

// One generator: multiplier a, base b and lag r, with a·b^r states. The largest case, 1·256², has
// 65536 states, so every state can be enumerated.
struct MwcCase {
    std::int64_t a, b;
    unsigned lag;
};

// Gives googletest a readable name for a case in its failure messages, the same text that the
// suite's name generator builds.
void PrintTo(const MwcCase& c, std::ostream* os) { *os << "a" << c.a << "_b" << c.b << "_lag" << c.lag; }

// The cases include a = 1 edges. For a = 1, b = 2, lag 1 there are 2 states and m = 1. For a = 1,
// b = 2, lag 2 there are 4 states and m = 3.
const MwcCase kCases[] = {
    {1, 2, 1},   {1, 256, 1}, {3, 2, 1},    {5, 7, 1},    {10, 10, 1},   {100, 255, 1}, {97, 256, 1}, {255, 256, 1},
    {1, 3, 2},   {2, 5, 2},   {1, 256, 2},  {7, 16, 2},   {30, 37, 2},   {2, 128, 2},   {1, 2, 2},    {4, 2, 2},
};

class MwcAgainstBruteForce : public testing::TestWithParam<MwcCase> {};

TEST_P(MwcAgainstBruteForce, CorrespondenceAndPeriods) {
    const auto [a, b, lag] = GetParam();
    // CheckedMwc validates a, b and the lag. Its rejections are checked by name in FaultsAreNamed
    // below.
    const lcg::Mwc g = lcg::CheckedMwc(Natural(static_cast<u128>(a)), Natural(static_cast<u128>(b)), lag);
    // states = a·b^lag. For example, a = 7, b = 16, lag 2 gives 1792 states and m = 1791.
    std::int64_t states = a;
    for (unsigned i = 0; i < lag; ++i) states *= b;
    const std::int64_t m = states - 1;
    ASSERT_EQ(lcg::MwcModulus(g), Natural(static_cast<u128>(m)));
    const Natural multiplier = lcg::MwcMultiplier(g);
    // Modulo 1 every value is 0, so the inverse check means nothing for the case a = 1, b = 2, lag
    // 1.
    if (m > 1) {
        // The multiplier must be the inverse of b mod m. For a = 5, b = 7, lag 1, m = 34, and 5·7
        // = 35 ≡ 1, so a multiplier congruent to 5 passes.
        ASSERT_EQ(multiplier * Natural(static_cast<u128>(b)) % Natural(static_cast<u128>(m)), Natural(1));
    }
    // State index: carry + a·(x oldest + x next·b + ...), the same mixed radix
    // as the claimed z; the brute force below checks the claim through the
    // steps, not through this numbering.
    const auto stateOf = [&](std::int64_t index) {
        // Decodes index as carry = index mod a, then the x values as base-b digits, oldest first.
        // For a = 5, b = 7, index 23 gives carry 3 and x = (4).
        lcg::MwcState s;
        s.carry = Natural(static_cast<u128>(index % a));
        index /= a;
        for (unsigned i = 0; i < lag; ++i, index /= b) s.x.push_back(Natural(static_cast<u128>(index % b)));
        return s;
    };
    // successor[i] is the index of the state one step after state i, in the same numbering. hit
    // marks which z in 0..m has been produced.
    std::vector<std::int64_t> successor(static_cast<std::size_t>(states));
    // hit has m + 1 entries, so any z <= m indexes it.
    std::vector<bool> hit(static_cast<std::size_t>(states), false);
    for (std::int64_t index = 0; index < states; ++index) {
        const lcg::MwcState s = stateOf(index);
        // The step by its definition, in integers.
        const std::int64_t sum = a * static_cast<std::int64_t>(s.x.front().Low()) + static_cast<std::int64_t>(s.carry.Low());
        lcg::MwcState next;
        // Drops the oldest value and appends sum mod b; the new carry is sum / b. For a = 5, b =
        // 7, x = 4, carry 3: sum = 23, new x 2, carry 3.
        next.x.assign(s.x.begin() + 1, s.x.end());
        next.x.push_back(Natural(static_cast<u128>(sum % b)));
        next.carry = Natural(static_cast<u128>(sum / b));
        ASSERT_LT(sum / b, a) << "the carry stays below a";
        const lcg::MwcState stepped = lcg::Step(g, s);
        ASSERT_EQ(stepped.x, next.x);
        ASSERT_EQ(stepped.carry, next.carry);
        // There are m + 1 states, each z lies in 0..m, and no z repeats, so McgValueOf is a
        // bijection onto 0..m.
        const Natural z = lcg::McgValueOf(g, s);
        ASSERT_LE(z, Natural(static_cast<u128>(m)));
        ASSERT_FALSE(hit[static_cast<std::size_t>(z.Low())]) << "two states give z = " << z.ToDecimal();
        hit[static_cast<std::size_t>(z.Low())] = true;
        // MwcStateOf must invert McgValueOf exactly, both the values and the carry.
        const lcg::MwcState back = lcg::MwcStateOf(g, z);
        ASSERT_EQ(back.x, s.x);
        ASSERT_EQ(back.carry, s.carry);
        // One step is z -> z·b^-1 mod m.
        const Natural zNext = lcg::McgValueOf(g, next);
        // z can equal m, which is 0 mod m like z = 0, so both sides are reduced before comparing.
        if (m > 1) {
            ASSERT_EQ(zNext % Natural(static_cast<u128>(m)), z * multiplier % Natural(static_cast<u128>(m))) << "index " << index;
        }
        // Re-encodes the next state with stateOf's mixed radix, carry + a·(x0 + x1·b + ...), so
        // that successor indices match stateOf.
        std::int64_t nextIndex = static_cast<std::int64_t>(next.carry.Low()), scale = a;
        for (const Natural& x : next.x) {
            nextIndex += static_cast<std::int64_t>(x.Low()) * scale;
            scale *= b;
        }
        successor[static_cast<std::size_t>(index)] = nextIndex;
    }
    // lengths[i] is compared against MwcPeriod for state i, so it must be the length of the cycle
    // that state i lies on in the successor table.
    const std::vector<std::int64_t> lengths = familybrute::CycleLengths(successor);
    for (std::int64_t index = 0; index < states; ++index)
        ASSERT_EQ(lcg::MwcPeriod(g, stateOf(index)), Natural(static_cast<u128>(lengths[static_cast<std::size_t>(index)])))
            << "index " << index;
}

INSTANTIATE_TEST_SUITE_P(Generators, MwcAgainstBruteForce, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MwcCase>& info) {
                             return "a" + std::to_string(info.param.a) + "_b" + std::to_string(info.param.b) + "_lag" +
                                    std::to_string(info.param.lag);
                         });

TEST(MwcInputTest, FaultsAreNamed) {
    // Returns the text of a FamilyInputError, or "accepted" when the call does not throw. Any
    // other exception escapes and fails the test.
    const auto message = [](auto&& call) {
        try {
            call();
        } catch (const lcg::FamilyInputError& e) {
            return std::string(e.what());
        }
        return std::string("accepted");
    };
    EXPECT_EQ(message([] { lcg::CheckedMwc(Natural(0), Natural(10), 1); }), "the multiplier a = 0 is below 1");
    EXPECT_EQ(message([] { lcg::CheckedMwc(Natural(3), Natural(1), 1); }), "the base b = 1 is below 2");
    EXPECT_EQ(message([] { lcg::CheckedMwc(Natural(3), Natural(10), 0); }), "the lag 0 is not between 1 and 64");
    // Here a = 2 and b^2 = 2^128, so a·b^r - 1 = 2^129 - 1 is rejected. With a = 1 on the next
    // line it is 2^128 - 1 and is accepted, which is the boundary.
    EXPECT_EQ(message([] { lcg::CheckedMwc(Natural(2), Natural::PowerOfTwo(64), 2); }), "a·b^r - 1 is above 2^128");
    EXPECT_EQ(message([] { lcg::CheckedMwc(Natural(1), Natural::PowerOfTwo(64), 2); }), "accepted");
    // State checks use a = 5, b = 10, lag 2: a state needs two values below 10 and a carry below
    // 5.
    const lcg::Mwc g = lcg::CheckedMwc(Natural(5), Natural(10), 2);
    EXPECT_EQ(message([&] { lcg::CheckMwcState(g, {{Natural(1)}, Natural(0)}); }), "the state has 1 values and a carry, the lag is 2");
    EXPECT_EQ(message([&] { lcg::CheckMwcState(g, {{Natural(1), Natural(10)}, Natural(0)}); }), "the state value 10 is not below b = 10");
    EXPECT_EQ(message([&] { lcg::CheckMwcState(g, {{Natural(1), Natural(2)}, Natural(5)}); }), "the carry 5 is not below a = 5");
}

}  // namespace
