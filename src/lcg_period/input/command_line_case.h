// The case of a command line, B C M [X0]: read, or said wrong on `err`
// (the field at fault and what a number may be).
#pragma once

#include <cstdio>
#include <optional>

#include "lcg/period/analysis.h"
#include "lcg_period/input/command_line.h"

namespace lcgperiod {

std::optional<lcg::AnalysisRequest> ReadCommandLineCase(const Options& options, std::FILE* err);

}  // namespace lcgperiod
