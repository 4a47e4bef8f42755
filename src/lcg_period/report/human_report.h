// The answer to one case for a person: aligned "label: value" lines in the
// user's language. Values longer than one line (the cycle list) go on in
// the value column. In batch mode the case starts with its line number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "api/lattice.h"
#include "lcg/period/analysis.h"

namespace lcgperiod {

// With `quality` (--lattice) the potency, the serial correlation and the
// lattice summary follow as rows, and the lattice table ends the report.
std::string HumanReport(const lcg::AnalysisRequest& request, const lcg::Analysis& analysis,
                        std::optional<std::size_t> lineNumber, const lcgapi::LatticeFacts* quality = nullptr);

}  // namespace lcgperiod
