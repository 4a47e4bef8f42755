// The points of a generator's graph inside a square window, exactly.
//
// The graph of f(x) = (B·x + C) mod M is the set of pairs (x, f(x)) for
// x = 0 .. M - 1. It is the lattice {(x, y) : y = B·x (mod M)} shifted by
// (0, C), cut to [0, M)^2; the lattice has determinant M and a reduced
// basis (plane_lattice.h). A window is X <= x < X + W, Y <= y < Y + W,
// cut to [0, M)^2 where it reaches past M - 1.
//
// The pairs are listed row by row along the shorter vector of a basis that
// is reduced for the window's own shape (a rectangle once cut), so that
// rows without points are few: the work grows with the points found plus
// the square root of their number, whatever the size of M or of the
// window. Every value is exact; the long double arithmetic only chooses
// the basis, and a less well chosen basis costs time, never a point.
#pragma once

#include <cstddef>
#include <vector>

#include "lcg/arithmetic/natural.h"

namespace lcg {

struct WindowRequest {
    Natural b;       // taken mod m
    Natural c;       // taken mod m
    Natural m;       // 1 <= m <= 2^128
    Natural x;       // 0 <= x < m
    Natural y;       // 0 <= y < m
    Natural width;   // 1 <= width <= m
};

struct GraphPoint {
    u128 x;
    u128 y;  // f(x)
    friend bool operator==(const GraphPoint&, const GraphPoint&) = default;
};

struct WindowPairs {
    std::vector<GraphPoint> points;  // sorted by x; empty when `tooMany`
    bool tooMany = false;            // more than the limit
    long double area = 0;            // width_x · width_y / M once cut: about the count
    // When tooMany: the count, exact when `counted` (the rows after the limit
    // are counted without listing when they are at most 2^16), else
    // `estimate`, the area: so many rows spread the points evenly.
    bool counted = false;
    Natural total;
    long double estimate = 0;
};

// The pairs inside the window, sorted by x, or tooMany when there are more
// than `limit` of them (found by listing them up to limit + 1).
WindowPairs ListWindowPairs(const WindowRequest& request, std::size_t limit);

}  // namespace lcg
