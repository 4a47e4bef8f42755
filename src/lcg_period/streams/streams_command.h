// The streams commands: --jump, --distance and --seeds. Each returns the
// exit status (output.h): 0 when answered (also when Y is never reached),
// 1 when a line of the seed file was bad (the others are reported), 2 for
// a bad number, an unreadable seed file or a module that cannot be loaded,
// and 3 when a discrete logarithm did not finish in its time: then nothing
// is claimed about the distance.
#pragma once

#include <cstdio>

#include "lcg_period/input/command_line.h"

namespace lcgperiod {

inline constexpr int kOutOfReach = 3;

int RunStreams(const Options& options, std::FILE* out, std::FILE* err);

}  // namespace lcgperiod
