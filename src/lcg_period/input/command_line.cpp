// Reading the arguments of a case, a batch, a picture or a window: the
// options through the table, then their values and the numbers.
#include "lcg_period/input/command_line.h"

#include <charconv>

#include "api/distance.h"
#include "lcg/arithmetic/number_expression.h"

namespace lcgperiod {
namespace {

// An expression from `low` to `high`.
std::optional<std::size_t> Count(const std::string& text, std::size_t low, std::size_t high) {
    // The value is compared as a Natural before it is narrowed, so a value above `high`, even one
    // above 2^64, is refused instead of being cut down by Low.
    const lcg::ExpressionResult result = lcg::EvaluateExpression(text);
    if (!result.value || *result.value < lcg::Natural(low) || *result.value > lcg::Natural(high)) return std::nullopt;
    return static_cast<std::size_t>(result.value->Low());
}

ParsedCommandLine Fail(UsageFault fault, std::string subject) {
    return {std::nullopt, MakeUsageError(fault, std::move(subject))};
}

ParsedCommandLine Only(Mode mode) {
    Options options;
    options.mode = mode;
    return {options, {}};
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    // --help and --version are looked for before the table scan, so they win even when other
    // arguments are faulty. After "--" they count as plain arguments.
    for (const std::string& argument : arguments) {
        if (argument == "--") break;
        if (argument == "--help") return Only(Mode::kHelp);
        if (argument == "--version") return Only(Mode::kVersion);
    }
    ScannedOrError scanned = ScanCommandLine(arguments);
    if (!scanned.line) return {std::nullopt, scanned.error};
    const ScannedCommandLine& line = *scanned.line;
    // --search and --merge pass the table scan but are refused here as unknown options, because
    // this parser reads cases only.
    if (line.command == Command::kSearch || line.command == Command::kMerge)
        return Fail(UsageFault::kUnknownOption, line.command == Command::kSearch ? "--search" : "--merge");
    Options options;
    options.json = line.Has("--json");
    options.cycles = line.Has("--cycles");
    options.lattice = line.Has("--lattice");
    // A valid --dimensions also turns lattice on, and lattice later limits --jump to three
    // numbers.
    if (line.Has("--dimensions")) {
        const std::string& text = line.Value("--dimensions");
        const auto t = Count(text, kMinDimensions, kMaxDimensions);
        if (!t) return Fail(UsageFault::kBadDimensions, text);
        options.dimensions = static_cast<unsigned>(*t);
        options.lattice = true;
    }
    if (line.Has("--plot")) {
        options.plotFile = line.Value("--plot");
        if (options.plotFile->empty()) return Fail(UsageFault::kEmptyFileName, "--plot");
    }
    if (line.Has("--points")) {
        const std::string& text = line.Value("--points");
        const auto n = Count(text, 1, kMaxPoints);
        if (!n) return Fail(UsageFault::kBadPointCount, text);
        options.points = *n;
    }
    // --window and --distance keep their several values straight from the scanned map, unchecked;
    // they are checked against M with the case.
    if (line.Has("--window")) options.window = line.options.find("--window")->second;
    if (line.Has("--jump")) options.jump = line.Value("--jump");
    if (line.Has("--distance")) options.distance = line.options.find("--distance")->second;
    if (line.Has("--seeds")) {
        options.seedsFile = line.Value("--seeds");
        if (options.seedsFile->empty()) return Fail(UsageFault::kEmptyFileName, "--seeds");
    }
    if (line.Has("--length")) options.length = line.Value("--length");
    if (line.Has("--timeout")) {
        // Seconds, a decimal number: digits and at most one point.
        const std::string& text = line.Value("--timeout");
        double seconds = 0;
        // from_chars alone would also accept forms such as "1e3", "inf" or "-1". This test allows
        // only digits with at most one point, and not a lone ".". For example, "2.5" passes, while
        // "1e3" and "1.2.3" are refused. A value that CheckTimeout reports on is refused as well.
        const bool digits = !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos &&
                            text.find('.') == text.rfind('.') && text != ".";
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        if (!digits || error != std::errc() || end != text.data() + text.size() || lcgapi::CheckTimeout(seconds))
            return Fail(UsageFault::kBadTimeout, text);
        options.timeout = seconds;
    }
    if (line.Has("--values")) {
        const std::string& text = line.Value("--values");
        const auto n = Count(text, 1, kMaxValues);
        if (!n) return Fail(UsageFault::kBadValueCount, text);
        options.values = *n;
    }
    const std::vector<std::string>& plain = line.plain;
    // --window without --plot lists pairs with no start value, so a fourth number is named in the
    // refusal.
    if (line.command == Command::kWindowList && plain.size() == 4) return Fail(UsageFault::kWindowWithX0, plain[3]);
    if (line.command == Command::kJump || line.command == Command::kDistance || line.command == Command::kSeeds) {
        // --jump takes an X0 only when lattice is off, while --distance and --seeds take exactly B
        // C M. The refusal carries the command, and "--lattice" as its detail, so that its message
        // can name the right form.
        const bool x0Allowed = line.command == Command::kJump && !options.lattice;
        if (plain.size() < 3 || plain.size() > (x0Allowed ? 4u : 3u)) {
            ParsedCommandLine refused = Fail(UsageFault::kStreamNumberCount, std::to_string(plain.size()));
            refused.error.command = line.command;
            if (options.lattice) refused.error.detail = "--lattice";
            return refused;
        }
        options.numbers = plain;
        return {options, {}};
    }
    if (line.command == Command::kBatch) {
        // A batch takes at most one plain argument, the file. With none, batchFile stays "-".
        if (plain.size() > 1) return Fail(UsageFault::kBatchWithNumbers, plain[1]);
        options.mode = Mode::kBatch;
        if (!plain.empty()) options.batchFile = plain[0];
        return {options, {}};
    }
    if (plain.size() < 3 || plain.size() > 4) return Fail(UsageFault::kWrongNumberCount, std::to_string(plain.size()));
    // --values lists values starting from X0, so it needs four numbers.
    if (options.values != 0 && plain.size() == 3) return Fail(UsageFault::kValuesWithoutX0, {});
    options.numbers = plain;
    return {options, {}};
}

}  // namespace lcgperiod
