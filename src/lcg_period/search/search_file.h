// The files of a search: its --json output, which --merge reads, and its
// checkpoint, one JSON object a line, integers as decimal strings.
//
// The first line describes the search:
//   {"search":"lcg"|"mcg","modulus":"M","lattice_modulus":"M'",
//    "multiplier_bits":"K" (null for every b in 2..M-1),"dimensions":"T",
//    "score":"min"|"harmonic","min_figure":F (null for none),
//    "candidates":"all"|"N","seed":"S" (null with all),"shard":"I/N",
//    "top":"N",
// a checkpoint adds "block_size" and "blocks_done": the indices of its
// shard (search_walk.h) are taken in blocks of that many, and the blocks
// before blocks_done are done; then every file ends its header with
//    "entries":"n","checksum":"h"}
// n the number of entry lines that follow and h the FNV-1a hash (64 bits,
// 16 lowercase hexadecimal digits) of their bytes, newlines included. Then
// one line an entry, best first:
//   {"rank":"1","b":"...","score":0.81...,"figures":[f_2,...,f_T]}
// Reals carry 17 significant digits, so that they read back as the same
// doubles, and a merge gives the same answer to the last bit.
//
// The reader accepts exactly what the writer writes, fields in any order,
// and refuses, with the reason, a file that does not prove what its header
// promises: the lattice modulus that of M and the kind, n entries and the
// hash of their lines, each multiplier a candidate that the search tests
// inside its shard (inside the blocks done, for a checkpoint; blocks_done
// within the shard), no multiplier twice, T - 1 finite figures in (0, 2),
// none below the floor, the score the one of its figures, the entries in
// rank order and at most N of them; and where every index holds a
// candidate (M = 2^E) and no floor drops any, exactly min(N, the indices
// done) entries.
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

// The file, or nothing with *why, which names the line or the promise.
std::optional<SearchFile> ReadSearchFile(std::string_view text, std::string* why);

// A real as the files write it: the shortest of 17 significant digits.
std::string ExactRealText(double value);

// The floor as the files and the report write it: the shortest text that
// reads back as the same double (0.7, not 0.69999999999999996).
std::string FloorText(double value);

}  // namespace lcgperiod
