// The reports of the streams commands, in words or as one JSON object on
// one line. Every integer in JSON is a decimal string.
//
//   jump      {"b", "c", "m", "jump": {"n", "a", "c", "x"}}; x null without
//             X0; with --lattice also "report", the report of (A_N, C_N, M)
//             as the period command writes it (json_report.h)
//   distance  {"b", "c", "m", "distance": {"x", "y", "n", "reason"}}: n null
//             and reason "another_cycle" or "tail_not_passed" when Y is never
//             reached, reason null when it is
//   seeds     {"b", "c", "m", "seeds": {"count", "groups": [{"cycle_length",
//             "members": [{"line", "seed", "position", "gap", "tail",
//             "entry"}]}], "smallest_gap", "length", "overlaps": [{"lines",
//             "seeds", "safe_length"}], "overlaps_left_out"}, "bad_lines":
//             [{"line", "error"}]}; gap null for a seed alone on its cycle,
//             smallest_gap null when no two seeds share one, length and
//             overlaps null without --length
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "api/jump.h"
#include "lcg/period/generator.h"
#include "lcg/streams/distance.h"
#include "lcg/streams/jump.h"
#include "lcg/streams/seed_list.h"
#include "lcg/streams/seed_streams.h"

namespace lcgperiod {

using JumpFacts = lcgapi::JumpAnswer;

std::string HumanJump(const JumpFacts& facts);
// `report`: the JSON report of (A_N, C_N, M) without its newline, or empty.
std::string JsonJump(const JumpFacts& facts, const std::string& report);

std::string HumanDistance(const lcg::Generator& g, const lcg::Natural& x, const lcg::Natural& y,
                          const lcg::Distance& d);
std::string JsonDistance(const lcg::Generator& g, const lcg::Natural& x, const lcg::Natural& y,
                         const lcg::Distance& d);

struct SeedFacts {
    lcg::Generator generator;
    std::vector<lcg::ListedSeed> seeds;
    std::optional<lcg::Natural> length;
    lcg::SeedStreams streams;
    std::vector<std::pair<std::size_t, std::string>> badLines;  // line, message
};

std::string HumanSeeds(const SeedFacts& facts);
std::string JsonSeeds(const SeedFacts& facts);

}  // namespace lcgperiod
