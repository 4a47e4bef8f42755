// The picture of one generator as SVG text (svg_picture.h): the pairs and
// triples of a run from X0 (1 without it), or the pairs of a window of the
// graph; the right panel shows the lattice in three dimensions. Its
// captions are in the language of the messages, in UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "api/api_error.h"
#include "api/window.h"
#include "lcg/period/generator.h"

namespace lcgapi {

inline constexpr std::size_t kMaxPoints = 1'000'000;

// `points` 1 .. kMaxPoints (kOutOfRange of kPoints), or 0: 4096 or the
// period when it is shorter. kModuleMissing when the lattice module (or,
// for M beyond 2^64, the PARI module) cannot be loaded.
Outcome<std::string> RunPicture(const lcg::Generator& g, const std::optional<lcg::Natural>& x0,
                                const lcg::Natural& points);

// The window's pairs (at most kMaxWindowPairs) and the figures of every
// state; x0 only shown.
Outcome<std::string> WindowPicture(const lcg::Generator& g, const std::optional<lcg::Natural>& x0,
                                   const WindowArea& area);

}  // namespace lcgapi
