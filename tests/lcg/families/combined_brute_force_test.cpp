// Combined MRGs against brute force over every state of the components:
// two and three small components, orders 1 to 3, random coefficients and
// deltas. The output u(n) is summed from the components as fractions; the
// equivalent MRG must produce the same w(n) = m·u(n) from the equivalent
// state, the combined period must be the steps until every component is
// back, and nu_t^2 the shortest s with s·w = 0 (mod m) over all the
// t-tuples of outputs.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "family_brute_force.h"
#include "lcg/families/combined_generator.h"
#include "lcg/families/family_error.h"
#include "lcg/families/family_lattice.h"
#include "lcg/families/mrg_period.h"

namespace {

using lcg::Natural;
using lcg::u128;

// One parametrised case: a printable name and the components as pairs of modulus m_j and order
// k_j. The moduli of a case must be pairwise coprime, since CheckedCombined refuses a pair such as
// 7 and 21.
struct Combination {
    const char* name;
    std::vector<std::pair<std::int64_t, unsigned>> components;  // m, k
};

// Lets gtest print a parameter by its name rather than as raw bytes.
void PrintTo(const Combination& c, std::ostream* os) { *os << c.name; }

// Sizes are chosen so that the joint state count, the product of m_j^k_j, stays small enough to
// enumerate. For example three_mixed gives 3^2·5·7^2 = 2205 states and composite_components gives
// 15·14^2 = 2940. Only two_orders_one (1147), order_two_and_one (1573) and order_one_and_three
// (1715) stay within the 2000 that buys dimensions up to 6.
const Combination kCombinations[] = {
    {"two_orders_one", {{31, 1}, {37, 1}}},
    {"two_orders_two", {{7, 2}, {11, 2}}},
    {"order_two_and_one", {{11, 2}, {13, 1}}},
    {"order_one_and_three", {{5, 1}, {7, 3}}},
    {"three_orders_one", {{13, 1}, {17, 1}, {19, 1}}},
    {"three_mixed", {{3, 2}, {5, 1}, {7, 2}}},
    {"composite_components", {{15, 1}, {14, 2}}},
};

class CombinedAgainstBruteForce : public testing::TestWithParam<Combination> {};

TEST_P(CombinedAgainstBruteForce, OutputsPeriodsAndLattice) {
    const Combination& c = GetParam();
    // The seed depends only on the length of the case name, so each case redraws the same
    // coefficients and deltas on every run. Cases whose names have equal length share a seed.
    std::mt19937_64 random(std::string(c.name).size() * 977);
    for (int round = 0; round < 3; ++round) {
        std::vector<lcg::Mrg> components;
        std::vector<Natural> deltas;
        std::int64_t states = 1, m = 1;
        for (const auto& [mj, kj] : c.components) {
            std::vector<Natural> a;
            // Every coefficient is drawn uniformly below m_j; the following loop redraws only the
            // last one until it is a unit.
            for (unsigned i = 0; i < kj; ++i) a.push_back(Natural(random() % static_cast<std::uint64_t>(mj)));
            // A unit last coefficient, so that every component state lies on a cycle.
            for (a.back() = Natural(1 + random() % static_cast<std::uint64_t>(mj - 1)); lcg::Gcd(a.back(), Natural(static_cast<u128>(mj))) != Natural(1);)
                a.back() = Natural(1 + random() % static_cast<std::uint64_t>(mj - 1));
            // CheckedMrg refuses a last coefficient that is 0 mod m_j. The unit drawn above always
            // passes that check.
            components.push_back(lcg::CheckedMrg(Natural(static_cast<u128>(mj)), a));
            Natural delta;
            // Each delta is redrawn in 1..m_j−1 until it is coprime to m_j, because
            // CheckedCombined refuses a delta sharing a factor with its modulus.
            do delta = Natural(1 + random() % static_cast<std::uint64_t>(mj - 1));
            while (lcg::Gcd(delta, Natural(static_cast<u128>(mj))) != Natural(1));
            deltas.push_back(delta);
            // states becomes the product of m_j^k_j, the count of joint component states. m
            // becomes the product of the moduli, which the assertion below requires to be the
            // equivalent MRG's modulus.
            for (unsigned i = 0; i < kj; ++i) states *= mj;
            m *= mj;
        }
        const lcg::CombinedGenerator g = lcg::CheckedCombined(components, deltas);
        const lcg::Mrg equivalent = lcg::EquivalentMrg(g);
        ASSERT_EQ(equivalent.m, Natural(static_cast<u128>(m)));
        // The equivalent MRG's order; it is compared with each component's order further down to
        // decide whether the single-generator comparison applies.
        const unsigned k = static_cast<unsigned>(equivalent.a.size());
        // Every combination of component states, by mixed-radix index.
        const auto statesOf = [&](std::int64_t index) {
            std::vector<lcg::MrgState> result;
            for (const lcg::Mrg& component : components) {
                lcg::MrgState s;
                for (std::size_t i = 0; i < component.a.size(); ++i) {
                    // Each component takes k_j digits in base m_j, component 0 in the lowest
                    // digits. Example for two_orders_two (7, 11): index 100 gives digits 2 and 0
                    // (100 = 2 + 14·7), then 2 and 0 in base 11, so both states are (2, 0).
                    const std::int64_t mj = static_cast<std::int64_t>(component.m.Low());
                    s.push_back(Natural(static_cast<u128>(index % mj)));
                    index /= mj;
                }
                result.push_back(s);
            }
            return result;
        };
        // The output as a sum of fractions: w = m·(sum delta_j x_j / m_j mod 1).
        const auto output = [&](const std::vector<lcg::MrgState>& s) {
            std::int64_t w = 0;
            for (std::size_t j = 0; j < components.size(); ++j) {
                const std::int64_t mj = static_cast<std::int64_t>(components[j].m.Low());
                // x_j/m_j is brought over the common denominator m by multiplying by m/m_j, and
                // only the newest value of each component state counts. Example for two_orders_one
                // with deltas 1: states ending in 1 and 0 give 1·1·37 = 37. The terms are
                // non-negative and far below the int64 limit at these sizes.
                w += static_cast<std::int64_t>(deltas[j].Low()) * static_cast<std::int64_t>(s[j].back().Low()) * (m / mj);
            }
            // Reducing mod m takes the sum of fractions mod 1, scaled by m.
            return w % m;
        };
        // The inverse of statesOf, with the same digit order, so 2 + 0·7 + 2·49 + 0·539 gives back
        // 100.
        const auto indexOf = [&](const std::vector<lcg::MrgState>& s) {
            std::int64_t index = 0, scale = 1;
            for (std::size_t j = 0; j < components.size(); ++j) {
                const std::int64_t mj = static_cast<std::int64_t>(components[j].m.Low());
                for (const Natural& x : s[j]) {
                    index += static_cast<std::int64_t>(x.Low()) * scale;
                    scale *= mj;
                }
            }
            return index;
        };
        // Bounds the brute-force dual search, whose cost grows with both the state count and t.
        const unsigned highest = states <= 2000 ? 6 : 4;
        // Indexed by t directly; entries 0 and 1 stay empty.
        std::vector<std::vector<familybrute::Point>> points(highest + 1);
        // Marks joint states already walked. Because each step is invertible with a unit last
        // coefficient, a walk from an unseen state returns to it, and each cycle is walked once.
        std::vector<bool> seen(static_cast<std::size_t>(states), false);
        for (std::int64_t first = 0; first < states; ++first) {
            if (seen[static_cast<std::size_t>(first)]) continue;
            // One cycle, walked once: its states and outputs.
            std::vector<lcg::MrgState> s = statesOf(first);
            ASSERT_EQ(indexOf(s), first);
            // Computed once at the start of the cycle and then advanced only by stepping the
            // equivalent MRG. The check inside the loop therefore tests that stepping agrees with
            // the mapping EquivalentState applies at every later state.
            lcg::MrgState w = lcg::EquivalentState(g, s);
            std::vector<std::vector<lcg::MrgState>> cycle;
            std::vector<std::int64_t> outputs;
            do {
                seen[static_cast<std::size_t>(indexOf(s))] = true;
                ASSERT_EQ(w, lcg::EquivalentState(g, s)) << "index " << indexOf(s);
                // The newest value of the equivalent state must equal the output summed from the
                // fractions.
                ASSERT_EQ(w.back(), Natural(static_cast<u128>(output(s))));
                cycle.push_back(s);
                outputs.push_back(output(s));
                // Every component advances one step together, as the combined generator does.
                for (std::size_t j = 0; j < components.size(); ++j) s[j] = lcg::Step(components[j], s[j]);
                w = lcg::Step(equivalent, w);
            } while (indexOf(s) != first);
            for (std::size_t position = 0; position < cycle.size(); ++position) {
                // The walk stops at the first joint return, so the cycle length is the combined
                // period, and every state on the cycle must report that same value.
                ASSERT_EQ(lcg::CombinedPeriod(g, cycle[position]), Natural(static_cast<u128>(cycle.size())))
                    << "index " << indexOf(cycle[position]);
                for (unsigned t = 2; t <= highest; ++t) {
                    familybrute::Point x;
                    // Tuples start at every position and wrap around the cycle, because the
                    // outputs repeat with the cycle's period. Taken over all cycles, they are the
                    // t-tuples from every joint state.
                    for (unsigned i = 0; i < t; ++i) x.push_back(outputs[(position + i) % outputs.size()]);
                    points[t].push_back(x);
                }
            }
        }
        // Next yields dimensions in order from t = 2, so one call per t lines up with the
        // brute-force point sets.
        lcg::FamilySpectralTest test(components);
        for (unsigned t = 2; t <= highest; ++t)
            EXPECT_EQ(test.Next().nu2, Natural(static_cast<u128>(familybrute::ShortestDualNorm2(points[t], m, t))))
                << "t = " << t << ", round " << round;
        // Of equal orders the equivalent MRG over all its states has the same points.
        bool equalOrders = true;
        // Compares each component's order with k, the equivalent MRG's order.
        for (const lcg::Mrg& component : components) equalOrders = equalOrders && component.a.size() == k;
        if (equalOrders) {
            // Two separate tests are compared dimension by dimension to 12, beyond the brute-force
            // range, with no oracle other than each other.
            lcg::FamilySpectralTest combined(components), single({equivalent});
            for (unsigned t = 2; t <= 12; ++t) EXPECT_EQ(combined.Next().nu2, single.Next().nu2) << "t = " << t;
        }
    }
}

// Test names come from Combination::name.
INSTANTIATE_TEST_SUITE_P(Components, CombinedAgainstBruteForce, testing::ValuesIn(kCombinations),
                         [](const testing::TestParamInfo<Combination>& info) { return std::string(info.param.name); });

// MRG32k3a: the equivalent generator, the period from any nonzero states,
// and RngStreams' published jump matrices A1^(2^127), A2^(2^127) and
// A1^(2^76), A2^(2^76).
TEST(CombinedKnownGenerators, Mrg32k3a) {
    // The two moduli; they are coprime, as CheckedCombined requires.
    const Natural m1(4294967087u), m2(4294944443u);
    // A negative coefficient −c is entered as the residue m − c, since coefficients are naturals
    // below m.
    const lcg::Mrg first = lcg::CheckedMrg(m1, {Natural(0), Natural(1403580), m1 - Natural(810728)});
    const lcg::Mrg second = lcg::CheckedMrg(m2, {Natural(527612), Natural(0), m2 - Natural(1370589)});
    // The delta m2 − 1 is −1 mod m2, so the output is x1/m1 − x2/m2 mod 1.
    const lcg::CombinedGenerator g = lcg::CheckedCombined({first, second}, {Natural(1), m2 - Natural(1)});
    const lcg::Mrg equivalent = lcg::EquivalentMrg(g);
    // The equivalent modulus is the product of the components' moduli. Each of its coefficients
    // must reduce to the matching component coefficient modulo that component's modulus.
    EXPECT_EQ(equivalent.m, m1 * m2);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(equivalent.a[i] % m1, first.a[i]);
        EXPECT_EQ(equivalent.a[i] % m2, second.a[i]);
    }
    EXPECT_EQ(lcg::MrgFullPeriod(first), std::optional<bool>(true));
    EXPECT_EQ(lcg::MrgFullPeriod(second), std::optional<bool>(true));
    // Three values of 12345, a nonzero state for both components.
    const lcg::MrgState seed(3, Natural(12345));
    // (m1^3 - 1)(m2^3 - 1)/2: the two full periods share only the factor 2.
    const Natural p1 = m1 * m1 * m1 - Natural(1), p2 = m2 * m2 * m2 - Natural(1);
    EXPECT_EQ(lcg::CombinedPeriod(g, {seed, seed}), p1 * p2 / Natural(2));
    // Builds a ResidueMatrix row by row from integer literals.
    const auto matrix = [](std::initializer_list<std::initializer_list<u128>> rows) {
        lcg::ResidueMatrix result;
        for (const auto& row : rows) {
            result.emplace_back();
            for (u128 e : row) result.back().push_back(Natural(e));
        }
        return result;
    };
    // JumpMatrix(g, n) advances a state by n steps, as the jump test in the MRG file checks by
    // stepping. These are 2^127- and 2^76-step jumps of each component.
    EXPECT_EQ(lcg::JumpMatrix(first, Natural::PowerOfTwo(127)),
              matrix({{2427906178u, 3580155704u, 949770784u}, {226153695u, 1230515664u, 3580155704u}, {1988835001u, 986791581u, 1230515664u}}));
    EXPECT_EQ(lcg::JumpMatrix(second, Natural::PowerOfTwo(127)),
              matrix({{1464411153u, 277697599u, 1610723613u}, {32183930u, 1464411153u, 1022607788u}, {2824425944u, 32183930u, 2093834863u}}));
    EXPECT_EQ(lcg::JumpMatrix(first, Natural::PowerOfTwo(76)),
              matrix({{82758667u, 1871391091u, 4127413238u}, {3672831523u, 69195019u, 1871391091u}, {3672091415u, 3528743235u, 69195019u}}));
    EXPECT_EQ(lcg::JumpMatrix(second, Natural::PowerOfTwo(76)),
              matrix({{1511326704u, 3759209742u, 1610795712u}, {4292754251u, 1511326704u, 3889917532u}, {3859662829u, 4292754251u, 3708466080u}}));
}

