// Positions in a panel from exact integers.
#include "lcg/plane/plot_geometry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace lcg {
namespace {

long double Real(const Natural& n) { return WideInteger::FromNatural(n).ToLongDouble(); }

long double Length(const WideInteger (&v)[3]) {
    long double sum = 0;
    for (const WideInteger& entry : v) sum += entry.ToLongDouble() * entry.ToLongDouble();
    return std::sqrt(sum);
}

// The least value of v·p over p in [0, 1]^3, and the range of it.
void Range(const WideInteger (&v)[3], long double& low, long double& extent) {
    // Each coordinate of p ranges over [0, 1] independently, so the least v·p adds up the negative
    // entries and the range adds up the absolute values: v = (3, -2, 1) gives low -2 and extent 6,
    // so v·p runs from -2 to 4.
    low = 0;
    extent = 0;
    for (const WideInteger& entry : v) {
        const long double value = entry.ToLongDouble();
        if (value < 0) low += value;
        extent += std::fabs(value);
    }
}

}  // namespace

long double PanelFraction(u128 value, u128 origin, const Natural& width) {
    // The difference is taken in u128 before conversion, so a large value near its origin loses no
    // digits: value 5, origin 3, width 4 gives 2.5 / 4 = 0.625.
    return (static_cast<long double>(value - origin) + 0.5L) / Real(width);
}

PlaneView::PlaneView(const LatticeVector& h, const Natural& m) : mReal_(Real(m)) {
    if (h.size() != 3) throw std::invalid_argument("PlaneView: h has three entries");
    for (int i = 0; i < 3; ++i) h_[i] = WideInteger::FromSigned(h[static_cast<std::size_t>(i)]);
    int axis = 0;
    // The axis is the entry of h with the least magnitude, the lower index on ties; h can be
    // parallel to that axis only when it is zero, so e_ is zero only when h is.
    for (int i = 1; i < 3; ++i)
        if (h[static_cast<std::size_t>(i)].magnitude < h[static_cast<std::size_t>(axis)].magnitude) axis = i;
    const WideInteger zero;
    switch (axis) {  // h × (unit vector of the axis)
        case 0: e_[0] = zero, e_[1] = h_[2], e_[2] = -h_[1]; break;
        case 1: e_[0] = -h_[2], e_[1] = zero, e_[2] = h_[0]; break;
        default: e_[0] = h_[1], e_[1] = -h_[0], e_[2] = zero; break;
    }
    hLength_ = Length(h_);
    eLength_ = Length(e_);
    // Both lengths vanish only for an all-zero h.
    if (hLength_ == 0 || eLength_ == 0) throw std::invalid_argument("PlaneView: h is zero");
    long double hExtent = 0, eExtent = 0;
    Range(h_, hLow_, hExtent);
    Range(e_, eLow_, eExtent);
    // Range measures h·p and e·p in units of p; dividing by the lengths turns them into distances
    // along unit directions.
    alongExtent_ = hExtent / hLength_;
    acrossExtent_ = eExtent / eLength_;
}

PlaneView::Point PlaneView::Project(u128 x, u128 y, u128 z) const {
    const WideInteger p[3] = {WideInteger::FromU128(x), WideInteger::FromU128(y), WideInteger::FromU128(z)};
    // 2·h·(p + 1/2) = 2·h·p + h·(1, 1, 1), exactly.
    const WideInteger hp = h_[0] * p[0] + h_[1] * p[1] + h_[2] * p[2];
    const WideInteger ep = e_[0] * p[0] + e_[1] * p[1] + e_[2] * p[2];
    const WideInteger hCentre = hp + hp + h_[0] + h_[1] + h_[2];
    const WideInteger eCentre = ep + ep + e_[0] + e_[1] + e_[2];
    // Dividing by 2M turns the doubled integers into h·(p + 1/2)/M; subtracting the cube's least
    // value and dividing by the length puts each coordinate between 0 and its extent.
    return {(eCentre.ToLongDouble() / (2 * mReal_) - eLow_) / eLength_,
            (hCentre.ToLongDouble() / (2 * mReal_) - hLow_) / hLength_};
}

