// The command line of lcg-period, read into options without any output.
//
//   lcg-period [--json] [--cycles] [--values N] [--lattice] [--dimensions T] B C M [X0]
//   lcg-period [--json] [--cycles] [--values N] [--lattice] [--dimensions T] --batch [FILE]
//   lcg-period --plot FILE [--points N] [--window X Y W] [--json] [--lattice] B C M [X0]
//   lcg-period [--json] --window X Y W B C M
//   lcg-period [--json] --jump N B C M [X0]
//   lcg-period [--json] --jump N --lattice [--dimensions T] B C M
//   lcg-period [--json] --distance X Y [--timeout S] B C M
//   lcg-period [--json] --seeds FILE|- [--length L] B C M
//   lcg-period --help | --version
//
// Options may stand before, between or after the numbers; "--" ends them.
// Every option is read through the table of option_table.h: given once,
// applying to the command, its argument as the next one or after "="
// ("--plot=FILE"). --dimensions implies --lattice. --window takes the next
// three arguments as they are: they are checked against M with the case.
// An argument that starts with "-" and a digit is a number (so that "-5" is
// reported as negative, not as an unknown option). --help and --version
// win over everything else.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "api/case.h"
#include "api/lattice.h"
#include "api/picture.h"
#include "api/window.h"
#include "lcg_period/input/option_table.h"
#include "lcg_period/input/usage_error.h"

namespace lcgperiod {

// The analysis API's bounds (src/api).
inline constexpr std::size_t kMaxValues = lcgapi::kMaxValues;
inline constexpr unsigned kMinDimensions = lcgapi::kMinDimensions;
inline constexpr unsigned kMaxDimensions = lcgapi::kMaxDimensions;
inline constexpr unsigned kDefaultDimensions = 8;
inline constexpr std::size_t kMaxPoints = lcgapi::kMaxPoints;            // drawn by --plot
inline constexpr std::size_t kMaxWindowPairs = lcgapi::kMaxWindowPairs;  // listed or drawn with --window

enum class Mode { kSingle, kBatch, kHelp, kVersion };

struct Options {
    Mode mode = Mode::kSingle;
    bool json = false;
    bool cycles = false;
    std::size_t values = 0;
    bool lattice = false;  // the lattice section, potency and serial correlation
    unsigned dimensions = kDefaultDimensions;  // the highest t of the lattice section
    std::vector<std::string> numbers;  // B C M [X0] for a single case
    std::string batchFile = "-";       // "-" is standard input
    std::optional<std::string> plotFile;  // --plot: the SVG file, "-" for standard output
    std::size_t points = 0;               // --points; 0: the default
    std::optional<std::vector<std::string>> window;  // --window: X Y W as given
    // The streams (src/lcg_period/streams): the texts as given, checked
    // with the case. --jump=N, --seeds=FILE and --length=L are allowed.
    std::optional<std::string> jump;                   // --jump N
    std::optional<std::vector<std::string>> distance;  // --distance X Y
    std::optional<std::string> seedsFile;              // --seeds FILE, "-" for standard input
    std::optional<std::string> length;                 // --length L, with --seeds
    double timeout = 10;  // --timeout S, with --distance: seconds for a discrete logarithm
};

struct ParsedCommandLine {
    std::optional<Options> options;
    UsageError error;  // when there are no options
};

// argv without the program name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace lcgperiod
