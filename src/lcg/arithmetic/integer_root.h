// Floor roots of word-size numbers, exact for every 64-bit argument.
#pragma once

#include <cmath>
#include <cstdint>

namespace lcg {

// floor(sqrt(n)). The double estimate is within one of the truth; the
// corrections compare squares below 2^64 without overflow.
inline std::uint64_t SquareRootFloor(std::uint64_t n) {
    std::uint64_t r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
    if (r > 0xFFFFFFFFull) r = 0xFFFFFFFFull;  // the root of any 64-bit number fits 32 bits
    while (r * r > n) --r;
    while (r < 0xFFFFFFFFull && (r + 1) * (r + 1) <= n) ++r;
    return r;
}

// floor(cbrt(n)), with the same care: the root is below 2^22.
inline std::uint64_t CubeRootFloor(std::uint64_t n) {
    std::uint64_t r = static_cast<std::uint64_t>(std::cbrt(static_cast<double>(n)));
    constexpr std::uint64_t kLargest = 2642245;  // the largest r with r^3 < 2^64
    if (r > kLargest) r = kLargest;
    while (r * r * r > n) --r;
    while (r < kLargest && (r + 1) * (r + 1) * (r + 1) <= n) ++r;
    return r;
}

}  // namespace lcg
