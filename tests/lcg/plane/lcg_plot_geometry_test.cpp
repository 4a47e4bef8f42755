// The geometry of the pictures: exact division of wide integers, the lines
// that hold a window's pairs, and triples seen along their planes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "lcg/arithmetic/wide_integer.h"
#include "lcg/period/modulus.h"
#include "lcg/plane/plane_lattice.h"
#include "lcg/plane/plot_geometry.h"

namespace {

using lcg::i128;
using lcg::Natural;
using lcg::u128;
using lcg::WideInteger;

// Tests the arithmetic and geometry behind the plots in three steps: WideInteger floor and ceiling
// division are compared with native i128 results, LinesInPanel's segments must cover every graph
// pair of a panel, and PlaneView must project RANDU triples onto evenly spaced levels. Floor is
// the native reference. It takes C++'s truncating quotient and subtracts 1 when the remainder is
// nonzero and the signs differ: for -7 / 2, the quotient is -3 with remainder -1, so the floor is
// -4.
i128 Floor(i128 n, i128 d) {
    const i128 q = n / d;
    return (n % d != 0 && ((n < 0) != (d < 0))) ? q - 1 : q;
}

TEST(WideIntegerTest, FloorAndCeilingAgreeWithWordArithmetic) {
    // The values cross 64 bits and reach 2^126, and they include negatives, so every sign pairing
    // and carry across words is exercised.
    const i128 values[] = {0, 1, -1, 2, -2, 7, -7, 100, -100, (i128{1} << 100) + 3, -((i128{1} << 100) + 3),
                           (i128{1} << 126) - 1, -(i128{1} << 126)};
    for (i128 n : values)
        for (i128 d : values) {
            if (d == 0) continue;
            const i128 floor = Floor(n, d);
            // The ceiling is taken as -floor(-n / d): for 7 / 2 that gives -floor(-3.5) = 4.
            const i128 ceil = -Floor(-n, d);
            EXPECT_EQ(lcg::FloorDivide(WideInteger::FromI128(n), WideInteger::FromI128(d)), WideInteger::FromI128(floor));
            EXPECT_EQ(lcg::CeilDivide(WideInteger::FromI128(n), WideInteger::FromI128(d)), WideInteger::FromI128(ceil));
        }
}

// Quotients far beyond 64 bits: q·d <= n < (q + 1)·d.
TEST(WideIntegerTest, WideQuotientsAreExact) {
    const WideInteger n = WideInteger::FromNatural(Natural::PowerOfTwo(255) - Natural(12345));
    // The dividend is about 2^295, beyond what i128 can check, so the test checks the quotient by
    // its bounds instead.
    const WideInteger big = n * WideInteger::FromU128(u128{1} << 40) + WideInteger::FromU128(77);  // about 2^295
    for (const WideInteger& d : {WideInteger::FromU128(3), WideInteger::FromU128((u128{1} << 127) + 5),
                                 WideInteger::FromNatural(Natural::PowerOfTwo(200) + Natural(1)), -WideInteger::FromU128(10)}) {
        for (const WideInteger& dividend : {n, big, -big}) {
            const WideInteger q = lcg::FloorDivide(dividend, d);
            const WideInteger low = q * d, high = (q + WideInteger::FromU128(1)) * d;
            // With a negative divisor, multiplying by d flips the order, so q·d >= n > (q + 1)·d.
            if (d.IsNegative()) {
                EXPECT_TRUE(low >= dividend && dividend > high);
            } else {
                EXPECT_TRUE(low <= dividend && dividend < high);
            }
        }
    }
}

struct LineCase {
    const char* name;
    // The generator b, c and m, the panel's lower corner x, y and its side w.
    unsigned b, c, m, x, y, w;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

const LineCase kLineCases[] = {
    {"whole_bad", 5, 1, 1024, 0, 0, 1024},   {"window_bad", 5, 1, 1024, 100, 200, 300},
    {"identity", 1, 3, 97, 0, 0, 97},        {"constant", 0, 7, 64, 0, 0, 64},
    {"randu_like", 65539 % 65536, 0, 65536, 1000, 3000, 2000},
    {"minstd_zoom", 16807, 0, 2147483647, 100000, 500000000, 3000000},
};

class LinesTest : public testing::TestWithParam<LineCase> {};

// Every pair of the graph inside the panel lies on one of the segments.
TEST_P(LinesTest, EveryPairInThePanelIsOnADrawnLine) {
    const LineCase& c = GetParam();
    // The reduced plane lattice for multiplier b mod m supplies the two short vectors that the
    // segments are built from.
    const lcg::PlaneLattice plane = lcg::ReducePlaneLattice(Natural(c.b % c.m), Natural(c.m));
    const WideInteger s1 = WideInteger::FromSigned(plane.shortest[0]), s2 = WideInteger::FromSigned(plane.shortest[1]);
    const WideInteger m = WideInteger::FromU128(c.m);
    // r = s2·c mod m. It is reduced by floor division, so a negative s2 still lands in [0, m).
    WideInteger r = s2 * WideInteger::FromU128(c.c % c.m);
    r = r - lcg::FloorDivide(r, m) * m;
    const lcg::PanelLines lines = lcg::LinesInPanel(s1, s2, r, m, c.x, c.y, c.w, 1000);
    ASSERT_FALSE(lines.segments.empty());
    // count may exceed the number of segments returned, but never falls below it.
    ASSERT_LE(WideInteger::FromU128(lines.segments.size()), lines.count);
    std::size_t checked = 0;
    // x stops at m as well as at the panel's edge, so panels that reach past m - 1 are cut off.
    for (unsigned long x = c.x; x < c.m && x < static_cast<unsigned long>(c.x) + c.w; ++x) {
        const unsigned long y = (static_cast<unsigned long>(c.b % c.m) * x + c.c) % c.m;
        if (y < c.y || y >= static_cast<unsigned long>(c.y) + c.w) continue;
        const long double u = lcg::PanelFraction(x, c.x, Natural(c.w)), v = lcg::PanelFraction(y, c.y, Natural(c.w));
        bool onOne = false;
        for (const lcg::Segment& s : lines.segments) {
            const long double du = s.u1 - s.u0, dv = s.v1 - s.v0;
            // cross over the segment's length is the point's distance from the line. along is its
            // position on the segment, and it must lie in [0, 1] so the point sits on the drawn
            // part and not on its extension.
            const long double cross = (u - s.u0) * dv - (v - s.v0) * du;
            const long double along = ((u - s.u0) * du + (v - s.v0) * dv) / (du * du + dv * dv);
            onOne = onOne || (std::fabs(cross) / std::sqrt(du * du + dv * dv) < 1e-9L && along > -1e-9L && along < 1 + 1e-9L);
        }
        ASSERT_TRUE(onOne) << x << " " << y;
        ++checked;
    }
    // At least one pair must have fallen in the panel, so the test cannot pass vacuously.
    EXPECT_GT(checked, 0u);
}

INSTANTIATE_TEST_SUITE_P(Geometry, LinesTest, testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// RANDU's triples seen along h = (9, -6, 1) fall on 15 values of `along`,
// 1/|h| apart, all inside the view's extents.
TEST(PlaneViewTest, RanduTriplesFallOnFifteenLevels) {
    // For RANDU, 65539^2 = 6·65539 - 9 mod 2^31, so 9x - 6y + z is a multiple of 2^31 and each
    // triple lies on a plane normal to h, where |h|^2 = 81 + 36 + 1 = 118.
    const lcg::LatticeVector h = {lcg::SignedInteger::FromI128(9), lcg::SignedInteger::FromI128(-6),
                                  lcg::SignedInteger::FromI128(1)};
    const Natural m = Natural::PowerOfTwo(31);
    const lcg::PlaneView view(h, m);
    std::set<long long> levels;
    u128 x = 1;
    auto next = [](u128 v) { return (v * 65539) % (u128{1} << 31); };
    for (int n = 0; n < 5000; ++n) {
        const u128 y = next(x), z = next(y);
        const lcg::PlaneView::Point p = view.Project(x, y, z);
        ASSERT_GE(p.along, 0);
        ASSERT_LE(p.along, view.AlongExtent());
        ASSERT_GE(p.across, 0);
        ASSERT_LE(p.across, view.AcrossExtent());
        const long double level = p.along * std::sqrt(118.0L);  // in units of the planes' distance
        ASSERT_NEAR(static_cast<double>(level - std::round(level)), 0.0, 1e-6) << level;  // offset 8·(1/2) = 2 planes
        levels.insert(std::llround(level));
        x = next(x);
    }
    // 5000 triples from a single seed are enough to land on all 15 planes.
    EXPECT_EQ(levels.size(), 15u);
}

}  // namespace
