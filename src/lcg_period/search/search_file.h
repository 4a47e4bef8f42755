// The files of a search: its --json output, which --merge reads, and its
// checkpoint, one JSON object a line, integers as decimal strings.
//
// The first line describes the search:
//   {"search":"lcg"|"mcg","modulus_exponent":"E","multiplier_bits":"K",
//    "dimensions":"T","score":"min"|"harmonic","candidates":"all"|"N",
//    "seed":"S" (null with all),"shard":"I/N","top":"N"}
// a checkpoint adds "block_size" and "blocks_done": the candidates of its
// shard are taken in blocks of that many indices, and the blocks before
// blocks_done are done. Then one line an entry, best first:
//   {"rank":"1","b":"...","score":0.81...,"figures":[f_2,...,f_T]}
// Reals carry 17 significant digits, so that they read back as the same
// doubles, and a merge gives the same answer to the last bit.
//
// The reader accepts exactly what the writer writes, fields in any order,
// and checks what a merge relies on: each multiplier a candidate of the
// search, T - 1 finite figures in (0, 2), the score the one of its
// figures, the entries in rank order and at most N of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lcg/search/search_ranking.h"
#include "lcg_period/input/search_parameters.h"

namespace lcgperiod {

struct CheckpointPosition {
    lcg::u128 blockSize = 0;
    lcg::u128 blocksDone = 0;

    friend bool operator==(const CheckpointPosition&, const CheckpointPosition&) = default;
};

struct SearchFile {
    SearchParameters parameters;
    std::optional<CheckpointPosition> position;  // a checkpoint's
    std::vector<lcg::SearchEntry> entries;       // best first
};

// The whole file, each line ending in a newline.
std::string WriteSearchFile(const SearchFile& file);

// The file, or nothing with *why, which names the line.
std::optional<SearchFile> ReadSearchFile(std::string_view text, std::string* why);

// A real as the files write it: the shortest of 17 significant digits.
std::string ExactRealText(double value);

}  // namespace lcgperiod
