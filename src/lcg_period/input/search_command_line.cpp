// Reading the search's and the merge's options.
#include "lcg_period/input/search_command_line.h"

#include <charconv>
#include <map>

#include "lcg/arithmetic/number_expression.h"
#include "lcg/search/candidate_space.h"

namespace lcgperiod {
namespace {

using lcg::Natural;

std::optional<Natural> Number(const std::string& text) { return lcg::EvaluateExpression(text).value; }

// An expression from low to high.
std::optional<lcg::u128> Between(const std::string& text, const Natural& low, const Natural& high) {
    const auto value = Number(text);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value->Low();
}

std::optional<std::uint32_t> Decimal(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

ParsedSearchCommandLine Fail(UsageFault fault, std::string subject) {
    return {std::nullopt, MakeUsageError(fault, std::move(subject))};
}

}  // namespace

bool IsSearchCommandLine(const std::vector<std::string>& arguments) {
    bool search = false;
    for (const std::string& argument : arguments) {
        if (argument == "--") break;
        if (argument == "--help" || argument == "--version") return false;
        if (argument == "--merge" || argument == "--search" || argument.rfind("--search=", 0) == 0) search = true;
    }
    return search;
}

ParsedSearchCommandLine ParseSearchCommandLine(const std::vector<std::string>& arguments) {
    ScannedOrError scanned = ScanCommandLine(arguments);
    if (!scanned.line) return {std::nullopt, scanned.error};
    const ScannedCommandLine& line = *scanned.line;
    SearchOptions options;
    options.merge = line.command == Command::kMerge;
    options.json = line.Has("--json");
    options.files = line.plain;
    std::map<std::string, std::string> values;  // option -> its text
    for (const auto& [name, arguments] : line.options)
        if (arguments.size() == 1) values[name] = arguments.front();
    const bool all = line.Has("--all");
    if (values.count("--output")) {
        options.output = values["--output"];
        if (options.output.empty()) return Fail(UsageFault::kEmptyFileName, "--output");
        if (options.output == "-") options.output.clear();  // standard output, as without it
    }
    SearchParameters& p = options.parameters;
    if (values.count("--top")) {
        const auto top = Between(values["--top"], Natural(1), Natural(kMaxTop));
        if (!top) return Fail(UsageFault::kBadTop, values["--top"]);
        p.top = static_cast<std::size_t>(*top);
        options.topGiven = true;
    }
    if (options.merge) {
        if (options.files.empty()) return Fail(UsageFault::kMergeWithoutFiles, {});
        return {options, {}};
    }
    if (!options.files.empty()) return Fail(UsageFault::kSearchArgument, options.files.front());
    const std::string kind = values["--search"];
    if (kind == "lcg") {
        p.kind = SearchKind::kLcg;
    } else if (kind == "mcg") {
        p.kind = SearchKind::kMcg;
    } else {
        return Fail(UsageFault::kBadSearchKind, kind);
    }
    if (!values.count("--modulus")) return Fail(UsageFault::kSearchWithoutModulus, {});
    const auto modulus = Number(values["--modulus"]);
    if (!modulus || *modulus < Natural(kMinSearchModulus) || *modulus > Natural::PowerOfTwo(128))
        return Fail(UsageFault::kBadModulus, values["--modulus"]);
    p.modulus = *modulus;
    const lcg::CandidateSpace::BitRange bitRange = lcg::CandidateSpace::Bits(p.modulus);
    p.bits = lcg::CandidateSpace::PowerOfTwoRule(p.modulus) ? bitRange.high : 0;
    if (values.count("--multiplier-bits")) {
        const auto bits = Between(values["--multiplier-bits"], Natural(bitRange.low), Natural(bitRange.high));
        if (!bits) return Fail(UsageFault::kBadMultiplierBits, values["--multiplier-bits"]);
        p.bits = static_cast<unsigned>(*bits);
    }
    if (values.count("--min-figure")) {
        const std::string& text = values["--min-figure"];
        double floor = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), floor);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(floor > 0 && floor < 1))
            return Fail(UsageFault::kBadMinFigure, text);
        p.minFigure = floor;
    }
    if (values.count("--dimensions")) {
        const auto t = Between(values["--dimensions"], Natural(kMinDimensions), Natural(kMaxDimensions));
        if (!t) return Fail(UsageFault::kBadDimensions, values["--dimensions"]);
        p.dimensions = static_cast<unsigned>(*t);
    }
    if (values.count("--score")) {
        if (values["--score"] == "min") {
            p.score = lcg::SearchScore::kMin;
        } else if (values["--score"] == "harmonic") {
            p.score = lcg::SearchScore::kHarmonic;
        } else {
            return Fail(UsageFault::kBadScore, values["--score"]);
        }
    }
    if (values.count("--candidates")) {
        if (all) return Fail(UsageFault::kAllWithCandidates, {});
        const auto count =
            Between(values["--candidates"], Natural(1), Natural(lcg::CandidateSpace::RangeSize(p.modulus, p.bits)));
        if (!count) return Fail(UsageFault::kBadCandidates, values["--candidates"]);
        p.all = false;
        p.candidates = *count;
    }
    if (values.count("--seed")) {
        if (p.all) return Fail(UsageFault::kSeedWithoutCandidates, {});
        const auto seed = Between(values["--seed"], Natural(0), Natural(~std::uint64_t{0}));
        if (!seed) return Fail(UsageFault::kBadSeed, values["--seed"]);
        p.seed = static_cast<std::uint64_t>(*seed);
    }
    if (values.count("--shard")) {
        const std::string& text = values["--shard"];
        const std::size_t slash = text.find('/');
        const auto index = slash == std::string::npos ? std::nullopt : Decimal(std::string_view(text).substr(0, slash));
        const auto count = slash == std::string::npos ? std::nullopt : Decimal(std::string_view(text).substr(slash + 1));
        if (!index || !count || *index < 1 || *index > *count || *count > kMaxShards)
            return Fail(UsageFault::kBadShard, text);
        p.shardIndex = *index;
        p.shardCount = *count;
    }
    if (values.count("--threads")) {
        const auto threads = Between(values["--threads"], Natural(1), Natural(kMaxThreads));
        if (!threads) return Fail(UsageFault::kBadThreads, values["--threads"]);
        options.threads = static_cast<unsigned>(*threads);
    }
    if (values.count("--checkpoint")) {
        options.checkpoint = values["--checkpoint"];
        if (options.checkpoint.empty()) return Fail(UsageFault::kEmptyFileName, "--checkpoint");
        // The search reads its checkpoint back: standard output cannot be one.
        if (options.checkpoint == "-") return Fail(UsageFault::kCheckpointToStandardOutput, "--checkpoint");
    }
    return {options, {}};
}

}  // namespace lcgperiod
