// A window of the graph of f(x) = (B·x + C) mod M: the pairs (x, f(x))
// with X <= x < X + W and Y <= f(x) < Y + W, sorted by x.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "api/api_error.h"
#include "lcg/period/generator.h"
#include "lcg/plane/window_pairs.h"

namespace lcgapi {

inline constexpr std::size_t kMaxWindowPairs = 1'000'000;  // listed or drawn at once by default
inline constexpr std::uint64_t kMostWindowLimit = std::uint64_t{1} << 40;

struct WindowArea {
    lcg::Natural x, y, width;
};

// X and Y states (below M: kNotBelowM of kWindowX, kWindowY), W from 1 to
// M (kOutOfRange of kWindowWidth).
std::optional<Error> CheckWindow(const WindowArea& area, const lcg::Natural& m);

// The pairs, at most `limit` of them (1 .. kMostWindowLimit, else
// kOutOfRange of kLimit); kTooManyPairs when there are more.
Outcome<lcg::WindowPairs> WindowPairs(const lcg::Generator& g, const WindowArea& area,
                                      const lcg::Natural& limit = lcg::Natural(kMaxWindowPairs));

}  // namespace lcgapi
