// What --lattice adds to a case: the potency, the serial correlation over
// a period and the lattice section for t = 2..T.
#pragma once

#include <optional>

#include "lcg/lattice/lattice_section.h"
#include "lcg/lattice/serial_correlation.h"
#include "lcg/period/analysis.h"

namespace lcgperiod {

struct QualityFacts {
    std::optional<unsigned> potency;                          // none: not defined
    std::optional<lcg::SerialCorrelation> serialCorrelation;  // none: not given
    lcg::LatticeSection lattice;
};

// 2 <= dimensions <= 32. The lattice section comes from the lattice module
// (lattice_engine.h), which may throw LatticeUnavailable.
QualityFacts ExamineQuality(const lcg::AnalysisRequest& request, const lcg::Analysis& analysis, unsigned dimensions);

// The same with the lattice section computed already (LatticeJobs).
QualityFacts CompleteQuality(const lcg::AnalysisRequest& request, const lcg::Analysis& analysis,
                             lcg::LatticeSection section);

}  // namespace lcgperiod
