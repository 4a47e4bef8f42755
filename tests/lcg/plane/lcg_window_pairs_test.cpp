// The pairs of a window against brute force: every x of the window for M
// up to 2^16, and for large M windows where an independent count is cheap
// (a few million x walked one by one, or a band of the full height whose
// pairs are found from f's inverse).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/arithmetic/number_expression.h"
#include "lcg/arithmetic/wide_integer.h"
#include "lcg/period/modulus.h"
#include "lcg/plane/window_pairs.h"

namespace {

using lcg::GraphPoint;
using lcg::Natural;
using lcg::u128;

constexpr std::size_t kNoLimit = 10'000'000;

Natural Value(const char* text) { return *lcg::EvaluateExpression(text).value; }

// The window's pairs by walking x over it, y = f(x) step by step.
std::vector<GraphPoint> Walk(const lcg::WindowRequest& r) {
    const lcg::Modulus m(r.m);
    const u128 b = m.Reduce(r.b), c = m.Reduce(r.c);
    const Natural lastX = std::min(r.x + r.width, r.m);
    const Natural top = r.y + r.width;
    std::vector<GraphPoint> points;
    u128 y = m.Add(m.Mul(b, m.Reduce(r.x)), c);
    for (Natural x = r.x; x < lastX; x += Natural(1)) {
        if (Natural(y) >= r.y && Natural(y) < top) points.push_back({x.Low(), y});
        y = m.Add(y, b);
    }
    return points;
}

struct SmallGenerator {
    const char* name;
    unsigned b, c, m;
};
void PrintTo(const SmallGenerator& c, std::ostream* os) { *os << c.name; }

// Moduli up to 2^16: good and bad multipliers, B = 0 and 1, B sharing
// factors with M, M prime and M = 1, 2.
const SmallGenerator kSmall[] = {
    {"one", 0, 0, 1},           {"two", 1, 1, 2},           {"knuth16", 5, 3, 16},
    {"constant", 0, 7, 64},     {"identity", 1, 0, 97},     {"diagonal", 1, 13, 1000},
    {"even_b", 4, 1, 64},       {"shared", 6, 5, 1000},     {"prime", 48271, 0, 65521},
    {"full16", 25173, 13849, 65536}, {"poor16", 3, 0, 65536}, {"randu16", 65539 % 65536, 0, 65536},
    {"near_m", 65534, 65535, 65536},
};

class SmallModulusTest : public testing::TestWithParam<SmallGenerator> {};

// Every window with X, Y at the edges and inside (0, 1, M/3, M - 2, M - 1)
// and W from 1 to M (so windows reach past M - 1), and random ones.
TEST_P(SmallModulusTest, EveryWindowAgreesWithBruteForce) {
    const SmallGenerator& g = GetParam();
    const unsigned m = g.m;
    std::vector<unsigned> corners = {0, 1, m / 3, m >= 2 ? m - 2 : 0, m - 1};
    std::vector<unsigned> widths = {1, 2, 7, 255, m / 2 + 1, m - 1, m};
    std::mt19937 random(g.m * 7919u + g.b);
    std::vector<std::array<unsigned, 3>> windows;
    for (unsigned x : corners)
        for (unsigned y : corners)
            for (unsigned w : widths)
                if (x < m && y < m && w >= 1 && w <= m) windows.push_back({x, y, w});
    for (int i = 0; i < 40; ++i) {
        const unsigned x = static_cast<unsigned>(random() % m), y = static_cast<unsigned>(random() % m);
        windows.push_back({x, y, 1 + static_cast<unsigned>(random() % m)});
    }
    for (const auto& [x, y, w] : windows) {
        const lcg::WindowRequest request{g.b, g.c, m, x, y, w};
        const lcg::WindowPairs found = lcg::ListWindowPairs(request, kNoLimit);
        ASSERT_FALSE(found.tooMany);
        ASSERT_EQ(found.points, Walk(request)) << "window " << x << " " << y << " " << w;
    }
}

INSTANTIATE_TEST_SUITE_P(Window, SmallModulusTest, testing::ValuesIn(kSmall),
                         [](const auto& info) { return std::string(info.param.name); });

struct LargeGenerator {
    const char* name;
    const char* b;
    const char* c;
    const char* m;
};
void PrintTo(const LargeGenerator& c, std::ostream* os) { *os << c.name; }

const LargeGenerator kLarge[] = {
    {"pcg64", "6364136223846793005", "1442695040888963407", "2^64"},
    {"mmix128", "0x2360ED051FC65DA44385DF649FCCF645", "1", "2^128"},
    {"poor128", "2^64+1", "12345", "2^128"},
    {"three128", "3", "0", "2^128"},
    {"mersenne61", "437799614237992725", "0", "2^61-1"},
    {"prime127", "2^100+277", "5", "2^127-1"},
    {"odd_composite", "123456789123456789", "98765", "3^70"},
};

class LargeModulusTest : public testing::TestWithParam<LargeGenerator> {
protected:
    lcg::WindowRequest Request(const Natural& x, const Natural& y, const Natural& w) const {
        return {Value(GetParam().b), Value(GetParam().c), Value(GetParam().m), x, y, w};
    }
    static Natural F(const lcg::WindowRequest& r, const Natural& x) { return ((r.b % r.m) * x + r.c % r.m) % r.m; }
    Natural Random(std::mt19937_64& random, const Natural& below) const {
        const Natural wide = Natural::PowerOfTwo(128) * Natural(u128{random()} << 64 | random()) +
                             Natural(u128{random()} << 64 | random());
        return wide % below;
    }
};

// Windows a few million wide around a point of the graph: walked x by x.
TEST_P(LargeModulusTest, SmallWindowsAgreeWithAWalk) {
    std::mt19937_64 random(17);
    const Natural m = Value(GetParam().m);
    for (int i = 0; i < 4; ++i) {
        const Natural w = Natural(1u << 20) + Random(random, Natural(1u << 20));
        const Natural centre = Random(random, m);
        const Natural x = centre >= w / Natural(2) ? centre - w / Natural(2) : Natural(0);
        lcg::WindowRequest request = Request(x, 0, w);
        const Natural fc = F(request, centre);
        request.y = fc >= w / Natural(2) ? fc - w / Natural(2) : Natural(0);
        const lcg::WindowPairs found = lcg::ListWindowPairs(request, kNoLimit);
        const std::vector<GraphPoint> walked = Walk(request);
        ASSERT_FALSE(walked.empty());
        ASSERT_EQ(found.points, walked) << x.ToDecimal() << " " << request.y.ToDecimal() << " " << w.ToDecimal();
    }
}

// A square window of about 2^17 points anywhere: every pair is on the graph
// and inside, strictly sorted, and the count is the area to within the
// perimeter's share (the lattice's shortest vector is about sqrt(M)).
TEST_P(LargeModulusTest, EveryListedPairIsOnTheGraphAndInside) {
    std::mt19937_64 random(29);
    const Natural m = Value(GetParam().m);
    for (int i = 0; i < 4; ++i) {
        // W^2 / M = 2^17: W = 2^8.5 sqrt(M).
        const long double mReal = lcg::WideInteger::FromNatural(m).ToLongDouble();
        const Natural w = lcg::WideInteger::FromLongDouble(std::sqrt(mReal * 131072.0L)).Magnitude();
        const Natural x = Random(random, m - w), y = Random(random, m - w);
        const lcg::WindowRequest request = Request(x, y, w);
        const lcg::WindowPairs found = lcg::ListWindowPairs(request, kNoLimit);
        const lcg::Modulus modulus(m);
        const u128 b = modulus.Reduce(request.b), c = modulus.Reduce(request.c);
        for (std::size_t k = 0; k < found.points.size(); ++k) {
            const GraphPoint& p = found.points[k];
            ASSERT_EQ(modulus.Add(modulus.Mul(b, p.x), c), p.y);
            ASSERT_TRUE(Natural(p.x) >= x && Natural(p.x) < x + w && Natural(p.y) >= y && Natural(p.y) < y + w);
            if (k > 0) {
                ASSERT_LT(found.points[k - 1].x, p.x);
            }
        }
        if (GetParam().name == std::string("pcg64") || GetParam().name == std::string("mmix128")) {
            EXPECT_NEAR(static_cast<double>(found.points.size()), 131072.0, 131072.0 * 0.02);
        }
    }
}

// Bands of the full height (W = M, X near the end: the window is cut to a
// few thousand columns) and of the full width (Y near the end) hold exactly
// one pair per column, or per row when f is a bijection: counted apart.
TEST_P(LargeModulusTest, CutWindowsAtTheEdgesOfTheSquare) {
    const Natural m = Value(GetParam().m);
    const Natural band(5000);
    const lcg::WindowRequest columns = Request(m - band, 0, m);
    const lcg::WindowPairs found = lcg::ListWindowPairs(columns, kNoLimit);
    ASSERT_EQ(found.points.size(), 5000u);
    ASSERT_EQ(found.points, Walk(columns));

    const lcg::WindowRequest rows = Request(0, m - band, m);
    const Natural b = rows.b % m;
    if (lcg::Gcd(b, m) != Natural(1)) return;  // not a bijection: no count by rows
    const lcg::WindowPairs byRows = lcg::ListWindowPairs(rows, kNoLimit);
    ASSERT_EQ(byRows.points.size(), 5000u);
    for (const GraphPoint& p : byRows.points) {
        ASSERT_EQ(F(rows, Natural(p.x)), Natural(p.y));
        ASSERT_GE(Natural(p.y), m - band);
    }
}

INSTANTIATE_TEST_SUITE_P(Window, LargeModulusTest, testing::ValuesIn(kLarge),
                         [](const auto& info) { return std::string(info.param.name); });

struct LimitCase {
    const char* name;
    unsigned b, c, m, x, y, w;
    std::size_t limit;
    bool tooMany;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

// The limit is the largest count still listed.
const LimitCase kLimits[] = {
    {"at_limit", 1, 0, 1000, 0, 0, 10, 10, false},
    {"one_over", 1, 0, 1000, 0, 0, 11, 10, true},
    {"whole_square", 5, 3, 65536, 0, 0, 65536, 65535, true},
    {"whole_square_fits", 5, 3, 65536, 0, 0, 65536, 65536, false},
    {"constant_row", 0, 7, 65536, 0, 0, 65536, 65536, false},
};

class LimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(LimitTest, MoreThanTheLimitIsReportedNotListed) {
    const LimitCase& c = GetParam();
    const lcg::WindowPairs found = lcg::ListWindowPairs({c.b, c.c, c.m, c.x, c.y, c.w}, c.limit);
    EXPECT_EQ(found.tooMany, c.tooMany);
    if (c.tooMany) {
        EXPECT_TRUE(found.points.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Window, LimitTest, testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowTest, WindowsOutsideTheSquareAreRefused) {
    for (const auto& [x, y, w] : std::vector<std::array<unsigned, 3>>{{16, 0, 1}, {0, 16, 1}, {0, 0, 0}, {0, 0, 17}})
        EXPECT_THROW(lcg::ListWindowPairs({5, 3, 16, x, y, w}, kNoLimit), std::invalid_argument);
}

}  // namespace
