// --help and --version.
#pragma once

#include <cstdio>

namespace lcgperiod {

void WriteHelp(std::FILE* out);
void WriteVersion(std::FILE* out);

}  // namespace lcgperiod
