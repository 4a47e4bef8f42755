// MRGs against brute force over every state: every prime m <= 101 and
// every order k with m^k <= 40,000, with random coefficients. The successor
// table of the states gives each state's period and the largest; the
// t-tuples from every state give nu_t^2 as the shortest s with s·x = 0
// (mod m) over the points themselves.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "family_brute_force.h"
#include "lcg/families/family_lattice.h"
#include "lcg/families/mrg_period.h"
#include "lcg/families/multiple_recursive.h"

namespace {

using lcg::Natural;

// The largest state count m^k the brute force enumerates.
constexpr std::int64_t kMostStates = 40000;

// One parameter: a prime modulus m and an order k.
struct Order {
    std::int64_t m;
    unsigned k;
};

void PrintTo(const Order& c, std::ostream* os) { *os << "m" << c.m << "_k" << c.k; }

// Primes from 2 to 101 by trial division, each with every order up to kMaxMrgOrder whose m^k stays
// within kMostStates. For example, 101 gives k = 1 and 2, because 101^3 exceeds 40,000.
std::vector<Order> Orders() {
    std::vector<Order> orders;
    for (std::int64_t m = 2; m <= 101; ++m) {
        bool prime = true;
        for (std::int64_t d = 2; d * d <= m; ++d) prime = prime && m % d != 0;
        if (!prime) continue;
        std::int64_t states = m;
        // states equals m^k when the condition is tested.
        for (unsigned k = 1; k <= lcg::kMaxMrgOrder && states <= kMostStates; ++k, states *= m) orders.push_back({m, k});
    }
    return orders;
}

// The state of index s: digits base m, oldest first.
std::vector<std::int64_t> StateOf(std::int64_t s, std::int64_t m, unsigned k) {
    std::vector<std::int64_t> x(k);
    for (unsigned i = 0; i < k; ++i, s /= m) x[i] = s % m;
    return x;
}

// Horner's rule from the newest digit down, inverting StateOf: ((1·5)+2)·5+3 = 38.
std::int64_t IndexOf(const std::vector<std::int64_t>& x, std::int64_t m) {
    std::int64_t s = 0;
    for (std::size_t i = x.size(); i-- > 0;) s = s * m + x[i];
    return s;
}

// a[0] multiplies the newest value x[k−1], and a[k−1] the oldest x[0]. Reducing after each term
// keeps the sum below m.
std::int64_t NextOf(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& x, std::int64_t m) {
    std::int64_t sum = 0;
    const std::size_t k = a.size();
    for (std::size_t i = 0; i < k; ++i) sum = (sum + a[i] * x[k - 1 - i]) % m;
    return sum;
}

lcg::Mrg MrgOf(std::int64_t m, const std::vector<std::int64_t>& a) {
    std::vector<Natural> coefficients;
    for (std::int64_t c : a) coefficients.push_back(Natural(static_cast<lcg::u128>(c)));
    return lcg::CheckedMrg(Natural(static_cast<lcg::u128>(m)), coefficients);
}

lcg::MrgState NaturalState(const std::vector<std::int64_t>& x) {
    lcg::MrgState state;
    for (std::int64_t v : x) state.push_back(Natural(static_cast<lcg::u128>(v)));
    return state;
}

// Checks one generator against its successor table and its point sets.
void CheckAgainstBruteForce(std::int64_t m, const std::vector<std::int64_t>& a, unsigned highestLatticeDimension) {
    const unsigned k = static_cast<unsigned>(a.size());
    std::int64_t states = 1;
    // states = m^k.
    for (unsigned i = 0; i < k; ++i) states *= m;
    std::vector<std::int64_t> successor(static_cast<std::size_t>(states));
    // The table shifts out the oldest value and appends the new one. With a last coefficient
    // nonzero mod the prime m, the map is a permutation, as CycleLengths requires.
    for (std::int64_t s = 0; s < states; ++s) {
        std::vector<std::int64_t> x = StateOf(s, m, k);
        const std::int64_t next = NextOf(a, x, m);
        x.erase(x.begin());
        x.push_back(next);
        successor[static_cast<std::size_t>(s)] = IndexOf(x, m);
    }
    const std::vector<std::int64_t> lengths = familybrute::CycleLengths(successor);
    const lcg::Mrg g = MrgOf(m, a);
    std::int64_t largest = 0;
    // One finder is reused for every state of the generator.
    lcg::MrgPeriodFinder finder(g);
    for (std::int64_t s = 0; s < states; ++s) {
        largest = std::max(largest, lengths[static_cast<std::size_t>(s)]);
        ASSERT_EQ(finder.PeriodOf(NaturalState(StateOf(s, m, k))), Natural(static_cast<lcg::u128>(lengths[static_cast<std::size_t>(s)])))
            << "state " << s;
    }
    // MrgPeriod is checked once, from the state whose digits are all m − 1, the table's last
    // index.
    EXPECT_EQ(lcg::MrgPeriod(g, NaturalState(StateOf(states - 1, m, k))), Natural(static_cast<lcg::u128>(lengths.back())));
    EXPECT_EQ(lcg::MrgLargestPeriod(g), Natural(static_cast<lcg::u128>(largest)));
    // A full period means every nonzero state lies on one cycle of length m^k − 1; state 0 is
    // excluded because it maps to itself.
    bool full = true;
    for (std::int64_t s = 1; s < states; ++s) full = full && lengths[static_cast<std::size_t>(s)] == states - 1;
    EXPECT_EQ(lcg::MrgFullPeriod(g), std::optional<bool>(full));

    lcg::FamilySpectralTest test({g});
    for (unsigned t = 2; t <= highestLatticeDimension; ++t) {
        std::vector<familybrute::Point> points;
        // State 0 is left out because its all-zero tuple satisfies every s and would change
        // nothing.
        for (std::int64_t s = 1; s < states; ++s) {
            std::vector<std::int64_t> x = StateOf(s, m, k);
            while (x.size() < t) x.push_back(NextOf(a, std::vector<std::int64_t>(x.end() - k, x.end()), m));
            // Truncates when t is below k.
            x.resize(t);
            points.push_back(x);
        }
        const lcg::DimensionResult result = test.Next();
        // Dimensions must come back in sequence, one per call.
        ASSERT_EQ(result.t, t);
        EXPECT_EQ(result.nu2, Natural(static_cast<lcg::u128>(familybrute::ShortestDualNorm2(points, m, t)))) << "t = " << t;
    }
}

class MrgAgainstBruteForce : public testing::TestWithParam<Order> {};

TEST_P(MrgAgainstBruteForce, PeriodsVerdictAndShortestDualVectors) {
    const auto [m, k] = GetParam();
    // Seeded per (m, k), so each parameter redraws the same coefficients on every run.
    std::mt19937_64 random(static_cast<std::uint64_t>(m * 31 + k));
    std::int64_t det = 1;
    for (unsigned i = 0; i < k; ++i) det *= m;
    // Dimensions while the radius search stays small: about det·4^t
    // vectors at most for a good lattice.
    unsigned highest = 2;
    while (highest < 8 && highest < k + 3 && det * (std::int64_t{1} << (2 * (highest + 1))) <= 4'000'000) ++highest;
    const auto coefficients = [&] {
        std::vector<std::int64_t> a(k);
        for (unsigned i = 0; i + 1 < k; ++i) a[i] = static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(m));
        // The last coefficient is drawn in 1..m−1, nonzero mod the prime m; for m = 2 it is always
        // 1.
        a[k - 1] = 1 + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(m - 1));
        return a;
    };
    for (int round = 0; round < 2; ++round) {
        const std::vector<std::int64_t> a = coefficients();
        SCOPED_TRACE("random coefficients, round " + std::to_string(round));
        CheckAgainstBruteForce(m, a, highest);
    }
    // A primitive P too, whenever the library finds one among random ones:
    // its verdict is then held against the table.
    for (int tries = 0; tries < 200; ++tries) {
        const std::vector<std::int64_t> a = coefficients();
        // Stops at the first draw the library judges full period, within 200 tries.
        if (*lcg::MrgFullPeriod(MrgOf(m, a))) {
            SCOPED_TRACE("full period");
            // Dimensions are capped at 4 for this extra case.
            CheckAgainstBruteForce(m, a, std::min(highest, 4u));
            break;
        }
    }
}

