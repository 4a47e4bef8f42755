// The report of one case: the analysis, and with --lattice its quality,
// in words or as JSON, as the options ask.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "lcg/period/analysis.h"
#include "lcg_period/input/command_line.h"

namespace lcgperiod {

// The text of the report; `line` is the batch line it answers, if any.
// Throws lcg::FactoringUnavailable or LatticeUnavailable when a module the
// case needs cannot be loaded.
std::string Report(const Options& options, const lcg::AnalysisRequest& request, std::optional<std::size_t> line);

// The report written to `out`; returns the exit status (output.h): a module
// that cannot be loaded is a usage error, said on `err`.
int ReportCase(const Options& options, const lcg::AnalysisRequest& request, std::FILE* out, std::FILE* err);

}  // namespace lcgperiod
