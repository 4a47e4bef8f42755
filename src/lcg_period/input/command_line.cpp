// Reading the arguments: options by name, everything else in order.
#include "lcg_period/input/command_line.h"

#include "lcg/arithmetic/number_expression.h"

namespace lcgperiod {
namespace {

bool LooksLikeNumber(const std::string& argument) {
    return argument.size() >= 2 && argument[0] == '-' && argument[1] >= '0' && argument[1] <= '9';
}

bool IsOption(const std::string& argument) {
    return argument.size() >= 2 && argument[0] == '-' && !LooksLikeNumber(argument);
}

// N for --values: an expression from 1 to 10^6.
std::optional<std::size_t> ValueCount(const std::string& text) {
    const lcg::ExpressionResult result = lcg::EvaluateExpression(text);
    if (!result.value || result.value->IsZero() || *result.value > lcg::Natural(kMaxValues)) return std::nullopt;
    return static_cast<std::size_t>(result.value->Low());
}

// N for --points: an expression from 1 to 10^6.
std::optional<std::size_t> PointCount(const std::string& text) {
    const lcg::ExpressionResult result = lcg::EvaluateExpression(text);
    if (!result.value || result.value->IsZero() || *result.value > lcg::Natural(kMaxPoints)) return std::nullopt;
    return static_cast<std::size_t>(result.value->Low());
}

// The value of "--name VALUE" or "--name=VALUE" at arguments[i], moving i
// past it; nothing when VALUE is missing.
std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, std::size_t& i,
                                       const std::string& name) {
    const std::string& argument = arguments[i];
    if (argument == name) {
        if (i + 1 == arguments.size()) return std::nullopt;
        return arguments[++i];
    }
    return argument.substr(name.size() + 1);
}

bool IsOptionNamed(const std::string& argument, const std::string& name) {
    return argument == name || argument.rfind(name + "=", 0) == 0;
}

// T for --dimensions: an expression from 2 to 32.
std::optional<unsigned> Dimensions(const std::string& text) {
    const lcg::ExpressionResult result = lcg::EvaluateExpression(text);
    if (!result.value || *result.value < lcg::Natural(kMinDimensions) || *result.value > lcg::Natural(kMaxDimensions))
        return std::nullopt;
    return static_cast<unsigned>(result.value->Low());
}

ParsedCommandLine Fail(UsageFault fault, std::string subject) { return {std::nullopt, {fault, std::move(subject)}}; }

ParsedCommandLine Only(Mode mode) {
    Options options;
    options.mode = mode;
    return {options, {}};
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--") break;
        if (argument == "--help") return Only(Mode::kHelp);
        if (argument == "--version") return Only(Mode::kVersion);
    }
    Options options;
    std::vector<std::string> plain;  // the arguments that are no options, in order
    bool batch = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || !IsOption(argument)) {
            plain.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--cycles") {
            options.cycles = true;
        } else if (argument == "--lattice") {
            options.lattice = true;
        } else if (argument == "--dimensions" || argument.rfind("--dimensions=", 0) == 0) {
            std::string text;
            if (argument == "--dimensions") {
                if (i + 1 == arguments.size()) return Fail(UsageFault::kMissingValue, argument);
                text = arguments[++i];
            } else {
                text = argument.substr(13);
            }
            auto t = Dimensions(text);
            if (!t) return Fail(UsageFault::kBadDimensions, text);
            options.dimensions = *t;
            options.lattice = true;
        } else if (IsOptionNamed(argument, "--plot")) {
            auto file = OptionValue(arguments, i, "--plot");
            if (!file) return Fail(UsageFault::kMissingValue, argument);
            options.plotFile = *file;
        } else if (IsOptionNamed(argument, "--points")) {
            auto text = OptionValue(arguments, i, "--points");
            if (!text) return Fail(UsageFault::kMissingValue, argument);
            auto n = PointCount(*text);
            if (!n) return Fail(UsageFault::kBadPointCount, *text);
            options.points = *n;
        } else if (argument == "--window") {
            if (i + 3 >= arguments.size()) return Fail(UsageFault::kMissingValue, argument);
            options.window = std::vector<std::string>(arguments.begin() + static_cast<long>(i) + 1,
                                                      arguments.begin() + static_cast<long>(i) + 4);
            i += 3;
        } else if (IsOptionNamed(argument, "--jump")) {
            auto text = OptionValue(arguments, i, "--jump");
            if (!text) return Fail(UsageFault::kMissingValue, argument);
            options.jump = *text;
        } else if (argument == "--distance") {
            if (i + 2 >= arguments.size()) return Fail(UsageFault::kMissingValue, argument);
            options.distance = std::vector<std::string>{arguments[i + 1], arguments[i + 2]};
            i += 2;
        } else if (IsOptionNamed(argument, "--seeds")) {
            auto file = OptionValue(arguments, i, "--seeds");
            if (!file) return Fail(UsageFault::kMissingValue, argument);
            options.seedsFile = *file;
        } else if (IsOptionNamed(argument, "--length")) {
            auto text = OptionValue(arguments, i, "--length");
            if (!text) return Fail(UsageFault::kMissingValue, argument);
            options.length = *text;
        } else if (argument == "--batch") {
            batch = true;
        } else if (argument == "--values" || argument.rfind("--values=", 0) == 0) {
            std::string count;
            if (argument == "--values") {
                if (i + 1 == arguments.size()) return Fail(UsageFault::kMissingValue, argument);
                count = arguments[++i];
            } else {
                count = argument.substr(9);
            }
            auto n = ValueCount(count);
            if (!n) return Fail(UsageFault::kBadValueCount, count);
            options.values = *n;
        } else {
            return Fail(UsageFault::kUnknownOption, argument);
        }
    }
    if (options.length && !options.seedsFile) return Fail(UsageFault::kLengthWithoutSeeds, {});
    if (options.jump || options.distance || options.seedsFile) {
        if (options.jump && options.distance) return Fail(UsageFault::kNotForStreams, "--distance");
        if ((options.jump || options.distance) && options.seedsFile) return Fail(UsageFault::kNotForStreams, "--seeds");
        if (batch) return Fail(UsageFault::kNotForStreams, "--batch");
        if (options.plotFile) return Fail(UsageFault::kNotForStreams, "--plot");
        if (options.points != 0) return Fail(UsageFault::kNotForStreams, "--points");
        if (options.window) return Fail(UsageFault::kNotForStreams, "--window");
        if (options.cycles) return Fail(UsageFault::kNotForStreams, "--cycles");
        if (options.values != 0) return Fail(UsageFault::kNotForStreams, "--values");
        if (options.lattice && !options.jump) return Fail(UsageFault::kNotForStreams, "--lattice");
        const bool x0Allowed = options.jump && !options.lattice;
        if (plain.size() < 3 || plain.size() > (x0Allowed ? 4u : 3u))
            return Fail(UsageFault::kStreamNumberCount, std::to_string(plain.size()));
        options.numbers = std::move(plain);
        return {options, {}};
    }
    if (options.points != 0 && !options.plotFile) return Fail(UsageFault::kPointsWithoutPlot, {});
    if (batch && (options.plotFile || options.window))
        return Fail(UsageFault::kBatchWithPicture, options.plotFile ? "--plot" : "--window");
    if (options.window && !options.plotFile) {
        if (options.cycles) return Fail(UsageFault::kWindowListOptions, "--cycles");
        if (options.values != 0) return Fail(UsageFault::kWindowListOptions, "--values");
        if (options.lattice) return Fail(UsageFault::kWindowListOptions, "--lattice");
        if (plain.size() == 4) return Fail(UsageFault::kWindowWithX0, plain[3]);
    }
    if (batch) {
        if (plain.size() > 1) return Fail(UsageFault::kBatchWithNumbers, plain[1]);
        options.mode = Mode::kBatch;
        if (!plain.empty()) options.batchFile = plain[0];
        return {options, {}};
    }
    if (plain.size() < 3 || plain.size() > 4) return Fail(UsageFault::kWrongNumberCount, std::to_string(plain.size()));
    if (options.values != 0 && plain.size() == 3) return Fail(UsageFault::kValuesWithoutX0, {});
    options.numbers = std::move(plain);
    return {options, {}};
}

}  // namespace lcgperiod
