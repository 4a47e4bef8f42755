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
//    "tested":"c","entries":"n","checksum":"h"}
// c the number of candidates among the indices done (the shard's, or the
// blocks done of a checkpoint), n the number of entry lines that follow
// and h the FNV-1a hash (64 bits, 16 lowercase hexadecimal digits) of the
// file's bytes with the checksum field left out: the header line without
// ,"checksum":"h" (or "checksum":"h", where it comes first), its newline
// and the entry lines, newlines included. So an edit of any field of the
// header, as of any entry, breaks the checksum. Then one line an entry,
// best first:
//   {"rank":"1","b":"...","score":0.81...,"figures":[f_2,...,f_T]}
// Reals carry 17 significant digits, so that they read back as the same
// doubles, and a merge gives the same answer to the last bit.
//
// The reader accepts exactly what the writer writes, fields in any order,
// and refuses, with the reason, a file that does not prove what its header
// promises: the lattice modulus that of M and the kind, n entries and the
// hash of the file, each multiplier a candidate that the search tests
// inside its shard (inside the blocks done, for a checkpoint; blocks_done
// within the shard), no multiplier twice, T - 1 finite figures in (0, 2),
// none below the floor, the score the one of its figures, the entries in
// rank order and at most N of them; c at most the indices done, and all of
// them where every index holds a candidate (M = 2^E); at most min(N, c)
// entries, and without a floor exactly min(N, c).
//
// The reader proves the file's form, not its figures: those are the
// spectral test's only when it says so again (entry_figures.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lcg/search/search_ranking.h"
#include "api/search_parameters.h"

namespace lcgperiod {

struct CheckpointPosition {
    lcg::u128 blockSize = 0;
    lcg::u128 blocksDone = 0;

    friend bool operator==(const CheckpointPosition&, const CheckpointPosition&) = default;
};

struct SearchFile {
    SearchParameters parameters;
    std::optional<CheckpointPosition> position;  // a checkpoint's
    // The candidates among the indices done: the shard's for an output, the
    // blocks done for a checkpoint.
    lcg::u128 tested = 0;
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
