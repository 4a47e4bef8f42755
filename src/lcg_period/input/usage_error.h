// A command line that cannot be run: which fault, and what it names.
#pragma once

#include <string>

namespace lcgperiod {

// What a command line asks for, decided by the options that choose it:
// --merge, --search, --jump, --distance, --seeds, --batch, --plot (to a file or to standard output, with
// --window or without), --window alone, or else the report of one case.
enum class Command {
    kReport,            // B C M [X0]
    kBatch,             // --batch
    kPicture,           // --plot FILE: the picture, then the report
    kPictureOut,        // --plot -: the picture alone, on standard output
    kWindowPicture,     // --plot FILE --window: the window's picture, then the report
    kWindowPictureOut,  // --plot - --window
    kWindowList,        // --window without --plot: the pairs listed
    kSearch,            // --search
    kMerge,             // --merge
    kJump,              // --jump N: its constants, or with --lattice their lattice
    kDistance,          // --distance X Y
    kSeeds,             // --seeds FILE
};

enum class UsageFault {
    kUnknownOption,     // subject: the option
    kMissingValue,      // subject: the option that needs one
    kEmptyFileName,     // subject: the option whose file name is ""
    kRepeatedOption,    // subject: the option
    kValueLooksLikeOption,  // subject: the option; detail: its argument
    kUnexpectedValue,   // subject: the option written with "=" that takes none
    kWindowWithEquals,  // subject: the argument "--window=..." or "--distance=..."
    kNotApplicable,     // subject: the option; command: the command
    kBadValueCount,     // subject: the text after --values
    kWrongNumberCount,  // subject: the count given
    kBatchWithNumbers,  // subject: the first extra argument
    kValuesWithoutX0,   // subject: empty
    kBadDimensions,     // subject: the text after --dimensions
    kBadPointCount,     // subject: the text after --points
    kWindowWithX0,      // subject: the fourth number
    kStreamNumberCount,   // subject: the count given; command: --jump, --distance or
                          // --seeds; detail: "--lattice" with --jump --lattice
    // The search and the merge (search_command_line.h); subject: the text
    // given, or the option.
    kBadSearchKind,
    kBadModulus,
    kBadMultiplierBits,
    kBadScore,
    kBadTop,
    kBadCandidates,
    kBadSeed,
    kBadShard,
    kBadThreads,
    kAllWithCandidates,    // subject: empty
    kSeedWithoutCandidates,  // subject: empty
    kSearchWithoutModulus,   // subject: empty
    kSearchArgument,       // subject: the argument
    kMergeWithoutFiles,    // subject: empty
    kSearchAndMerge,       // subject: empty
    kBadMinFigure,         // subject: the text after --min-figure
    kBadTimeout,           // subject: the text after --timeout
    kCheckpointToStandardOutput,  // subject: "--checkpoint"
    kSameCheckpointAndOutput,     // subject: the checkpoint; detail: the output
};

struct UsageError {
    UsageFault fault = UsageFault::kUnknownOption;
    std::string subject;
    std::string detail;
    Command command = Command::kReport;
};

inline UsageError MakeUsageError(UsageFault fault, std::string subject) {
    UsageError error;
    error.fault = fault;
    error.subject = std::move(subject);
    return error;
}

}  // namespace lcgperiod
