// The window's pairs, row by row over a basis reduced for its shape.
#include "lcg/plane/window_pairs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "lcg/arithmetic/wide_integer.h"
#include "lcg/plane/plane_lattice.h"

namespace lcg {
namespace {

using Vector = std::array<WideInteger, 2>;

// Gauss's reduction takes a step or two per bit of M; far more than it
// ever needs.
constexpr int kMaxReductionSteps = 4096;

// The metric in which the window is the unit square.
struct Shape {
    long double width;
    long double height;

    long double Dot(const Vector& u, const Vector& v) const {
        return (u[0].ToLongDouble() / width) * (v[0].ToLongDouble() / width) +
               (u[1].ToLongDouble() / height) * (v[1].ToLongDouble() / height);
    }
    long double Norm(const Vector& v) const { return Dot(v, v); }
};

WideInteger Cross(const Vector& u, const Vector& v) { return u[0] * v[1] - u[1] * v[0]; }

// Gauss's reduction in the window's metric: the basis stays a basis of the
// same lattice whatever the rounding, which only decides how short it gets.
void ReduceForShape(Vector& b1, Vector& b2, const Shape& shape) {
    if (shape.Norm(b2) < shape.Norm(b1)) std::swap(b1, b2);
    for (int step = 0; step < kMaxReductionSteps; ++step) {
        const long double q = std::nearbyint(shape.Dot(b1, b2) / shape.Norm(b1));
        if (q != 0) {
            const WideInteger multiple = WideInteger::FromLongDouble(q);
            b2[0] -= multiple * b1[0];
            b2[1] -= multiple * b1[1];
        }
        if (shape.Norm(b2) < shape.Norm(b1)) {
            std::swap(b1, b2);
        } else if (q == 0) {
            return;
        }
    }
}

// The a with 0 <= r + a·step <= last, as [low, high]; false when there is
// none.
bool StepRange(const WideInteger& r, const WideInteger& step, const WideInteger& last, WideInteger& low,
               WideInteger& high, bool& bounded) {
    const WideInteger zero;
    if (step.IsZero()) return r >= zero && r <= last;
    WideInteger from, to;
    if (step.IsNegative()) {
        from = CeilDivide(last - r, step);
        to = FloorDivide(-r, step);
    } else {
        from = CeilDivide(-r, step);
        to = FloorDivide(last - r, step);
    }
    if (!bounded || from > low) low = from;
    if (!bounded || to < high) high = to;
    bounded = true;
    return low <= high;
}

// After the limit: the pairs of the rows after `row`, counted without
// listing them when they are at most kCountedRows rows. Past that the
// window spans so many rows of the lattice that its points spread evenly
// over it, and the area W^2/M is the estimate.
void CountTheRest(WindowPairs& result, WideInteger total, WideInteger row, const WideInteger& lastRow, Vector r,
                  const Vector& b1, const Vector& b2, const WideInteger& lastX, const WideInteger& lastY) {
    constexpr std::uint64_t kCountedRows = 1u << 16;
    const WideInteger one = WideInteger::FromU128(1);
    if (lastRow - row > WideInteger::FromU128(kCountedRows)) {
        result.estimate = std::max(result.area, total.ToLongDouble());
        return;
    }
    for (row += one, r[0] += b2[0], r[1] += b2[1]; row <= lastRow; row += one, r[0] += b2[0], r[1] += b2[1]) {
        WideInteger low, high;
        bool bounded = false;
        if (!StepRange(r[0], b1[0], lastX, low, high, bounded)) continue;
        if (!StepRange(r[1], b1[1], lastY, low, high, bounded)) continue;
        total += high - low + one;
    }
    result.total = total.Magnitude();
    result.counted = true;
    result.estimate = total.ToLongDouble();
}

}  // namespace

WindowPairs ListWindowPairs(const WindowRequest& request, std::size_t limit) {
    const Natural& m = request.m;
    if (m.IsZero() || request.x >= m || request.y >= m || request.width.IsZero() || request.width > m)
        throw std::invalid_argument("ListWindowPairs: the window is not inside 0 .. M - 1");
    const Natural b = request.b % m;
    const Natural c = request.c % m;
    // The window cut to [0, M)^2: x in [X, X + wx), y in [Y, Y + wy).
    const Natural wx = std::min(request.width, m - request.x);
    const Natural wy = std::min(request.width, m - request.y);
    const Natural fx = (b * request.x + c) % m;

    WindowPairs result;
    const long double mReal = WideInteger::FromNatural(m).ToLongDouble();
    const long double wxReal = WideInteger::FromNatural(wx).ToLongDouble();
    const long double wyReal = WideInteger::FromNatural(wy).ToLongDouble();
    result.area = wxReal / mReal * wyReal;

    const auto basis = PairLatticeBasis(b, m);
    Vector b1{WideInteger::FromSigned(basis[0][0]), WideInteger::FromSigned(basis[0][1])};
    Vector b2{WideInteger::FromSigned(basis[1][0]), WideInteger::FromSigned(basis[1][1])};
    ReduceForShape(b1, b2, Shape{wxReal, wyReal});
    const WideInteger det = WideInteger::FromNatural(m);
    WideInteger cross = Cross(b1, b2);
    if (cross.IsNegative()) {
        b2 = {-b2[0], -b2[1]};
        cross = -cross;
    }
    if (!(cross == det)) throw std::logic_error("ListWindowPairs: the basis does not span the lattice");

    // In window coordinates (x - X, y - Y) the pairs are q0 + a·b1 + c·b2,
    // with q0 = (0, f(X) - Y); the row of a point p is cross(b1, p - q0) / M.
    const Vector q0{WideInteger{}, WideInteger::FromNatural(fx) - WideInteger::FromNatural(request.y)};
    const WideInteger lastX = WideInteger::FromNatural(wx) - WideInteger::FromU128(1);
    const WideInteger lastY = WideInteger::FromNatural(wy) - WideInteger::FromU128(1);
    WideInteger lowest, highest;
    bool first = true;
    for (const Vector& corner : {Vector{WideInteger{}, WideInteger{}}, Vector{lastX, WideInteger{}},
                                 Vector{WideInteger{}, lastY}, Vector{lastX, lastY}}) {
        const WideInteger value = Cross(b1, Vector{corner[0] - q0[0], corner[1] - q0[1]});
        if (first || value < lowest) lowest = value;
        if (first || value > highest) highest = value;
        first = false;
    }
    const WideInteger firstRow = CeilDivide(lowest, det);
    const WideInteger lastRow = FloorDivide(highest, det);

    const u128 originX = request.x.Low();
    const u128 originY = request.y.Low();
    const u128 stepX = b1[0].LowU128();  // two's complement: adding it subtracts a negative step
    const u128 stepY = b1[1].LowU128();
    const WideInteger one = WideInteger::FromU128(1);
    Vector r{q0[0] + firstRow * b2[0], q0[1] + firstRow * b2[1]};
    // About area points; a few more for the rows' ends.
    result.points.reserve(static_cast<std::size_t>(std::min<long double>(result.area * 1.01L + 64, limit + 1.0L)));
    std::size_t found = 0;
    for (WideInteger row = firstRow; row <= lastRow; row += one, r[0] += b2[0], r[1] += b2[1]) {
        WideInteger low, high;
        bool bounded = false;
        if (!StepRange(r[0], b1[0], lastX, low, high, bounded)) continue;
        if (!StepRange(r[1], b1[1], lastY, low, high, bounded)) continue;
        const WideInteger count = high - low + one;
        if (count > WideInteger::FromU128(limit - found)) {
            result.tooMany = true;
            result.points.clear();
            result.points.shrink_to_fit();
            CountTheRest(result, WideInteger::FromU128(found) + count, row, lastRow, r, b1, b2, lastX, lastY);
            return result;
        }
        found += static_cast<std::size_t>(count.LowU128());
        u128 x = (r[0] + low * b1[0]).LowU128();
        u128 y = (r[1] + low * b1[1]).LowU128();
        for (u128 k = count.LowU128(); k > 0; --k) {
            result.points.push_back({originX + x, originY + y});
            x += stepX;
            y += stepY;
        }
    }
    std::sort(result.points.begin(), result.points.end(),
              [](const GraphPoint& p, const GraphPoint& q) { return p.x < q.x; });
    return result;
}

}  // namespace lcg
