// The period command: one case from the arguments, or every case of a
// batch file. Each returns the exit status (output.h): 0 when every case was
// answered, 1 when a batch line was bad, 2 for a bad number on the command
// line, a batch file that cannot be read or output that cannot be written.
#pragma once

#include <cstdio>

#include "lcg_period/input/command_line.h"

namespace lcgperiod {

int RunSingle(const Options& options, std::FILE* out, std::FILE* err);
int RunBatch(const Options& options, std::FILE* out, std::FILE* err);

}  // namespace lcgperiod
