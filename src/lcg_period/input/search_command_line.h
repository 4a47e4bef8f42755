// The command lines of the search for multipliers and of the merge:
//
//   lcg-period --search lcg|mcg --modulus M [--multiplier-bits K]
//              [--dimensions T] [--score min|harmonic] [--min-figure F]
//              [--top N]
//              [--all | --candidates N] [--seed S] [--shard I/N]
//              [--threads N] [--checkpoint FILE] [--json]
//   lcg-period --merge [--top N] [--json] FILE...
//
// Every option with a value also takes it as "--option=value". Numbers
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
#include "lcg_period/input/search_parameters.h"

namespace lcgperiod {

struct SearchOptions {
    bool merge = false;
    SearchParameters parameters;
    unsigned threads = 0;  // 0: every core
    std::string checkpoint;  // empty: none
    bool json = false;
    bool topGiven = false;  // for --merge: else the files' N
    std::vector<std::string> files;  // --merge
};

struct ParsedSearchCommandLine {
    std::optional<SearchOptions> options;
    UsageError error{UsageFault::kUnknownOption, {}};
};

// Whether the arguments ask for --search or --merge (and not --help or
// --version, which win).
bool IsSearchCommandLine(const std::vector<std::string>& arguments);

ParsedSearchCommandLine ParseSearchCommandLine(const std::vector<std::string>& arguments);

}  // namespace lcgperiod
