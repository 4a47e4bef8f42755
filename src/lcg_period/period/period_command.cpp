// Cases in, reports out, faults to standard error.
#include "lcg_period/period/period_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "api/case.h"
#include "api/lattice.h"
#include "lcg/period/analysis.h"
#include "lcg_period/input/batch_reader.h"
#include "lcg_period/input/case_fields.h"
#include "lcg_period/input/command_line_case.h"
#include "lcg_period/input/input_errors.h"
#include "lcg_period/io/messages.h"
#include "lcg_period/io/output.h"
#include "lcg_period/report/case_report.h"
#include "lcg_period/report/human_report.h"
#include "lcg_period/report/json_report.h"

namespace lcgperiod {
namespace {

// Cases whose lattice sections are computed together in a batch.
constexpr std::size_t kLatticeBlock = 256;

// A batch case that needs the PARI module when it cannot be had: the batch
// stops at its line.
struct FactoringStop {
    std::size_t line;
    std::string message;
};

// The lattice module cannot be had: the same for every line, the batch
// stops.
struct LatticeStop {
    std::string message;
};

// work(i) for i = 0..count-1, spread over the cores; `work` must not
// throw and must touch only its own i.
void ForEachOnAllCores(std::size_t count, const std::function<void(std::size_t)>& work) {
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
    std::vector<std::thread> helpers;
    for (std::size_t k = 1; k < threads && k < count; ++k)
        helpers.emplace_back([&, k] {
            for (std::size_t i = k; i < count; i += threads) work(i);
        });
    for (std::size_t i = 0; i < count; i += threads) work(i);
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace

int RunSingle(const Options& options, std::FILE* out, std::FILE* err) {
    const std::optional<lcg::AnalysisRequest> parsed = ReadCommandLineCase(options, err);
    if (!parsed) return kUsageError;
    return ReportCase(options, *parsed, out, err);
}

int RunBatch(const Options& options, std::FILE* out, std::FILE* err) {
    const bool fromStandardInput = options.batchFile == "-";
    const std::string source = fromStandardInput ? std::string(_("standard input")) : Quote(options.batchFile);
    int fd = STDIN_FILENO;
    if (!fromStandardInput) {
        fd = open(options.batchFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            Complain(err, Format(_("cannot open the batch file %s: %s"), source.c_str(), std::strerror(errno)));
            return kUsageError;
        }
    }
    BatchReader reader([fd](char* buffer, std::size_t size) { return static_cast<long>(read(fd, buffer, size)); });
    std::size_t answered = 0;
    std::size_t bad = 0;
    bool hinted = false;
    auto complainAboutLine = [&](std::size_t number, const std::string& message) {
        ++bad;
        Complain(err, Format(_("%s, line %zu: %s"), source.c_str(), number, message.c_str()));
        if (options.json) Write(out, JsonBadLine(number, message));
    };
    const bool blankSeparated = !options.json;
    auto writeReport = [&](const std::string& report) {
        if (blankSeparated && answered != 0) Write(out, "\n");
        Write(out, report);
        ++answered;
    };
    // With --lattice the good cases wait in a block, so that their lattice
    // sections are computed together on every core; a bad line, the end of
    // the block or of the input writes them out first, in order.
    struct Pending {
        lcg::AnalysisRequest request;
        std::size_t line;
    };
    std::vector<Pending> block;
    auto flush = [&]() {
        if (block.empty()) return;
        std::vector<lcg::Generator> generators;
        for (const Pending& p : block) generators.push_back(p.request.generator);
        lcgapi::LatticeSections jobs(std::move(generators), options.dimensions, lcgapi::LatticeRoute::kPariFirst);
        std::vector<lcg::Analysis> analyses;
        std::optional<FactoringStop> stop;
        for (const Pending& p : block) {
            lcgapi::Outcome<lcg::Analysis> analysis = lcgapi::Analyse(p.request);
            if (!analysis) {
                stop = FactoringStop{p.line, analysis.Failure().reason};  // the cases before it are answered
                break;
            }
            analyses.push_back(std::move(analysis).Value());
        }
        block.resize(analyses.size());
        lcgapi::Outcome<std::vector<lcg::LatticeSection>> waited = jobs.Wait();
        if (!waited) throw LatticeStop{waited.Failure().reason};
        std::vector<lcg::LatticeSection> sections = std::move(waited).Value();
        // The serial correlations (GMP floor sums, the dearest part left)
        // and the reports, on every core too; written in order.
        std::vector<std::string> reports(block.size());
        std::vector<std::optional<lcgapi::Error>> failures(block.size());
        std::vector<std::exception_ptr> faults(block.size());
        ForEachOnAllCores(block.size(), [&](std::size_t i) {
            try {
                const lcg::Generator& g = block[i].request.generator;
                const lcgapi::Outcome<lcgapi::LatticeFacts> quality =
                    lcgapi::CompleteLattice(g, analyses[i].factors, std::move(sections[i]));
                if (!quality) {
                    failures[i] = quality.Failure();
                    return;
                }
                reports[i] = options.json ? JsonReport(block[i].request, analyses[i], &*quality)
                                          : HumanReport(block[i].request, analyses[i], block[i].line, &*quality);
            } catch (...) {
                faults[i] = std::current_exception();
            }
        });
        for (std::size_t i = 0; i < block.size(); ++i) {
            if (faults[i]) std::rethrow_exception(faults[i]);
            if (failures[i]) throw LatticeStop{failures[i]->reason};
        }
        for (const std::string& report : reports) writeReport(report);
        block.clear();
        if (stop) throw *stop;
    };
    try {
        while (auto line = reader.Next()) {
            if (line->kind == LineKind::kSkip) continue;
            if (line->kind != LineKind::kCase) {
                flush();
                complainAboutLine(line->number, DescribeBadLine(*line));
                continue;
            }
            const CaseParse parsed = ParseCase(line->fields, options.cycles, options.values);
            if (!parsed.request) {
                flush();
                complainAboutLine(line->number, DescribeFieldError(parsed.error));
                if (!hinted) Complain(err, AllowedNumbers());
                hinted = true;
                continue;
            }
            if (options.lattice) {
                block.push_back({*parsed.request, line->number});
                if (block.size() == kLatticeBlock) flush();
            } else {
                ReportFailure failure;
                const std::optional<std::string> report = Report(options, *parsed.request, line->number, failure);
                if (!report) throw FactoringStop{line->number, failure.error.reason};  // no lattice asked for
                writeReport(*report);
            }
        }
        flush();
    } catch (const LatticeStop& stop) {  // the same for every line: the run stops
        Complain(err, stop.message);
        if (!fromStandardInput) close(fd);
        return FinishOutput(out, err, kUsageError);
    } catch (const FactoringStop& stop) {  // no later case would fare better
        Complain(err, Format(_("%s, line %zu: %s"), source.c_str(), stop.line, stop.message.c_str()));
        if (!fromStandardInput) close(fd);
        return FinishOutput(out, err, kUsageError);
    }
    const int readError = reader.ReadError();
    if (!fromStandardInput) close(fd);
    if (readError != 0) {
        Complain(err, Format(_("cannot read the batch file %s: %s"), source.c_str(), std::strerror(readError)));
        return FinishOutput(out, err, kUsageError);
    }
    if (answered == 0 && bad == 0) Complain(err, Format(_("%s holds no cases"), source.c_str()));
    return FinishOutput(out, err, bad == 0 ? kAllAnswered : kBadLines);
}

}  // namespace lcgperiod
