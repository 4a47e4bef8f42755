// Reading the search's and the merge's options.
#include "lcg_period/input/search_command_line.h"

#include <charconv>
#include <functional>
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
    return {std::nullopt, {fault, std::move(subject)}};
}

// The options that take a value, and those that the merge accepts.
const std::map<std::string, bool>& ValueOptions() {
    static const std::map<std::string, bool> options{
        {"--search", false},     {"--modulus", false}, {"--multiplier-bits", false}, {"--dimensions", false},
        {"--score", false},      {"--top", true},      {"--candidates", false},      {"--seed", false},
        {"--shard", false},      {"--threads", false}, {"--checkpoint", false},        {"--min-figure", false}};
    return options;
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
    SearchOptions options;
    std::map<std::string, std::string> values;  // option -> its text, the last one given
    bool search = false, all = false, optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            options.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--merge") {
            options.merge = true;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--all") {
            all = true;
        } else {
            const std::size_t equals = argument.find('=');
            const std::string name = argument.substr(0, equals);
            if (ValueOptions().count(name) == 0) return Fail(UsageFault::kUnknownOption, argument);
            if (equals != std::string::npos) {
                values[name] = argument.substr(equals + 1);
            } else {
                if (i + 1 == arguments.size()) return Fail(UsageFault::kMissingValue, argument);
                values[name] = arguments[++i];
            }
            if (name == "--search") search = true;
        }
    }
    if (search && options.merge) return Fail(UsageFault::kSearchAndMerge, {});
    SearchParameters& p = options.parameters;
    if (values.count("--top")) {
        const auto top = Between(values["--top"], Natural(1), Natural(kMaxTop));
        if (!top) return Fail(UsageFault::kBadTop, values["--top"]);
        p.top = static_cast<std::size_t>(*top);
        options.topGiven = true;
    }
    if (options.merge) {
        for (const auto& [name, text] : values)
            if (!ValueOptions().at(name)) return Fail(UsageFault::kNotForMerge, name);
        if (all) return Fail(UsageFault::kNotForMerge, "--all");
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
        if (options.checkpoint.empty()) return Fail(UsageFault::kMissingValue, "--checkpoint");
    }
    return {options, {}};
}

}  // namespace lcgperiod
