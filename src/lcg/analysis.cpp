// The parts of an answer, each from its own module.
#include "lcg/analysis.h"

namespace lcg {

// Factors the modulus, then proceeds as the overload below, which a caller already holding the
// factors calls directly.
Analysis Analyse(const AnalysisRequest& request) {
    return Analyse(request, FactoriseModulus(request.generator.m));
}

Analysis Analyse(const AnalysisRequest& request, const ModulusFactors& factors) {
    const Generator& g = request.generator;
    Analysis analysis{factors, Judge(g, factors), std::nullopt, std::nullopt, {}};
    if (request.x0) {
        analysis.run = RunFromStart(g, factors, *request.x0);
        analysis.values = RunValues(g, *request.x0, request.values);
    }
    // Cycles are found when no start is given, or when requested alongside one.
    if (!request.x0 || request.cycles) analysis.cycles = Cycles(g, factors);
    return analysis;
}

}  // namespace lcg
