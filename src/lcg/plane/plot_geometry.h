// The geometry of the pictures of a generator: where its pairs and triples
// fall in a panel, and the lines that hold the pairs.
//
// Every position is computed from exact integers: a difference or a dot
// product of values up to 2^128 is formed exactly (wide_integer.h) and
// only then divided by the panel's width in long double, whose 64-bit
// mantissa keeps the position to about 2^-63 of the panel, far inside one
// point. A panel of width W shows W values each way, each a cell of width
// 1/W; a value is drawn at the centre of its cell, so that the few values
// of a small M stand apart from the panel's edges.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/arithmetic/signed_integer.h"
#include "lcg/arithmetic/wide_integer.h"

namespace lcg {

// (value - origin + 1/2) / width; value >= origin, width >= 1.
long double PanelFraction(u128 value, u128 origin, const Natural& width);

// The triples (x + 1/2, y + 1/2, z + 1/2) / M of [0, 1)^3 seen along a dual vector h: `along`
// is the distance along h / |h|, so the planes h·p = k are lines of
// constant `along`, 1/|h| apart; `across` is the distance along one
// direction orthogonal to h. Both are shifted to start at 0 over the cube.
class PlaneView {
public:
    // h has three entries, not all zero; 1 <= m <= 2^128.
    PlaneView(const LatticeVector& h, const Natural& m);

    struct Point {
        long double across;
        long double along;
    };
    Point Project(u128 x, u128 y, u128 z) const;  // values below m

    // The ranges of `across` and `along` over the cube.
    long double AcrossExtent() const { return acrossExtent_; }
    long double AlongExtent() const { return alongExtent_; }

private:
    WideInteger h_[3];
    WideInteger e_[3];  // h × (the axis h leans on least): orthogonal to h
    long double mReal_;
    long double hLength_, eLength_;
    long double hLow_, eLow_;  // the least h·p and e·p over the cube, in units of M
    long double alongExtent_, acrossExtent_;
};

// A segment in panel coordinates: u to the right, v upwards, both 0 to 1.
struct Segment {
    long double u0, v0, u1, v1;
};

// The lines s1·x + s2·y = r (mod g) that cross the panel of the values
// [X, X + W)^2, cut to it: the lines that hold pairs whose values of
// s·(x, y) are all r mod g. g >= 1, W >= 1, s not zero.
struct PanelLines {
    WideInteger count;              // lines near the panel: those across it, or one or two more
    std::vector<Segment> segments;  // those across it, when count <= the limit asked for; none that only
                                    // touches a corner
    std::vector<WideInteger> offsets;  // k of each segment: its line is s1·x + s2·y = r + k·g
};
PanelLines LinesInPanel(const WideInteger& s1, const WideInteger& s2, const WideInteger& r, const WideInteger& g,
                        const Natural& x, const Natural& y, const Natural& w, std::size_t maxLines);

}  // namespace lcg
