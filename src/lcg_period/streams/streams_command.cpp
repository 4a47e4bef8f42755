// Arguments to a jump, a distance or the seeds' report.
#include "lcg_period/streams/streams_command.h"

#include "api/distance.h"
#include "api/jump.h"
#include "api/seed_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lcg/factoring/factorisation.h"
#include "lcg/factoring/wide_factoring.h"
#include "lcg_period/input/case_fields.h"
#include "lcg_period/input/input_errors.h"
#include "lcg_period/io/messages.h"
#include "lcg_period/io/output.h"
#include "lcg_period/io/text_format.h"
#include "lcg_period/report/case_report.h"
#include "lcg_period/input/command_line_case.h"
#include "lcg_period/streams/streams_report.h"

namespace lcgperiod {
namespace {

using lcg::Natural;

// A number of the command line, or a complaint and nothing.
std::optional<Natural> ReadNumber(Field field, const std::string& text, std::FILE* err) {
    const lcg::ExpressionResult result =
        field == Field::kN ? lcg::EvaluateWideExpression(text) : lcg::EvaluateExpression(text);
    if (result.value) return result.value;
    // The complaint names the field and its text; the caller turns the empty result into
    // kUsageError.
    Complain(err, DescribeFieldError({field, text, result.error}));
    return std::nullopt;
}

// A failure of the API in the command line's words; the status it ends with.
int ComplainOf(const lcgapi::Error& error, std::FILE* err) {
    // A timeout maps to kOutOfReach, because no distance was found in time; every other kind is a
    // usage error.
    switch (error.kind) {
        case lcgapi::ErrorKind::kNotBelowM:
            // Only X and Y can fail this way, so any parameter other than kX is reported as Y.
            Complain(err, Format(_("%s = %s must be below M = %s"), error.parameter == lcgapi::Parameter::kX ? "X" : "Y",
                                 error.value.ToDecimal().c_str(), error.most.ToDecimal().c_str()));
            return kUsageError;
        case lcgapi::ErrorKind::kOutOfTime:
            Complain(err, Format(_("a discrete logarithm modulo the prime %s did not finish within %s s; the largest "
                                   "prime of its group order is %s. No distance is claimed."),
                                 error.prime.ToDecimal().c_str(), Format("%g", error.seconds).c_str(),
                                 error.largestFactor.ToDecimal().c_str()));
            return kOutOfReach;
        case lcgapi::ErrorKind::kModuleMissing: Complain(err, error.reason); return kUsageError;
        default: Complain(err, error.reason); return kUsageError;
    }
}

int RunJump(const Options& options, const lcg::AnalysisRequest& request, std::FILE* out, std::FILE* err) {
    const std::optional<Natural> n = ReadNumber(Field::kN, *options.jump, err);
    // A parse failure returns at once, without FinishOutput.
    if (!n) return kUsageError;
    const lcgapi::Outcome<lcgapi::JumpAnswer> jump = lcgapi::Jump(request.generator, *n, request.x0);
    if (!jump) return ComplainOf(jump.Failure(), err);
    const JumpFacts& facts = *jump;
    // Without --lattice, only the jump's facts are written.
    if (!options.lattice) {
        Write(out, options.json ? JsonJump(facts, {}) : HumanJump(facts));
        return FinishOutput(out, err, kAllAnswered);
    }
    // The lattice of (A_N, C_N, M), reported as the period command reports it.
    Options caseOptions = options;
    // The copy carries no jump, so Report handles the jumped generator as a plain case.
    caseOptions.jump.reset();
    const lcg::AnalysisRequest jumped{{facts.constants.a, facts.constants.c, request.generator.m}, std::nullopt, false, 0};
    ReportFailure failure;
    std::optional<std::string> answer = Report(caseOptions, jumped, std::nullopt, failure);
    // Report fills `failure` when it returns nothing.
    if (!answer) {
        Complain(err, failure.error.reason);
        return FinishOutput(out, err, kUsageError);
    }
    std::string report = std::move(*answer);
    if (options.json) {
        // The trailing newline is dropped so the report can nest inside the jump's JSON.
        if (!report.empty() && report.back() == '\n') report.pop_back();
        Write(out, JsonJump(facts, report));
    } else {
        // Human form: the jump facts, a blank line, a heading, then the lattice report.
        Write(out, HumanJump(facts) + "\n" + Format(_("The generator (A_N, C_N, M):\n")) + report);
    }
    return FinishOutput(out, err, kAllAnswered);
}

int RunDistance(const Options& options, const lcg::AnalysisRequest& request, std::FILE* out, std::FILE* err) {
    // X and Y are both read before any work; the first that fails ends the command.
    const std::optional<Natural> x = ReadNumber(Field::kX, (*options.distance)[0], err);
    if (!x) return kUsageError;
    const std::optional<Natural> y = ReadNumber(Field::kY, (*options.distance)[1], err);
    if (!y) return kUsageError;
    const lcg::Generator& g = request.generator;
    const lcgapi::Outcome<lcg::Distance> d = lcgapi::Distance(g, *x, *y, {options.timeout, nullptr});
    // Unlike a parse failure, an API failure goes through FinishOutput with its own status.
    if (!d) return FinishOutput(out, err, ComplainOf(d.Failure(), err));
    Write(out, options.json ? JsonDistance(g, *x, *y, *d) : HumanDistance(g, *x, *y, *d));
    return FinishOutput(out, err, kAllAnswered);
}

// The whole file, or a complaint and nothing.
std::optional<std::string> ReadSeedFile(const std::string& name, const std::string& source, std::FILE* err) {
    const bool standardInput = name == "-";
    // "-" reads standard input, which is never closed. O_NOCTTY keeps a terminal device from
    // becoming the controlling terminal.
    const int fd = standardInput ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        Complain(err, Format(_("cannot open the seed file %s: %s"), source.c_str(), std::strerror(errno)));
        return std::nullopt;
    }
    std::string text;
    char buffer[1 << 16];
    // Reads in 64 KiB chunks until a read returns 0, retrying reads that a signal interrupted.
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // errno is saved first, because close may change it.
            const int error = errno;
            if (!standardInput) close(fd);
            Complain(err, Format(_("cannot read the seed file %s: %s"), source.c_str(), std::strerror(error)));
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    if (!standardInput) close(fd);
    return text;
}

std::string DescribeSeedLine(const lcg::BadSeedLine& bad, const Natural& m) {
    switch (bad.fault) {
        case lcg::SeedFault::kSeveralWords:
            return Format(_("one seed a line, but %s has more"), Quote(bad.text).c_str());
        case lcg::SeedFault::kNotBelowM:
            return Format(_("seed %s must be below M = %s"), Quote(bad.text).c_str(), m.ToDecimal().c_str());
        // A seed that is no number falls through to the field's own wording, with the evaluator's
        // error.
        case lcg::SeedFault::kNotANumber: break;
    }
    return DescribeFieldError({Field::kSeed, bad.text, bad.expression});
}

int RunSeeds(const Options& options, const lcg::AnalysisRequest& request, std::FILE* out, std::FILE* err) {
    std::optional<Natural> length;
    if (options.length) {
        const lcg::ExpressionResult result = lcg::EvaluateExpression(*options.length);
        // An unreadable or zero length is refused before the seed file is read.
        if (!result.value || result.value->IsZero()) {
            Complain(err, Format(_("--length takes a count of draws from 1 to 2^128, not %s"),
                                 Quote(*options.length).c_str()));
            return kUsageError;
        }
        length = result.value;
    }
    // `source` names the file in every message: "standard input" or the quoted path.
    const std::string source = *options.seedsFile == "-" ? std::string(_("standard input")) : Quote(*options.seedsFile);
    const std::optional<std::string> text = ReadSeedFile(*options.seedsFile, source, err);
    if (!text) return kUsageError;
    const lcg::Generator& g = request.generator;
    const lcg::SeedList list = lcg::ReadSeedList(*text, g.m);
    SeedFacts facts{g, list.seeds, length, {}, {}};
    // Each bad line is reported on err and also kept in facts, so the report lists it; the good
    // seeds are still analysed.
    for (const lcg::BadSeedLine& bad : list.bad) {
        const std::string message = DescribeSeedLine(bad, g.m);
        Complain(err, Format(_("%s, line %zu: %s"), source.c_str(), bad.line, message.c_str()));
        facts.badLines.push_back({bad.line, message});
    }
    // An empty file is a warning, not a failure: the report still runs, with no seeds.
    if (list.seeds.empty() && list.bad.empty()) Complain(err, Format(_("%s holds no seeds"), source.c_str()));
    std::vector<Natural> values;
    values.reserve(list.seeds.size());
    for (const lcg::ListedSeed& seed : list.seeds) values.push_back(seed.value);
    lcgapi::Outcome<lcg::SeedStreams> streams = lcgapi::Seeds(g, values, length);
    if (!streams) return FinishOutput(out, err, ComplainOf(streams.Failure(), err));
    facts.streams = std::move(streams).Value();
    Write(out, options.json ? JsonSeeds(facts) : HumanSeeds(facts));
    // The report is written even with bad lines, but the status tells the caller that some lines
    // were refused.
    return FinishOutput(out, err, list.bad.empty() ? kAllAnswered : kBadLines);
}

}  // namespace

int RunStreams(const Options& options, std::FILE* out, std::FILE* err) {
    // The generator's case is read before the subcommand is chosen, and a bad case ends the
    // command with no further output.
    const std::optional<lcg::AnalysisRequest> parsed = ReadCommandLineCase(options, err);
    if (!parsed) return kUsageError;
    try {
        if (options.jump) return RunJump(options, *parsed, out, err);
        if (options.distance) return RunDistance(options, *parsed, out, err);
        return RunSeeds(options, *parsed, out, err);
    } catch (const lcg::FactoringUnavailable& missing) {
        Complain(err, missing.what());
    }
    return FinishOutput(out, err, kUsageError);
}

}  // namespace lcgperiod
