// One case, reported.
#include "lcg_period/report/case_report.h"

#include "api/case.h"
#include "api/lattice.h"
#include "lcg_period/io/output.h"
#include "lcg_period/report/human_report.h"
#include "lcg_period/report/json_report.h"

namespace lcgperiod {

std::optional<std::string> Report(const Options& options, const lcg::AnalysisRequest& request,
                                  std::optional<std::size_t> line, ReportFailure& failure) {
    const lcgapi::Outcome<lcg::Analysis> analysis = lcgapi::Analyse(request);
    if (!analysis) {
        failure = {analysis.Failure(), false};
        return std::nullopt;
    }
    std::optional<lcgapi::Outcome<lcgapi::LatticeFacts>> quality;
    if (options.lattice) {
        // One thread starts every case of a run: PARI may take the first.
        quality.emplace(lcgapi::Lattice(request.generator, analysis->factors, options.dimensions,
                                        lcgapi::LatticeRoute::kPariFirst));
        if (!*quality) {
            failure = {quality->Failure(), true};
            return std::nullopt;
        }
    }
    const lcgapi::LatticeFacts* facts = quality ? &**quality : nullptr;
    return options.json ? JsonReport(request, *analysis, facts) : HumanReport(request, *analysis, line, facts);
}

int ReportCase(const Options& options, const lcg::AnalysisRequest& request, std::FILE* out, std::FILE* err) {
    ReportFailure failure;
    const std::optional<std::string> report = Report(options, request, std::nullopt, failure);
    if (!report) {
        Complain(err, failure.error.reason);
        return FinishOutput(out, err, kUsageError);
    }
    Write(out, *report);
    return FinishOutput(out, err, kAllAnswered);
}

}  // namespace lcgperiod
