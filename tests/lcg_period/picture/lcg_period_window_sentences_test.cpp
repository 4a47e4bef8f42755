// Every sentence of a window's picture about the lattice, held against
// the graph it shows: every x from 0 to M - 1, whatever the start. A
// family of lines (planes) of a vector h holds the points p of the graph,
// and the points p + M·Z^t they repeat as, on h·p = r + k·G, G the gcd of
// M and of the differences of h·p; its lines are G / (M·|h|) of the unit
// square (cube) apart, and the largest such distance over every h is 1/nu.
// Small moduli, every multiplier, so the brute force is exhaustive.
#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <cmath>
#include <numeric>
#include <regex>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using programrun::kEnglish;
using programrun::Result;
using programrun::RunProgram;

struct WindowCase {
    long long b, c, m, x, y, w;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << "b" << c.b << "_c" << c.c << "_m" << c.m << "_window_" << c.x << "_" << c.y << "_" << c.w;
}

using Vector = std::vector<long long>;

// The t-tuples (x, f(x), ...) of every x.
std::vector<Vector> Points(const WindowCase& g, std::size_t t) {
    std::vector<Vector> points;
    for (long long x = 0; x < g.m; ++x) {
        Vector p{x};
        while (p.size() < t) p.push_back((g.b * p.back() + g.c) % g.m);
        points.push_back(p);
    }
    return points;
}

long long Dot(const Vector& h, const Vector& p) {
    long long sum = 0;
    for (std::size_t i = 0; i < h.size(); ++i) sum += h[i] * p[i];
    return sum;
}

double Length(const Vector& h) { return std::sqrt(static_cast<double>(Dot(h, h))); }

// G of the family of h over the points.
long long Spacing(const Vector& h, const std::vector<Vector>& points, long long m) {
    const long long first = Dot(h, points[0]);
    long long g = m;
    for (const Vector& p : points) g = std::gcd(g, Dot(h, p) - first);
    return g;
}

// The planes of the family of h that hold a point: the distinct values h·p.
long long PlanesHoldingPoints(const Vector& h, const std::vector<Vector>& points, long long /*m*/) {
    std::vector<long long> values;
    for (const Vector& p : points) values.push_back(Dot(h, p));
    std::sort(values.begin(), values.end());
    return static_cast<long long>(std::unique(values.begin(), values.end()) - values.begin());
}

// Every nonzero h of t entries in [-bound, bound] whose first nonzero entry
// is positive.
std::vector<Vector> Vectors(std::size_t t, long long bound) {
    std::vector<Vector> all;
    Vector h(t, -bound);
    for (;;) {
        const auto first = std::find_if(h.begin(), h.end(), [](long long e) { return e != 0; });
        if (first != h.end() && *first > 0) all.push_back(h);
        std::size_t i = 0;
        while (i < t && h[i] == bound) h[i++] = -bound;
        if (i == t) return all;
        ++h[i];
    }
}

// The largest distance between the lines (planes) of a family that holds
// every point, in units of the square (cube): 1/nu. Only vectors no
// longer than `atMost` can beat 1/atMost.
double WidestSpacing(const std::vector<Vector>& points, long long m, std::size_t t, double atMost) {
    double widest = 0;
    for (const Vector& h : Vectors(t, static_cast<long long>(std::ceil(atMost)))) {
        if (Length(h) > atMost + 1e-9) continue;
        widest = std::max(widest, static_cast<double>(Spacing(h, points, m)) / (static_cast<double>(m) * Length(h)));
    }
    return widest;
}

// The fewest planes meeting the box of any family, over every h that could
// have as few: a family of h has at least |h|_1 - 2 of them.
long long FewestPlanes(const std::vector<Vector>& points, long long m, long long atMost) {
    long long fewest = atMost;
    for (const Vector& h : Vectors(3, atMost + 2)) {
        long long l1 = 0;
        for (long long e : h) l1 += std::abs(e);
        if (l1 > atMost + 2) continue;
        fewest = std::min(fewest, PlanesHoldingPoints(h, points, m));
    }
    return fewest;
}

std::string Unescaped(std::string text) {
    for (const auto& [entity, character] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"},
                                            {"&amp;", "&"}})
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at))
            text.replace(at, entity.size(), character);
    return text;
}

// The lines of text of the picture, in order: titles, the right panel's
// words, the caption.
std::vector<std::string> Texts(const std::string& svg) {
    std::vector<std::string> texts;
    const std::regex text(R"(<text [^>]*>([^<]*)</text>)");
    for (std::sregex_iterator it(svg.begin(), svg.end(), text), end; it != end; ++it)
        texts.push_back(Unescaped((*it)[1]));
    return texts;
}

Vector ParseVector(const std::string& text) {
    Vector v;
    const std::regex number("-?[0-9]+");
    for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it) v.push_back(std::stoll(it->str()));
    return v;
}

// The first text that matches `pattern`, its groups; empty when none does.
std::smatch Find(const std::vector<std::string>& texts, const std::string& pattern) {
    const std::regex re(pattern);
    for (const std::string& text : texts) {
        std::smatch match;
        if (std::regex_search(text, match, re)) return match;
    }
    return {};
}

class WindowSentenceTest : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowSentenceTest, EverySentenceHoldsForEveryX) {
    const WindowCase& g = GetParam();
    const Result run = RunProgram({"--plot", "-", "--window", std::to_string(g.x), std::to_string(g.y),
                                   std::to_string(g.w), std::to_string(g.b), std::to_string(g.c), std::to_string(g.m)},
                                  "", kEnglish);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> texts = Texts(run.out);
    std::string all;
    for (const std::string& text : texts) all += text + "\n";
    SCOPED_TRACE(all);
    const std::vector<Vector> pairs = Points(g, 2), triples = Points(g, 3);

