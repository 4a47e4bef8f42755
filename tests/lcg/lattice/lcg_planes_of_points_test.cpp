// The fewest planes of a generator against its actual points: the family
// reported holds every point, its count is that of its planes that hold a
// point (the distinct values of h·p over every point), and no family holds
// all points on fewer planes.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "lcg/lattice/occupied_planes.h"
#include "lcg/lattice/lattice_section.h"

namespace {

using lcg::Natural;
using lcg::u128;

// The t-tuples of the states the lattice describes: every odd x when its
// modulus is M/4, every x otherwise.
std::vector<std::vector<long long>> ActualPoints(long long b, long long c, long long m, unsigned t, bool oddStates) {
    std::vector<std::vector<long long>> points;
    for (long long x = oddStates ? 1 : 0; x < m; x += oddStates ? 2 : 1) {
        std::vector<long long> p;
        long long value = x;
        for (unsigned i = 0; i < t; ++i) {
            p.push_back(value);
            value = (b * value + c) % m;
        }
        points.push_back(std::move(p));
    }
    return points;
}

long long Dot(const std::vector<long long>& h, const std::vector<long long>& p) {
    long long sum = 0;
    for (std::size_t i = 0; i < h.size(); ++i) sum += h[i] * p[i];
    return sum;
}

long long Mod(long long a, long long m) { return ((a % m) + m) % m; }

// For a family h that holds every point (one residue of h·p mod m), the
// planes that hold a point: the distinct values of h·p. -1 when the points
// take more than one residue.
long long FamilyCount(const std::vector<long long>& h, const std::vector<std::vector<long long>>& points, long long m) {
    const long long r = Mod(Dot(h, points.front()), m);
    std::vector<long long> occupied;
    occupied.reserve(points.size());
    for (const auto& p : points) {
        const long long value = Dot(h, p);
        if (Mod(value, m) != r) return -1;
        occupied.push_back(value);
    }
    std::sort(occupied.begin(), occupied.end());
    return static_cast<long long>(std::unique(occupied.begin(), occupied.end()) - occupied.begin());
}

// The least count over every nonzero family in [-k, k]^t that holds every
// point.
long long BoxMinimum(const std::vector<std::vector<long long>>& points, long long m, unsigned t, long long k) {
    std::vector<long long> v(t, -k);
    long long best = -1;
    for (;;) {
        if (std::any_of(v.begin(), v.end(), [](long long x) { return x != 0; })) {
            const long long n = FamilyCount(v, points, m);
            if (n >= 0 && (best < 0 || n < best)) best = n;
        }
        std::size_t i = 0;
        while (i < v.size() && v[i] == k) v[i++] = -k;
        if (i == v.size()) break;
        ++v[i];
    }
    return best;
}

std::vector<long long> AsLongs(const lcg::LatticeVector& v) {
    std::vector<long long> out;
    for (const lcg::SignedInteger& e : v) out.push_back((e.negative ? -1 : 1) * static_cast<long long>(e.magnitude.Low()));
    return out;
}

std::string Text(const std::vector<long long>& h) {
    std::string text = "(";
    for (long long e : h) text += (text.size() > 1 ? ", " : "") + std::to_string(e);
    return text + ")";
}

// One generator against its points for t = 2 .. top: the reported family
// holds every point and its count is that of its planes that hold one;
// with `box`, no family in [-box, box]^t holds them on fewer (t <= boxTop).
void CheckAgainstPoints(long long b, long long c, long long m, unsigned top, long long box, unsigned boxTop) {
    const lcg::Generator g{Natural(static_cast<u128>(b)), Natural(static_cast<u128>(c)), Natural(static_cast<u128>(m))};
    const lcg::LatticeSection section = lcg::ExamineLattice(g, top);
    const bool odd = !(section.modulus == g.m);
    const auto all = ActualPoints(b, c, m, top, odd);
    for (const lcg::DimensionResult& d : section.dimensions) {
        std::vector<std::vector<long long>> points;
        for (const auto& p : all) points.emplace_back(p.begin(), p.begin() + d.t);
        const std::vector<long long> h = AsLongs(d.planes->vector);
        SCOPED_TRACE("B = " + std::to_string(b) + ", C = " + std::to_string(c) + ", M = " + std::to_string(m) +
                     ", t = " + std::to_string(d.t) + ", h = " + Text(h));
        const long long count = FamilyCount(h, points, m);
        ASSERT_NE(count, -1) << "the family misses points";
        EXPECT_EQ(d.planes->count, Natural(static_cast<u128>(count)));
        if (box > 0 && d.t <= boxTop) {
            EXPECT_EQ(d.planes->count, Natural(static_cast<u128>(BoxMinimum(points, m, d.t, std::min(box, m)))));
        }
    }
}

// Every odd B of M = 2^e up to 2^10, C = 0 and C != 0, t = 2 .. 4; for the
// smaller moduli no family in a box does better.
TEST(PlanesOfPointsTest, EveryOddMultiplierOfPowersOfTwo) {
    for (unsigned e = 1; e <= 10; ++e) {
        const long long m = 1LL << e;
        for (long long b = 1; b < m; b += 2) {
            for (long long c : {0LL, 1LL, m / 2 + 1, m - 1}) {
                if (c >= m || (c == 0 && m == 1)) continue;
                const long long box = e <= 4 ? 4 : e <= 5 ? 8 : e <= 6 ? 64 : 0;
                const unsigned boxTop = e <= 4 ? 4 : e <= 5 ? 3 : 2;
                CheckAgainstPoints(b, c, m, 4, box, boxTop);
                if (HasFailure()) return;
            }
        }
    }
}

// Prime moduli up to 2^12, multipliers sampled, C = 0 and C != 0,
// t = 2 .. 4; every multiplier of the small ones against a box.
TEST(PlanesOfPointsTest, PrimeModuli) {
    std::mt19937_64 random(41);
    for (long long m = 2; m <= 4096; ++m) {
        bool prime = true;
        for (long long d = 2; d * d <= m; ++d) prime = prime && m % d != 0;
        if (!prime) continue;
        const bool every = m <= 31;
        const int samples = every ? static_cast<int>(m) : 2;
        for (int i = 0; i < samples; ++i) {
            const long long b = every ? i : static_cast<long long>(random() % static_cast<unsigned long long>(m));
            for (long long c : {0LL, 1LL + static_cast<long long>(random() % static_cast<unsigned long long>(m - 1))}) {
                if (c >= m) continue;
                CheckAgainstPoints(b, c, m, 4, every ? (m <= 13 ? 13 : 8) : 0, 3);
                if (HasFailure()) return;
            }
        }
    }
}

// The count of any vector that holds the points in one family, skewed ones
// and ones with zero entries among them, on the lattice route alone (every
// plane decided) against the distinct values h·p over every point: powers of
// two (their odd states in two classes mod 4 for C = 0), primes and
// composite moduli with multipliers that share their factors.
TEST(PlanesOfPointsTest, AnyFamilyAgainstItsPoints) {
    std::mt19937_64 random(47);
    const long long moduli[] = {16, 64, 256, 1024, 97, 251, 1021, 360, 1000, 2310};
    for (long long m : moduli) {
        for (int round = 0; round < 30; ++round) {
            const unsigned t = 2 + static_cast<unsigned>(random() % 4);
            const bool power = (m & (m - 1)) == 0;
            long long b = static_cast<long long>(random() % static_cast<unsigned long long>(m));
            long long c = round % 3 == 0 ? 0 : static_cast<long long>(random() % static_cast<unsigned long long>(m));
            const bool quarter = power && m >= 8 && c == 0 && round % 2 == 0;
            if (quarter) b |= 1;
            const long long family = quarter ? m / 2 : m;  // h·v = 0 mod this
            std::vector<long long> v(t);
            v[0] = 1;
            for (unsigned i = 1; i < t; ++i) v[i] = v[i - 1] * b % m;
            std::vector<long long> h(t, 0);
            long long sum = 0;
            for (unsigned i = 1; i < t; ++i) {
                const long long reach = round % 4 == 0 ? 40 : 6;
                h[i] = random() % 3 == 0 ? 0 : static_cast<long long>(random() % (2 * reach + 1)) - reach;
                sum += h[i] * v[i];
            }
            h[0] = Mod(-sum, family);
            if (random() % 2 == 0) h[0] -= family;
            if (std::all_of(h.begin(), h.end(), [](long long e) { return e == 0; })) continue;
            const auto points = ActualPoints(b, c, m, t, quarter);
            std::vector<std::vector<long long>> classes;
            lcg::PlanePoints described{Natural(static_cast<u128>(m)), {}, {}};
            for (unsigned i = 0; i < t; ++i)
                described.step.push_back(Natural(static_cast<u128>(Mod((quarter ? 4 : 1) * v[i], m))));
            for (std::size_t k : quarter ? std::vector<std::size_t>{0, 1} : std::vector<std::size_t>{0}) {
                std::vector<Natural> anchor;
                for (long long e : points[k]) anchor.push_back(Natural(static_cast<u128>(e)));
                described.anchors.push_back(std::move(anchor));
            }
            lcg::LatticeVector vector;
            for (long long e : h) vector.push_back(lcg::SignedInteger{e < 0, Natural(static_cast<u128>(e < 0 ? -e : e))});
            SCOPED_TRACE("B = " + std::to_string(b) + ", C = " + std::to_string(c) + ", M = " + std::to_string(m) +
                         ", h = " + Text(h) + (quarter ? ", odd states" : ""));
            const long long brute = FamilyCount(h, points, m);
            ASSERT_NE(brute, -1);
            EXPECT_EQ(lcg::OccupiedPlaneCountOnTheLattice(vector, described), Natural(static_cast<u128>(brute)));
            // The fastest route leaves planes it cannot decide cheaply
            // counted as meeting the box: never fewer than the points hold.
            EXPECT_GE(lcg::OccupiedPlaneCount(vector, described), Natural(static_cast<u128>(brute)));
            EXPECT_LE(lcg::OccupiedPlaneLowerBound(vector, described, Natural(1)), Natural(static_cast<u128>(brute)));
            if (HasFailure()) return;
        }
    }
}

// Generators whose extreme planes meet the box of the points but hold no
// point: the count is that of the planes that hold one.
struct CornerCase {
    const char* name;
    long long b, c, m;
    unsigned t;
    long long planes;  // by brute force over every point and every family in a box
};

void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }

