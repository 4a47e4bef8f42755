// Every option of lcg-period in one table: its name, how many arguments it
// takes, and the commands it applies to. Both command lines (the cases'
// and the search's) are read through it, so that each of them refuses the
// same faults the same way:
//
//   - an option that is not in the table is unknown;
//   - an option given twice is refused (no "last one wins");
//   - an option that is in the table but does not apply to the command the
//     line asks for is refused as such, naming the command;
//   - an option's argument that looks like an option ("--plot --lattice")
//     is refused: write it "--plot=--lattice" or "--plot ./--lattice".
//
// An option with one argument takes it as the next argument or after "=";
// --window takes the next three as they are. An argument that starts with
// "-" and a digit is a number, not an option; "-" alone is a plain argument
// (standard input or output); "--" ends the options. A new option is one
// more line of the table.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lcg_period/input/usage_error.h"

namespace lcgperiod {

constexpr unsigned CommandBit(Command command) { return 1u << static_cast<unsigned>(command); }

struct OptionRule {
    std::string_view name;
    unsigned arguments;  // 0, 1, 2 (--distance X Y) or 3 (--window X Y W)
    unsigned commands;   // CommandBit()s of the commands it applies to
};

// nullptr for a name that is no option of lcg-period.
const OptionRule* FindOption(std::string_view name);

// Whether an argument is written as an option (and not a number like -5).
bool LooksLikeOption(std::string_view argument);

struct ScannedCommandLine {
    Command command = Command::kReport;
    std::map<std::string, std::vector<std::string>, std::less<>> options;  // name -> its arguments
    std::vector<std::string> plain;  // the arguments that are no options, in order

    bool Has(std::string_view name) const { return options.find(name) != options.end(); }
    // The first argument of an option that was given.
    const std::string& Value(std::string_view name) const { return options.find(name)->second.front(); }
};

struct ScannedOrError {
    std::optional<ScannedCommandLine> line;
    UsageError error;
};

// argv without the program name; --help and --version are the caller's.
ScannedOrError ScanCommandLine(const std::vector<std::string>& arguments);

}  // namespace lcgperiod