    // The number of pairs in the window.
    long long inside = 0;
    for (const Vector& p : pairs)
        if (p[0] >= g.x && p[0] < g.x + g.w && p[1] >= g.y && p[1] < g.y + g.w) ++inside;
    const std::smatch count = Find(texts, R"(^([0-9]+) pairs? \(x, f\(x\)\) with X <= x)");
    ASSERT_FALSE(count.empty());
    EXPECT_EQ(std::stoll(count[1]), inside);

    // nu_2 and nu_3 of the caption: one family of the whole graph each, as
    // far apart as any family's lines (planes) can be.
    for (const auto& [t, pattern] : {std::pair<std::size_t, const char*>{2, R"(^ν₂ = ([0-9.e+-]+) \(ν₂² = ([0-9]+)\): the pairs lie on lines 1/ν₂ = ([0-9.e+-]+) apart$)"},
                                     {3, R"(^ν₃ = ([0-9.e+-]+) \(ν₃² = ([0-9]+)\): the triples lie on planes 1/ν₃ = ([0-9.e+-]+) apart$)"}}) {
        const std::smatch nu = Find(texts, pattern);
        ASSERT_FALSE(nu.empty()) << "no sentence of one family of the graph for t = " << t;
        const double length = std::sqrt(std::stod(nu[2]));
        const double widest = WidestSpacing(t == 2 ? pairs : triples, g.m, t, length);
        EXPECT_NEAR(std::stod(nu[3]), widest, widest * 1e-4) << "t = " << t;
        EXPECT_NEAR(1 / std::stod(nu[1]), widest, widest * 1e-4) << "t = " << t;
    }

    // The right panel: the shortest dual vector of the graph's triples, its
    // distance, and the fewest planes.
    const std::smatch h = Find(texts, R"(^h = (\(.*\))$)");
    ASSERT_FALSE(h.empty());
    const Vector shortest = ParseVector(h[1]);
    const std::smatch nu3 = Find(texts, R"(^ν₃² = ([0-9]+), ν₃ = ([0-9.e+-]+)$)");
    ASSERT_FALSE(nu3.empty());
    EXPECT_EQ(std::stoll(nu3[1]), Dot(shortest, shortest));
    const double along = static_cast<double>(Spacing(shortest, triples, g.m)) / (static_cast<double>(g.m) * Length(shortest));
    const std::smatch apart = Find(texts, R"(^the planes are 1/ν₃ = ([0-9.e+-]+) apart$)");
    ASSERT_FALSE(apart.empty());
    EXPECT_NEAR(std::stod(apart[1]), along, along * 1e-4) << "the planes of h are not that far apart over every x";
    EXPECT_NEAR(along, WidestSpacing(triples, g.m, 3, Length(shortest)), along * 1e-4) << "h is not the shortest";

    const std::smatch fewest = Find(texts, R"(^fewest planes: ([0-9]+),$)");
    const std::smatch those = Find(texts, R"(^those of (\(.*\))$)");
    ASSERT_FALSE(fewest.empty());
    ASSERT_FALSE(those.empty());
    const long long planes = std::stoll(fewest[1]);
    const Vector family = ParseVector(those[1]);
    EXPECT_EQ(PlanesHoldingPoints(family, triples, g.m), planes) << "the planes of " << those[1] << " over every x";
    EXPECT_EQ(FewestPlanes(triples, g.m, planes), planes) << "a family of fewer planes";
    const std::smatch caption = Find(texts, R"(^Fewest planes in 3-D: ([0-9]+), those of (the shortest dual vector )?h = (\([-0-9, ]*\)))");
    ASSERT_FALSE(caption.empty());
    EXPECT_EQ(std::stoll(caption[1]), planes);
    EXPECT_EQ(ParseVector(caption[3]), family);
    EXPECT_FALSE(Find(texts, R"(^\(the whole graph: every start value\)$)").empty());
}

std::vector<WindowCase> Cases() {
    std::vector<WindowCase> cases;
    // Every multiplier of 16 and 32, multiplicative and not, the whole
    // graph and a window inside it.
    for (long long m : {16, 32}) {
        for (long long b = 2; b < m; ++b) {
            for (long long c : {0LL, 1LL}) {
                cases.push_back({b, c, m, 0, 0, m});
                if (b % 4 == 3) cases.push_back({b, c, m, 3, 1, m / 2});
            }
        }
    }
    // An odd modulus, a prime one, and a multiplier = 3 mod 4 of 2^10,
    // whose odd states alone lie on half the planes of every state.
    for (long long b : {4, 7, 10}) cases.push_back({b, 0, 27, 0, 0, 27});
    for (long long b : {3, 5, 14}) cases.push_back({b, 0, 31, 0, 0, 31});
    cases.push_back({35, 0, 1024, 0, 0, 1024});
    cases.push_back({423, 0, 1024, 100, 200, 512});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SmallModuli, WindowSentenceTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<WindowCase>& info) {
                             const WindowCase& c = info.param;
                             return "b" + std::to_string(c.b) + "_c" + std::to_string(c.c) + "_m" + std::to_string(c.m) +
                                    "_window_" + std::to_string(c.x) + "_" + std::to_string(c.y) + "_" +
                                    std::to_string(c.w);
                         });

}  // namespace
