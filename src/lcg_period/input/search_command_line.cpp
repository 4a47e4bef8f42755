// Reading the search's and the merge's options.
#include "lcg_period/input/search_command_line.h"

#include <charconv>
#include <map>

#include "lcg/arithmetic/number_expression.h"
#include "api/search.h"
#include "lcg/search/candidate_space.h"

namespace lcgperiod {
namespace {

using lcg::Natural;

// Evaluates the text as a number expression. An empty optional means the text is no number.
std::optional<Natural> Number(const std::string& text) { return lcg::EvaluateExpression(text).value; }

// Strict unsigned decimal: from_chars must consume the whole text. "", "3x", "+3", " 3" and values
// past 2^32 - 1 all give nullopt.
std::optional<std::uint32_t> Decimal(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Returns no options and a usage error carrying the fault and subject.
ParsedSearchCommandLine Fail(UsageFault fault, std::string subject) {
    return {std::nullopt, MakeUsageError(fault, std::move(subject))};
}

}  // namespace

// A quick prescan that decides which parser gets the line. It stops at "--", after which nothing
// is an option. A --help or --version before that point returns false even when --search came
// earlier.
bool IsSearchCommandLine(const std::vector<std::string>& arguments) {
    bool search = false;
    for (const std::string& argument : arguments) {
        if (argument == "--") break;
        if (argument == "--help" || argument == "--version") return false;
        if (argument == "--merge" || argument == "--search" || argument.rfind("--search=", 0) == 0) search = true;
    }
    return search;
}

// Scans with the shared table, then builds a SearchRequest from the texts. Each refusal from the
// analysis API is mapped back to the option whose text is quoted. A merge returns early once its
// top and files are read; a search needs no plain arguments, a kind and a modulus.
ParsedSearchCommandLine ParseSearchCommandLine(const std::vector<std::string>& arguments) {
    ScannedOrError scanned = ScanCommandLine(arguments);
    if (!scanned.line) return {std::nullopt, scanned.error};
    const ScannedCommandLine& line = *scanned.line;
    SearchOptions options;
    options.merge = line.command == Command::kMerge;
    options.json = line.Has("--json");
    options.files = line.plain;
    // Only one-argument options are copied here; --json, --all and --merge are tested with Has.
    // operator[] on an absent key inserts "", so quoting an option that was not given yields an
    // empty subject.
    std::map<std::string, std::string> values;  // option -> its text
    for (const auto& [name, arguments] : line.options)
        if (arguments.size() == 1) values[name] = arguments.front();
    const bool all = line.Has("--all");
    if (values.count("--output")) {
        options.output = values["--output"];
        // "--output=" is refused as an empty name before "-" is turned into standard output.
        if (options.output.empty()) return Fail(UsageFault::kEmptyFileName, "--output");
        if (options.output == "-") options.output.clear();  // standard output, as without it
    }
    // The texts read as numbers here, their bounds checked by the analysis
    // API (api/search.h); a refusal quotes the text given.
    lcgapi::SearchRequest request;
    // The top is read before the branch, so the merge and the search share it.
    if (values.count("--top")) {
        const auto top = Number(values["--top"]);
        if (!top) return Fail(UsageFault::kBadTop, values["--top"]);
        request.top = *top;
        options.topGiven = true;
    }
    if (options.merge) {
        // A merge never calls MakeSearch, so its top is bounded here. Without --top, request.top
        // keeps its default and the quoted text is "".
        if (const auto error = lcgapi::CheckTop(request.top)) return Fail(UsageFault::kBadTop, values["--top"]);
        options.parameters.top = static_cast<std::size_t>(request.top.Low());
        // The files are the plain arguments, and a merge needs at least one.
        if (options.files.empty()) return Fail(UsageFault::kMergeWithoutFiles, {});
        return {options, {}};
    }
    // A search takes no plain arguments; the first one given is quoted.
    if (!options.files.empty()) return Fail(UsageFault::kSearchArgument, options.files.front());
    // Only the exact texts "lcg" and "mcg" are accepted, so "LCG" is refused.
    const std::string kind = values["--search"];
    if (kind == "lcg") {
        request.kind = SearchKind::kLcg;
    } else if (kind == "mcg") {
        request.kind = SearchKind::kMcg;
    } else {
        return Fail(UsageFault::kBadSearchKind, kind);
    }
    // Required here so that the loop below either fills modulus or returns, leaving *modulus
    // filled when it is read later.
    if (!values.count("--modulus")) return Fail(UsageFault::kSearchWithoutModulus, {});
    // Each text read in the order the checks take; the first that is no
    // number is refused as out of range would be.
    struct Read {
        const char* option;
        std::optional<Natural>* value;
        UsageFault fault;
    };
    std::optional<Natural> modulus, bits, dimensions, candidates, seed, threads;
    // The array order is the order of reporting. With both a bad modulus and a bad seed, only the
    // modulus is named. --candidates comes before --seed, so it is already read when the seed's
    // test runs.
    const Read numbers[] = {{"--modulus", &modulus, UsageFault::kBadModulus},
                            {"--multiplier-bits", &bits, UsageFault::kBadMultiplierBits},
                            {"--dimensions", &dimensions, UsageFault::kBadDimensions},
                            {"--candidates", &candidates, UsageFault::kBadCandidates},
                            {"--seed", &seed, UsageFault::kBadSeed},
                            {"--threads", &threads, UsageFault::kBadThreads}};
    // Options not given leave their optional empty.
    for (const Read& read : numbers) {
        if (!values.count(read.option)) continue;
        // A seed without candidates is refused as such, whatever its text.
        if (read.value == &seed && !candidates) {
            // Reaching here means --candidates was absent: a bad candidates text returned earlier.
            // The seed's text is never parsed.
            seed = Natural(0);
            continue;
        }
        *read.value = Number(values[read.option]);
        if (!*read.value) return Fail(read.fault, values[read.option]);
    }
    request.modulus = *modulus;
    // bits passes on empty when --multiplier-bits is absent. dimensions overwrites the request's
    // value only when it was given.
    request.bits = bits;
    if (dimensions) request.dimensions = *dimensions;
    if (values.count("--min-figure")) {
        const std::string& text = values["--min-figure"];
        double floor = 0;
        // F is a plain decimal real, not an expression. Empty text or trailing characters such as
        // "0.5x" are refused here, while its range is left to MakeSearch.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), floor);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            return Fail(UsageFault::kBadMinFigure, text);
        request.minFigure = floor;
    }
    if (values.count("--score")) {
        // Only the exact texts "min" and "harmonic" are accepted. Without --score, the request
        // keeps its own value.
        if (values["--score"] == "min") {
            request.score = lcg::SearchScore::kMin;
        } else if (values["--score"] == "harmonic") {
            request.score = lcg::SearchScore::kHarmonic;
        } else {
            return Fail(UsageFault::kBadScore, values["--score"]);
        }
    }
    // Tested only after every number is read, so a bad --candidates text is reported before this
    // conflict.
    if (candidates && all) return Fail(UsageFault::kAllWithCandidates, {});
    request.candidates = candidates;
    request.seed = seed;
    if (values.count("--shard")) {
        const std::string& text = values["--shard"];
        const std::size_t slash = text.find('/');
        // Needs a slash with a strict decimal on each side. "2/8" gives index 2 and count 8, while
        // "2", "/8" and "0x2/8" are refused. Only the first slash splits, so in "1/2/3" the count
        // text "2/3" fails Decimal. Ranges are left to MakeSearch.
        const auto index = slash == std::string::npos ? std::nullopt : Decimal(std::string_view(text).substr(0, slash));
        const auto count = slash == std::string::npos ? std::nullopt : Decimal(std::string_view(text).substr(slash + 1));
        if (!index || !count) return Fail(UsageFault::kBadShard, text);
        request.shardIndex = Natural(*index);
        request.shardCount = Natural(*count);
    }
    const lcgapi::Outcome<SearchParameters> checked = lcgapi::MakeSearch(request);
    // The needs-candidates kind is tested first because no single text caused it. Every parameter
    // not listed falls to the shard's fault.
    if (!checked) {
        const lcgapi::Error& error = checked.Failure();
        if (error.kind == lcgapi::ErrorKind::kNeedsCandidates) return Fail(UsageFault::kSeedWithoutCandidates, {});
        switch (error.parameter) {
            case lcgapi::Parameter::kTop: return Fail(UsageFault::kBadTop, values["--top"]);
            case lcgapi::Parameter::kModulus: return Fail(UsageFault::kBadModulus, values["--modulus"]);
            case lcgapi::Parameter::kMultiplierBits:
                return Fail(UsageFault::kBadMultiplierBits, values["--multiplier-bits"]);
            case lcgapi::Parameter::kMinFigure: return Fail(UsageFault::kBadMinFigure, values["--min-figure"]);
            case lcgapi::Parameter::kDimensions: return Fail(UsageFault::kBadDimensions, values["--dimensions"]);
            case lcgapi::Parameter::kCandidates: return Fail(UsageFault::kBadCandidates, values["--candidates"]);
            case lcgapi::Parameter::kSearchSeed: return Fail(UsageFault::kBadSeed, values["--seed"]);
            default: return Fail(UsageFault::kBadShard, values["--shard"]);
        }
    }
    // Takes the checked parameters whole, top included.
    options.parameters = *checked;
    // SearchParameters has no thread count, so threads are checked on their own. Runs with
    // different thread counts still have equal parameters.
    if (threads) {
        if (lcgapi::CheckThreads(*threads)) return Fail(UsageFault::kBadThreads, values["--threads"]);
        options.threads = static_cast<unsigned>(threads->Low());
    }
    if (values.count("--checkpoint")) {
        options.checkpoint = values["--checkpoint"];
        // "--checkpoint=" is refused as an empty name before the test for "-".
        if (options.checkpoint.empty()) return Fail(UsageFault::kEmptyFileName, "--checkpoint");
        // The search reads its checkpoint back: standard output cannot be one.
        if (options.checkpoint == "-") return Fail(UsageFault::kCheckpointToStandardOutput, "--checkpoint");
    }
    return {options, {}};
}

}  // namespace lcgperiod
