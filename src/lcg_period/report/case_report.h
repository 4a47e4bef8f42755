// The report of one case: the analysis, and with --lattice its quality,
// in words or as JSON, as the options ask; both through the analysis API.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "api/api_error.h"
#include "lcg/period/analysis.h"
#include "lcg_period/input/command_line.h"

namespace lcgperiod {

// A case that could not be answered: a module it needs cannot be loaded
// (kModuleMissing, the message in Error::reason).
struct ReportFailure {
    lcgapi::Error error;
    bool inLattice = false;  // the lattice's module, not the analysis's
};

// The text of the report; `line` is the batch line it answers, if any.
// Nothing, with `failure` filled in, when a module the case needs cannot
// be loaded.
std::optional<std::string> Report(const Options& options, const lcg::AnalysisRequest& request,
                                  std::optional<std::size_t> line, ReportFailure& failure);

// The report written to `out`; returns the exit status (output.h): a module
// that cannot be loaded is a usage error, said on `err`.
int ReportCase(const Options& options, const lcg::AnalysisRequest& request, std::FILE* out, std::FILE* err);

}  // namespace lcgperiod