PanelLines LinesInPanel(const WideInteger& s1, const WideInteger& s2, const WideInteger& r, const WideInteger& g,
                        const Natural& x, const Natural& y, const Natural& w, std::size_t maxLines) {
    const WideInteger X = WideInteger::FromNatural(x), Y = WideInteger::FromNatural(y), W = WideInteger::FromNatural(w);
    // The panel reaches half a value past the values' centres on each side:
    // s at the corners (X - 1, Y - 1) and (X + W, Y + W) bound the lines.
    const WideInteger one = WideInteger::FromU128(1);
    const WideInteger base = s1 * X + s2 * Y;  // s at (X, Y)
    // outer is s at (X - 1, Y - 1); the corners lie W + 1 apart in each coordinate, and as s is
    // linear its least and greatest values over the panel are among them.
    const WideInteger outer = base - s1 - s2;
    const WideInteger span = W + one;
    const WideInteger corners[4] = {outer, outer + s1 * span, outer + s2 * span, outer + s1 * span + s2 * span};
    const WideInteger low = *std::min_element(std::begin(corners), std::end(corners));
    const WideInteger high = *std::max_element(std::begin(corners), std::end(corners));
    // Indices k with r + k·g in [low, high]: low 3, high 20, r 1, g 5 give first 1 and last 3, the
    // lines at 6, 11 and 16.
    const WideInteger first = CeilDivide(low - r, g);
    const WideInteger last = FloorDivide(high - r, g);
    PanelLines lines;
    lines.count = last < first ? WideInteger{} : last - first + one;
    // Past the limit only the count is returned, with no segments or offsets.
    if (lines.count > WideInteger::FromU128(maxLines)) return lines;
    // s1·u + s2·v = d in panel coordinates, scaled by |s1| + |s2|.
    const long double a0 = s1.ToLongDouble(), b0 = s2.ToLongDouble();
    // Dividing by |s1| + |s2| keeps a and b within [-1, 1], whatever the sizes of s1 and s2.
    const long double norm = std::fabs(a0) + std::fabs(b0);
    const long double a = a0 / norm, b = b0 / norm, wReal = W.ToLongDouble();
    for (WideInteger k = first; k <= last; k += one) {
        // s·(X + u·W - 1/2, Y + v·W - 1/2) = r + k·g.
        const WideInteger twice = r + k * g - base;
        // The equation holds half-units, so it is doubled: 2W·(s1·u + s2·v) = 2·(r + k·g - base) +
        // s1 + s2, then divided by 2W and by norm to give a·u + b·v = d.
        const long double d = (twice + twice + s1 + s2).ToLongDouble() / (2 * wReal) / norm;
        std::vector<std::pair<long double, long double>> ends;
        auto keep = [&](long double u, long double v) {
            // The slack lets ends that rounding puts just outside an edge survive; they are then
            // clamped back onto it.
            constexpr long double kSlack = 1e-12L;
            if (u < -kSlack || u > 1 + kSlack || v < -kSlack || v > 1 + kSlack) return;
            ends.emplace_back(std::clamp(u, 0.0L, 1.0L), std::clamp(v, 0.0L, 1.0L));
        };
        // The line meets the edges u = 0 and u = 1 only if b is nonzero, and v = 0 and v = 1 only
        // if a is nonzero; a line through a corner is kept twice there.
        if (b != 0) {
            keep(0, d / b);
            keep(1, (d - a) / b);
        }
        if (a != 0) {
            keep(d / a, 0);
            keep((d - b) / a, 1);
        }
        if (ends.size() < 2) continue;
        // Points of one straight line sort monotonically along it, so the first and last are its
        // two ends and any duplicates lie between.
        std::sort(ends.begin(), ends.end());
        // A line that only touches a corner is no stroke across the panel.
        constexpr long double kShortest = 1e-9L;
        if (std::hypot(ends.back().first - ends.front().first, ends.back().second - ends.front().second) < kShortest)
            continue;
        lines.segments.push_back({ends.front().first, ends.front().second, ends.back().first, ends.back().second});
        // offsets stays parallel to segments, one k for each stroke kept.
        lines.offsets.push_back(k);
    }
    return lines;
}

}  // namespace lcg
