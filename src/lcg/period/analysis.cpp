// The parts of an answer, each from its own module.
#include "lcg/period/analysis.h"

namespace lcg {

Analysis Analyse(const AnalysisRequest& request) {
    return Analyse(request, FactoriseModulus(request.generator.m));
}

Analysis Analyse(const AnalysisRequest& request, const ModulusFactors& factors) {
    const Generator& g = request.generator;
    const std::vector<PrimePowerGenerator> parts = Localise(g, factors);
    Analysis analysis{factors, Judge(g, factors, parts), std::nullopt, std::nullopt, {}};
    if (request.x0) {
        analysis.run = RunFromStart(g, parts, *request.x0);
        analysis.values = RunValues(g, *request.x0, request.values);
    }
    if (!request.x0 || request.cycles) analysis.cycles = Cycles(parts);
    return analysis;
}

}  // namespace lcg
