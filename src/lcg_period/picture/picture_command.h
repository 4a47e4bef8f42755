// --plot and --window: the picture of one generator as an SVG file, and
// the pairs of its graph inside a window.
//
//   --window X Y W (no --plot)  the pairs (x, f(x)) with X <= x < X + W and
//                               Y <= f(x) < Y + W, sorted by x: "x f(x)" a
//                               line, or one JSON object
//                               {"b", "c", "m", "window": {"x", "y", "width",
//                               "pairs": [{"x", "y"}]}}
//   --plot FILE [--points N]    the picture (api/picture.h) of N successive
//                               pairs and triples from X0 (1 without it), then
//                               the usual report; FILE "-" is standard output,
//                               and then there is no report
//   --plot FILE --window X Y W  the window's pairs in the left panel, the
//                               lattice's figures in three dimensions in words
//                               in the right one
//
// More than 10^6 pairs in a window, a window outside 0 .. M - 1 and a file
// that cannot be written are usage errors (status 2); the file is then left
// as it was (atomic_file.h).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "api/api_error.h"

#include "lcg_period/input/command_line.h"

namespace lcgperiod {

// The message for a window of more pairs than its limit (kTooManyPairs).
std::string DescribeTooManyPairs(const lcgapi::Error& error);

// options.plotFile or options.window is set. Returns the exit status.
int RunPicture(const Options& options, std::FILE* out, std::FILE* err);

}  // namespace lcgperiod
