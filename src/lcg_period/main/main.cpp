// lcg-period: exact tail, period and cycle structure of a linear
// congruential generator. This file decides how the program ends.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "lcg_period/families/family_command.h"
#include "lcg_period/input/command_line.h"
#include "lcg_period/input/input_errors.h"
#include "lcg_period/io/messages.h"
#include "lcg_period/io/output.h"
#include "lcg_period/main/help_text.h"
#include "lcg_period/period/period_command.h"
#include "lcg_period/picture/picture_command.h"
#include "lcg_period/search/search_command.h"
#include "lcg_period/streams/streams_command.h"

namespace {

// A command line that cannot be run: what is wrong, where to look, status 2.
int RefuseUsage(const lcgperiod::UsageError& error) {
    using namespace lcgperiod;
    // Both lines go to standard error, each with the "lcg-period: " prefix that Complain adds.
    Complain(stderr, DescribeUsageError(error));
    Complain(stderr, _("try 'lcg-period --help' for more information"));
    return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lcgperiod;
    // argv[0] is the program name and is skipped. When argc is 0 the range starts at argv instead,
    // so it is empty rather than running from past its end.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    // The family and search command lines are recognised first, each with its own parser, and
    // anything else falls through to ParseCommandLine.
    if (IsFamilyCommandLine(arguments)) {
        const ParsedFamilyCommandLine parsed = ParseFamilyCommandLine(arguments);
        // Messages start only after parsing, because --json decides whether the texts come in
        // UTF-8. An error text built during that first parse therefore came before the catalogue
        // was bound.
        StartMessages(parsed.options && parsed.options->json);
        if (!parsed.options) {
            // Read again now that the messages speak the user's language.
            Complain(stderr, ParseFamilyCommandLine(arguments).error);
            Complain(stderr, _("try 'lcg-period --help' for more information"));
            return kUsageError;
        }
        // Any std::exception escaping a run is reported as an internal error and ends with status
        // 2 instead of terminating the program.
        try {
            return RunFamily(*parsed.options, stdout, stderr);
        } catch (const std::exception& fault) {
            Complain(stderr, Format(_("internal error: %s"), fault.what()));
        }
        return kUsageError;
    }
    if (IsSearchCommandLine(arguments)) {
        const ParsedSearchCommandLine parsed = ParseSearchCommandLine(arguments);
        StartMessages(parsed.options && parsed.options->json);
        if (!parsed.options) {
            return RefuseUsage(parsed.error);
        }
        try {
            // The merge flag chooses between joining the output files and running a fresh search.
            return parsed.options->merge ? RunMerge(*parsed.options, stdout, stderr)
                                         : RunSearch(*parsed.options, stdout, stderr);
        } catch (const std::exception& fault) {
            Complain(stderr, Format(_("internal error: %s"), fault.what()));
        }
        return kUsageError;
    }
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    StartMessages(parsed.options && parsed.options->json);
    if (!parsed.options) {
        return RefuseUsage(parsed.error);
    }
    try {
        switch (parsed.options->mode) {
            // Help and version also pass through FinishOutput, so output that cannot be written
            // turns status 0 into 2.
            case Mode::kHelp: WriteHelp(stdout); return FinishOutput(stdout, stderr, kAllAnswered);
            case Mode::kVersion: WriteVersion(stdout); return FinishOutput(stdout, stderr, kAllAnswered);
            case Mode::kSingle:
                // For a single case the streams options win over the picture ones, and the plain
                // report runs only when neither kind is set.
                if (parsed.options->jump || parsed.options->distance || parsed.options->seedsFile)
                    return RunStreams(*parsed.options, stdout, stderr);
                if (parsed.options->plotFile || parsed.options->window) return RunPicture(*parsed.options, stdout, stderr);
                return RunSingle(*parsed.options, stdout, stderr);
            case Mode::kBatch: return RunBatch(*parsed.options, stdout, stderr);
        }
    } catch (const std::exception& fault) {
        Complain(stderr, Format(_("internal error: %s"), fault.what()));
    }
    // This is reached after a caught exception, or when the mode matches none of the switch cases.
    return kUsageError;
}
