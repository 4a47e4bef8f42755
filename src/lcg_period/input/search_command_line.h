// The command lines of the search for multipliers and of the merge:
//
//   lcg-period --search lcg|mcg --modulus M [--multiplier-bits K]
//              [--dimensions T] [--score min|harmonic] [--min-figure F]
//              [--top N]
//              [--all | --candidates N] [--seed S] [--shard I/N]
//              [--threads N] [--checkpoint FILE] [--json] [--output FILE]
//   lcg-period --merge [--top N] [--json] [--output FILE] FILE...
//
// The options are read through the table of option_table.h (given once,
// applying to the command, "--option=value" or "--option value"). Numbers
// may be expressions (2^16, 0x10), except the shard's "I/N", which is two
// decimal numbers, and F, a decimal real with 0 < F < 1. M runs from 5 to
// 2^128 and K as lcg::CandidateSpace::Bits(M); whether an lcg search has
// useful candidates (M not squarefree) is for the run to say. --all is the default; --seed only goes with
// --candidates.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lcg_period/input/command_line.h"
#include "api/search_parameters.h"

namespace lcgperiod {

struct SearchOptions {
    bool merge = false;
    SearchParameters parameters;
    unsigned threads = 0;  // 0: every core
    std::string checkpoint;  // empty: none
    std::string output;      // --output: the answer to this file; empty (or "-" given): standard output
    bool json = false;
    bool topGiven = false;  // for --merge: else the files' N
    std::vector<std::string> files;  // --merge
};

struct ParsedSearchCommandLine {
    std::optional<SearchOptions> options;
    UsageError error;
};

// Whether the arguments ask for --search or --merge (and not --help or
// --version, which win).
bool IsSearchCommandLine(const std::vector<std::string>& arguments);

ParsedSearchCommandLine ParseSearchCommandLine(const std::vector<std::string>& arguments);

}  // namespace lcgperiod
