// The table of options and the scan of a command line against it.
#include "lcg_period/input/option_table.h"

#include <array>

namespace lcgperiod {
namespace {

// Each constant is the single bit of one command. An option's commands are the OR of these bits,
// and a test against the chosen command is an AND with its CommandBit.
constexpr unsigned kReport = CommandBit(Command::kReport);
constexpr unsigned kBatch = CommandBit(Command::kBatch);
constexpr unsigned kPicture = CommandBit(Command::kPicture);
constexpr unsigned kPictureOut = CommandBit(Command::kPictureOut);
constexpr unsigned kWindowPicture = CommandBit(Command::kWindowPicture);
constexpr unsigned kWindowPictureOut = CommandBit(Command::kWindowPictureOut);
constexpr unsigned kWindowList = CommandBit(Command::kWindowList);
constexpr unsigned kSearch = CommandBit(Command::kSearch);
constexpr unsigned kMerge = CommandBit(Command::kMerge);
constexpr unsigned kJump = CommandBit(Command::kJump);
constexpr unsigned kDistance = CommandBit(Command::kDistance);
constexpr unsigned kSeeds = CommandBit(Command::kSeeds);
// The three stream commands share their options (--json), so one mask stands for all three.
constexpr unsigned kStreams = kJump | kDistance | kSeeds;

// The commands that print a report of the case (after the picture, when a
// file takes it): the report's options apply to them.
constexpr unsigned kReports = kReport | kBatch | kPicture | kWindowPicture;
// --plot applies to all four picture commands, whether the picture goes to a file or to standard
// output, and to no other command.
constexpr unsigned kPlots = kPicture | kPictureOut | kWindowPicture | kWindowPictureOut;

// One rule per option: its name, how many arguments follow it, and the mask of commands it may be
// given with. The 28 names are distinct, so the first match FindOption meets is the only one. The
// scan uses a rule twice: for the arity while reading, then for applicability once the command is
// chosen.
constexpr std::array kOptions{
    OptionRule{"--json", 0, kReports | kWindowList | kSearch | kMerge | kStreams},
    OptionRule{"--cycles", 0, kReports},
    OptionRule{"--values", 1, kReports},
    OptionRule{"--lattice", 0, kReports | kJump},
    OptionRule{"--dimensions", 1, kReports | kSearch | kJump},
    OptionRule{"--batch", 0, kBatch},
    OptionRule{"--plot", 1, kPlots},
    OptionRule{"--points", 1, kPicture | kPictureOut},
    OptionRule{"--window", 3, kWindowPicture | kWindowPictureOut | kWindowList},
    OptionRule{"--search", 1, kSearch},
    OptionRule{"--modulus", 1, kSearch},
    OptionRule{"--multiplier-bits", 1, kSearch},
    OptionRule{"--score", 1, kSearch},
    OptionRule{"--all", 0, kSearch},
    OptionRule{"--candidates", 1, kSearch},
    OptionRule{"--seed", 1, kSearch},
    OptionRule{"--shard", 1, kSearch},
    OptionRule{"--threads", 1, kSearch},
    OptionRule{"--checkpoint", 1, kSearch},
    OptionRule{"--min-figure", 1, kSearch},
    OptionRule{"--top", 1, kSearch | kMerge},
    OptionRule{"--output", 1, kSearch | kMerge},
    OptionRule{"--merge", 0, kMerge},
    OptionRule{"--jump", 1, kJump},
    OptionRule{"--distance", 2, kDistance},
    OptionRule{"--timeout", 1, kDistance},
    OptionRule{"--seeds", 1, kSeeds},
    OptionRule{"--length", 1, kSeeds},
};

// A minus followed by a digit, such as "-5", is a negative number. "-" alone is too short to pass
// here.
bool LooksLikeNumber(std::string_view argument) {
    return argument.size() >= 2 && argument[0] == '-' && argument[1] >= '0' && argument[1] <= '9';
}

// The command that the options given choose.
Command ChosenCommand(const ScannedCommandLine& line) {
    // The order of these tests decides which option chooses the command when several are given.
    // The losers are then refused as not applicable: "--jump 3 --batch" chooses kJump, and
    // --batch, which applies only to kBatch, is refused.
    if (line.Has("--merge")) return Command::kMerge;
    if (line.Has("--search")) return Command::kSearch;
    if (line.Has("--jump")) return Command::kJump;
    if (line.Has("--distance")) return Command::kDistance;
    if (line.Has("--seeds")) return Command::kSeeds;
    if (line.Has("--batch")) return Command::kBatch;
    if (line.Has("--plot")) {
        // A --plot value of "-" means the picture alone on standard output; any other value is a
        // file, followed by the report. --window then picks the window variant of either.
        const bool out = line.Value("--plot") == "-";
        if (line.Has("--window")) return out ? Command::kWindowPictureOut : Command::kWindowPicture;
        return out ? Command::kPictureOut : Command::kPicture;
    }
    if (line.Has("--window")) return Command::kWindowList;
    return Command::kReport;
}

// Returns no line and a usage error carrying only the fault and subject; callers that need a
// detail or a command set it on the result.
ScannedOrError Fail(UsageFault fault, std::string subject) { return {std::nullopt, MakeUsageError(fault, std::move(subject))}; }

}  // namespace

// A linear walk of the table. The pointer refers to a namespace-scope array, so it stays valid for
// the whole run.
const OptionRule* FindOption(std::string_view name) {
    for (const OptionRule& rule : kOptions)
        if (rule.name == name) return &rule;
    return nullptr;
}

// Any argument of two or more characters that starts with '-' and is no number counts as an
// option. This includes "--" and forms such as "-x", which then fail as unknown; "-" alone stays a
// plain argument.
bool LooksLikeOption(std::string_view argument) {
    return argument.size() >= 2 && argument[0] == '-' && !LooksLikeNumber(argument);
}

// A single pass gathers the plain arguments in order, looks up each option, refuses repeats and
// consumes its values. Only after the whole line is read is the command chosen. Options are then
// checked against it in the order written, so the first inapplicable one given is reported.
ScannedOrError ScanCommandLine(const std::vector<std::string>& arguments) {
    ScannedCommandLine line;
    std::vector<std::string> order;  // the options in the order given
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // After "--" every argument is plain, including a second "--".
        if (optionsEnded || !LooksLikeOption(argument)) {
            line.plain.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // The name is everything before the first '=', or the whole argument when there is none.
        // "--plot=a=b" gives name "--plot" and value "a=b".
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const OptionRule* rule = FindOption(name);
        if (rule == nullptr) return Fail(UsageFault::kUnknownOption, argument);
        // Repeats are found by name, so "--top 3 --top=4" is refused just as "--top 3 --top 4" is.
        if (line.Has(name)) return Fail(UsageFault::kRepeatedOption, name);
        std::vector<std::string> values;
        if (equals != std::string::npos) {
            // The "=" form carries exactly one value. An option taking none refuses it, and one
            // taking two or three (--distance, --window) refuses it under its own fault.
            if (rule->arguments == 0) return Fail(UsageFault::kUnexpectedValue, argument);
            if (rule->arguments != 1) return Fail(UsageFault::kWindowWithEquals, argument);
            values.push_back(argument.substr(equals + 1));
        } else {
            // Counts the arguments left after this one. With five arguments and --window at index
            // 2, 5 - 2 - 1 = 2 < 3, so a value is missing. Because i < size, the subtraction
            // cannot wrap.
            if (arguments.size() - i - 1 < rule->arguments) return Fail(UsageFault::kMissingValue, name);
            for (unsigned k = 0; k < rule->arguments; ++k) {
                const std::string& value = arguments[i + 1 + k];
                // Values such as "-5" or "-" pass this test. The "=" form never reaches it, which
                // is why "--plot=--lattice" is accepted.
                if (LooksLikeOption(value)) {
                    ScannedOrError refused = Fail(UsageFault::kValueLooksLikeOption, name);
                    refused.error.detail = value;
                    return refused;
                }
                values.push_back(value);
            }
            i += rule->arguments;
        }
        line.options.emplace(name, std::move(values));
        order.push_back(name);
    }
    // Tested before ChosenCommand, which would pick merge and report --search as inapplicable;
    // this pair gets its own fault instead.
    if (line.Has("--search") && line.Has("--merge")) return Fail(UsageFault::kSearchAndMerge, {});
    line.command = ChosenCommand(line);
    for (const std::string& name : order) {
        // FindOption cannot return null here, since every name in the order list was found during
        // the scan.
        if ((FindOption(name)->commands & CommandBit(line.command)) == 0) {
            ScannedOrError refused = Fail(UsageFault::kNotApplicable, name);
            refused.error.command = line.command;
            return refused;
        }
    }
    return {std::move(line), {}};
}

}  // namespace lcgperiod
