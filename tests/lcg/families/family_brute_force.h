// Brute force over the states of small generators: the oracles of the
// families' tests. Nothing here uses the library's algebra; a point set is
// listed state by state, and the shortest dual vector is the shortest s
// with s·x = 0 (mod m) for every listed point x, found by enumerating
// every s of a growing radius.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace familybrute {

using Point = std::vector<std::int64_t>;

// The least |s|^2 over nonzero integer s with s·x = 0 mod m for every
// point. The radius doubles from 1 until a vector is found: every s within
// it was tried, so the least found is the least. m·e1 always qualifies.
inline std::int64_t ShortestDualNorm2(const std::vector<Point>& points, std::int64_t m, unsigned t) {
    std::vector<std::int64_t> s(t, 0);
    std::int64_t best = -1;
    const auto dual = [&]() {
        for (const Point& x : points) {
            std::int64_t sum = 0;
            for (unsigned i = 0; i < t; ++i) sum += s[i] * x[i];
            if (sum % m != 0) return false;
        }
        return true;
    };
    // Coordinates from the first; the first nonzero one positive.
    std::function<void(unsigned, std::int64_t, bool, std::int64_t)> walk = [&](unsigned i, std::int64_t left, bool nonzero,
                                                                               std::int64_t used) {
        if (i == t) {
            if (nonzero && dual() && (best < 0 || used < best)) best = used;
            return;
        }
        std::int64_t r = 0;
        while ((r + 1) * (r + 1) <= left) ++r;
        for (std::int64_t v = nonzero ? -r : 0; v <= r; ++v) {
            s[i] = v;
            walk(i + 1, left - v * v, nonzero || v != 0, used + v * v);
        }
        s[i] = 0;
    };
    for (std::int64_t radius2 = 1;; radius2 *= 2) {
        walk(0, radius2, false, 0);
        if (best >= 0) return best;
    }
}

// The length of the cycle through each state, for a permutation given as
// a successor table.
inline std::vector<std::int64_t> CycleLengths(const std::vector<std::int64_t>& successor) {
    std::vector<std::int64_t> length(successor.size(), 0);
    for (std::size_t start = 0; start < successor.size(); ++start) {
        if (length[start] != 0) continue;
        std::int64_t n = 0;
        std::size_t s = start;
        do {
            s = static_cast<std::size_t>(successor[s]);
            ++n;
        } while (s != start && n <= static_cast<std::int64_t>(successor.size()));
        s = start;
        do {
            length[s] = n;
            s = static_cast<std::size_t>(successor[s]);
        } while (s != start && length[s] == 0);
    }
    return length;
}

}  // namespace familybrute