// Wichmann and Hill: three MCGs, period lcm of the three full ones.
TEST(CombinedKnownGenerators, WichmannHill) {
    // An empty delta list is accepted here, whereas a nonempty list of the wrong length is refused
    // in the input test.
    const lcg::CombinedGenerator g = lcg::CheckedCombined(
        {lcg::CheckedMrg(Natural(30269), {Natural(171)}), lcg::CheckedMrg(Natural(30307), {Natural(172)}),
         lcg::CheckedMrg(Natural(30323), {Natural(170)})},
        {});
    const lcg::Mrg equivalent = lcg::EquivalentMrg(g);
    // The equivalent modulus is again the product of the three moduli.
    EXPECT_EQ(equivalent.m, Natural(30269) * Natural(30307) * Natural(30323));
    // The equivalent multiplier must reduce to the second component's multiplier, 172, modulo
    // 30307.
    EXPECT_EQ(equivalent.a[0] % Natural(30307), Natural(172));
    // 6.95e12, as Wichmann and Hill's correction states.
    EXPECT_EQ(lcg::CombinedPeriod(g, {{Natural(1)}, {Natural(1)}, {Natural(1)}}), Natural(6953607871644u));
}

TEST(CombinedInputTest, FaultsAreNamed) {
    // b shares the factor 7 with a; c is coprime to a.
    const lcg::Mrg a = lcg::CheckedMrg(Natural(7), {Natural(3)}), b = lcg::CheckedMrg(Natural(21), {Natural(2)}),
                   c = lcg::CheckedMrg(Natural(11), {Natural(2)});
    // Returns the text of a FamilyInputError, or "accepted" when the call returns. Any other
    // exception type propagates and fails the test.
    const auto message = [](auto&& call) {
        try {
            call();
        } catch (const lcg::FamilyInputError& e) {
            return std::string(e.what());
        }
        return std::string("accepted");
    };
    EXPECT_EQ(message([&] { lcg::CheckedCombined({a}, {}); }), "a combination needs two components or more, 1 given");
    EXPECT_EQ(message([&] { lcg::CheckedCombined({a, b}, {}); }), "the moduli 7 and 21 are not coprime");
    // The delta 14 is reported as 0, its residue mod 7, which shows it is reduced before the
    // coprimality check.
    EXPECT_EQ(message([&] { lcg::CheckedCombined({a, c}, {Natural(14), Natural(1)}); }), "the delta 0 is not coprime to its modulus 7");
    EXPECT_EQ(message([&] { lcg::CheckedCombined({a, c}, {Natural(1)}); }), "1 deltas for 2 components");
    // 14 is 0 mod 7, so CheckedMrg refuses it as the last coefficient.
    EXPECT_EQ(message([&] { lcg::CheckedMrg(Natural(7), {Natural(3), Natural(14)}); }), "the last coefficient is 0 mod 7");
}

}  // namespace
