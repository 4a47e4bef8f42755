// One case, reported.
#include "lcg_period/report/case_report.h"

#include "lcg/factoring/wide_factoring.h"
#include "lcg_period/io/output.h"
#include "engines/choice/lattice_engine.h"
#include "lcg_period/report/human_report.h"
#include "lcg_period/report/json_report.h"
#include "lcg_period/report/quality_facts.h"

namespace lcgperiod {

std::string Report(const Options& options, const lcg::AnalysisRequest& request, std::optional<std::size_t> line) {
    const lcg::Analysis analysis = lcg::Analyse(request);
    std::optional<QualityFacts> quality;
    if (options.lattice) quality = ExamineQuality(request, analysis, options.dimensions);
    const QualityFacts* facts = quality ? &*quality : nullptr;
    return options.json ? JsonReport(request, analysis, facts) : HumanReport(request, analysis, line, facts);
}

int ReportCase(const Options& options, const lcg::AnalysisRequest& request, std::FILE* out, std::FILE* err) {
    try {
        Write(out, Report(options, request, std::nullopt));
    } catch (const lcg::FactoringUnavailable& missing) {
        Complain(err, missing.what());
        return FinishOutput(out, err, kUsageError);
    } catch (const LatticeUnavailable& fault) {
        Complain(err, fault.what());
        return FinishOutput(out, err, kUsageError);
    }
    return FinishOutput(out, err, kAllAnswered);
}

}  // namespace lcgperiod