// Names such as m7_k3, matching PrintTo.
INSTANTIATE_TEST_SUITE_P(Primes, MrgAgainstBruteForce, testing::ValuesIn(Orders()),
                         [](const testing::TestParamInfo<Order>& info) {
                             return "m" + std::to_string(info.param.m) + "_k" + std::to_string(info.param.k);
                         });

// The jump against stepping, and N + M against N then M, up to 2^256 - 1.
TEST(MrgJumpTest, MatchesSteppingAndAdds) {
    std::mt19937_64 random(5);
    for (int round = 0; round < 60; ++round) {
        // The order ranges over 1..kMaxMrgOrder.
        const unsigned k = 1 + static_cast<unsigned>(random() % lcg::kMaxMrgOrder);
        const unsigned bits = 2 + static_cast<unsigned>(random() % 127);
        // The modulus lies in [2, 2^bits + 2), as RandomOfBits draws it.
        const Natural m = Natural(((lcg::u128{random()} << 64) | random()) >> (128 - bits)) + Natural(2);
        std::vector<Natural> a;
        for (unsigned i = 0; i < k; ++i) a.push_back(Natural((lcg::u128{random()} << 64) | random()) % m);
        if (a.back().IsZero()) a.back() = Natural(1);
        const lcg::Mrg g = lcg::CheckedMrg(m, a);
        lcg::MrgState state;
        for (unsigned i = 0; i < k; ++i) state.push_back(Natural((lcg::u128{random()} << 64) | random()) % m);
        SCOPED_TRACE("m = " + m.ToDecimal() + ", k = " + std::to_string(k));
        // Up to 299 steps, few enough to step one by one.
        const unsigned steps = static_cast<unsigned>(random() % 300);
        lcg::MrgState stepped = state;
        for (unsigned i = 0; i < steps; ++i) stepped = lcg::Step(g, stepped);
        EXPECT_EQ(lcg::Apply(m, lcg::JumpMatrix(g, Natural(steps)), state), stepped);
        // Draws 256 random bits and keeps the top width of them.
        const auto wide = [&](unsigned width) {  // below 2^width, 1 <= width <= 256
            const Natural full = (Natural((lcg::u128{random()} << 64) | random()) << 128) + Natural((lcg::u128{random()} << 64) | random());
            return full >> (256 - width);
        };
        // Widths reach at most 254, so n + extra is below 2^255.
        const Natural n = wide(1 + static_cast<unsigned>(random() % 254));
        const Natural extra = wide(1 + static_cast<unsigned>(random() % 254));
        // Jumping n steps and then extra steps must equal one jump of n + extra.
        EXPECT_EQ(lcg::Multiply(m, lcg::JumpMatrix(g, extra), lcg::JumpMatrix(g, n)), lcg::JumpMatrix(g, n + extra));
    }
    // The last jump there is.
    const lcg::Mrg g = lcg::CheckedMrg(Natural::PowerOfTwo(128), {Natural(3), Natural(7), Natural(5)});
    // 2^255 − 1 + 2^255 = 2^256 − 1, the largest jump length.
    const Natural top = Natural::PowerOfTwo(255) - Natural(1) + Natural::PowerOfTwo(255);
    // Splits the largest jump into 1 and top − 1, so their sum reaches 2^256 − 1.
    EXPECT_EQ(lcg::Multiply(g.m, lcg::JumpMatrix(g, Natural(1)), lcg::JumpMatrix(g, top - Natural(1))), lcg::JumpMatrix(g, top));
}

}  // namespace