class CornerPlanes : public testing::TestWithParam<CornerCase> {};

TEST_P(CornerPlanes, CountsOnlyPlanesThatHoldPoints) {
    const CornerCase& k = GetParam();
    const lcg::Generator g{Natural(static_cast<u128>(k.b)), Natural(static_cast<u128>(k.c)),
                           Natural(static_cast<u128>(k.m))};
    const lcg::LatticeSection section = lcg::ExamineLattice(g, k.t);
    EXPECT_EQ(section.dimensions.back().planes->count, Natural(static_cast<u128>(k.planes)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CornerPlanes,
    testing::Values(CornerCase{"b7_m8_odd_states_one_line", 7, 0, 8, 2, 1},
                    CornerCase{"b15_m16_odd_states_one_line", 15, 0, 16, 2, 1},
                    CornerCase{"b5_c1_m8_pairs", 5, 1, 8, 2, 3},
                    CornerCase{"b5_m16_pairs", 5, 0, 16, 2, 3},
                    CornerCase{"b5_c1_m13_pairs", 5, 1, 13, 2, 4},
                    CornerCase{"b5_c1_m11_triples", 5, 1, 11, 3, 2},
                    CornerCase{"b3_c1_m16_triples", 3, 1, 16, 3, 2}),
    [](const testing::TestParamInfo<CornerCase>& info) { return std::string(info.param.name); });

// The published cases: RANDU's pairs need 32770 lines of one family (the
// shortest vector of M/4 gives two interleaved families of 16385), its
// triples the famous 15 planes, of a vector of the lattice of M itself.
TEST(PlanesOfPointsTest, RanduAndTheQuarterLattice) {
    const lcg::Generator randu{Natural(65539), Natural(0), Natural(1) << 31};
    const lcg::LatticeSection section = lcg::ExamineLattice(randu, 3);
    EXPECT_EQ(section.dimensions[0].planes->count, Natural(32770));
    EXPECT_EQ(section.dimensions[1].planes->count, Natural(15));
    const lcg::Generator small{Natural(423), Natural(0), Natural(1024)};
    const lcg::LatticeSection second = lcg::ExamineLattice(small, 2);
    EXPECT_EQ(second.dimensions[0].planes->count, Natural(24));
}

}  // namespace
