// lcg-period --search and --merge: the search for multipliers on every
// core, its shards, its checkpoints, and the merge of the shards' outputs.
//
// A shard I/N of a search with C indices (0..C-1, see search_walk.h)
// takes the contiguous indices from floor(C·(I-1)/N) to floor(C·I/N) - 1.
// The run itself, its threads and its checkpoint, is the analysis API's
// (api/search_run.h), which the Python module shares.
#pragma once

#include <cstdio>

#include "api/search_run.h"
#include "lcg_period/input/search_command_line.h"

namespace lcgperiod {

inline constexpr unsigned kSearchBlock = lcgapi::kSearchBlock;

// Exit status 0, or 2 for a usage error, a checkpoint of another search, a
// module that cannot be loaded or output that cannot be written. A
// SIGTERM or SIGINT with --checkpoint saves it and ends the process by the
// same signal.
int RunSearch(const SearchOptions& options, std::FILE* out, std::FILE* err);

// Status 0, or 2 when a file cannot be read or the files are not every
// shard of one search once.
int RunMerge(const SearchOptions& options, std::FILE* out, std::FILE* err);

}  // namespace lcgperiod
