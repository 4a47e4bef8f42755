// The three parts, each from its module of the analysis.
#include "lcg_period/report/quality_facts.h"

#include "lcg/period/potency.h"
#include "engines/choice/lattice_engine.h"

namespace lcgperiod {

QualityFacts ExamineQuality(const lcg::AnalysisRequest& request, const lcg::Analysis& analysis, unsigned dimensions) {
    // Computes the lattice section through the module first and then fills in the rest; an
    // exception from the module means no facts are returned at all.
    return CompleteQuality(request, analysis, ExamineLatticeInModule(request.generator, dimensions));
}

QualityFacts CompleteQuality(const lcg::AnalysisRequest& request, const lcg::Analysis& analysis,
                             lcg::LatticeSection section) {
    const lcg::Generator& g = request.generator;
    // When the period's values cannot be derived from the factors and verdict, no serial
    // correlation is computed and that field stays empty.
    const std::optional<lcg::PeriodValues> values = lcg::ValuesOfAPeriod(analysis.factors, analysis.verdict);
    return {lcg::Potency(g, analysis.factors), values ? SerialCorrelationInModule(g, *values) : std::nullopt,
            std::move(section)};
}

}  // namespace lcgperiod
