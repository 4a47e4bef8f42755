// The fewest planes of a generator against its actual points: the family
// reported holds every point, its count is that of its planes that meet the
// points' box, and no family holds all points on fewer such planes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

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

// For a family h that holds every point (one residue r of h·p mod m), the
// planes h·p = r + k·m that meet the box [0, m-1]^t, counted by walking k
// over every plane from below the least to above the greatest h·q over the
// box's corners; -1 when the points take more than one residue.
long long FamilyCount(const std::vector<long long>& h, const std::vector<std::vector<long long>>& points, long long m) {
    const long long r = Mod(Dot(h, points.front()), m);
    for (const auto& p : points)
        if (Mod(Dot(h, p), m) != r) return -1;
    long long low = 0, high = 0;
    for (long long e : h) (e < 0 ? low : high) += e * (m - 1);
    long long count = 0;
    for (long long k = low / m - 2; k <= high / m + 2; ++k)
        if (r + k * m >= low && r + k * m <= high) ++count;
    return count;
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

struct PowerCase {
    unsigned exponentLow, exponentHigh;  // M = 2^e
    unsigned t;
    long long box;                       // brute-force minimum over [-box, box]^t; 0: none
};

// Every odd B of M = 2^e, C = 0 and C != 0: the reported family holds
// every actual point, its count is that of its planes over the box, the
// points occupy no more planes than that, and for the smaller moduli no
// family in a box does better.
TEST(PlanesOfPointsTest, EveryOddMultiplierOfPowersOfTwo) {
    const PowerCase cases[] = {{1, 6, 2, 64}, {7, 12, 2, 0}, {1, 5, 3, 8}, {6, 8, 3, 0}, {1, 4, 4, 4}, {5, 7, 4, 0}};
    long long largestGap = 0;
    for (const PowerCase& pc : cases) {
        for (unsigned e = pc.exponentLow; e <= pc.exponentHigh; ++e) {
            const long long m = 1LL << e;
            for (long long b = 1; b < m; b += 2) {
                for (long long c : {0LL, 1LL, m / 2 + 1, m - 1}) {
                    if (c >= m || (c == 0 && m == 1)) continue;
                    const lcg::Generator g{Natural(static_cast<u128>(b)), Natural(static_cast<u128>(c)),
                                           Natural(static_cast<u128>(m))};
                    const lcg::LatticeSection section = lcg::ExamineLattice(g, pc.t);
                    const lcg::DimensionResult& d = section.dimensions.back();
                    const bool odd = !(section.modulus == g.m);
                    const auto points = ActualPoints(b, c, m, pc.t, odd);
                    const std::vector<long long> h = AsLongs(d.planes->vector);
                    SCOPED_TRACE("B = " + std::to_string(b) + ", C = " + std::to_string(c) + ", M = " +
                                 std::to_string(m) + ", t = " + std::to_string(pc.t) + ", h = " + Text(h));
                    const long long count = FamilyCount(h, points, m);
                    ASSERT_NE(count, -1) << "the family misses points";
                    EXPECT_EQ(d.planes->count, Natural(static_cast<u128>(count)));
                    std::set<long long> occupied;
                    for (const auto& p : points) occupied.insert(Dot(h, p));
                    EXPECT_LE(static_cast<long long>(occupied.size()), count);
                    largestGap = std::max(largestGap, count - static_cast<long long>(occupied.size()));
                    if (pc.box == 0) continue;
                    const long long k = std::min(pc.box, m);
                    std::vector<long long> v(pc.t, -k);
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
                    EXPECT_EQ(d.planes->count, Natural(static_cast<u128>(best)));
                }
            }
        }
    }
    // A plane at a corner of the box may hold no point: at most the two
    // extreme ones.
    EXPECT_LE(largestGap, 2);
}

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
