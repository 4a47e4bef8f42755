// One case analysed whole: the factors of M, the verdict, the run from X0
// and the cycle structure, as the command line asks for them.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/factoring/factorisation.h"
#include "lcg/period/cycle_structure.h"
#include "lcg/period/generator.h"
#include "lcg/period/run_from_start.h"
#include "lcg/period/verdict.h"

namespace lcg {

struct AnalysisRequest {
    Generator generator;
    std::optional<Natural> x0;
    bool cycles = false;     // the structure also when X0 is given (always without it)
    std::size_t values = 0;  // x(0) ... x(values - 1), with X0
};

struct Analysis {
    ModulusFactors factors;
    Verdict verdict;
    std::optional<RunFacts> run;             // with X0
    std::optional<CycleStructure> cycles;    // without X0, or when asked
    std::vector<Natural> values;
};

// Factors M (factorisation.h) and answers every part of the request.
Analysis Analyse(const AnalysisRequest& request);

// The same with the factors given.
Analysis Analyse(const AnalysisRequest& request, const ModulusFactors& factors);

}  // namespace lcg
