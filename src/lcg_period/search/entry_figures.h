// The figures of a search file's entries said again by the spectral test.
//
// A file read back (search_file.h) proves its form, but the figures of its
// entries are only numbers written down: a figure changed by one ulp, with
// the checksum made to fit, would rank its multiplier wrongly in a merge or
// a resumed search. So each entry is scored once more through the module's
// function that scored it in the search (block_score.h), with no threshold
// and no floor, and must carry exactly the figures it gives, to the last
// bit. One spectral test an entry: a merge costs the entries of its files,
// a resume the N of its checkpoint.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lcg/search/search_ranking.h"
#include "engines/choice/lattice_engine.h"
#include "api/search_parameters.h"
#include "lcg_period/search/search_walk.h"

namespace lcgperiod {

// Nothing when every entry holds its own figures; otherwise why not, in
// words that name the first entry that does not (its line in the file, the
// header being line 1, and its multiplier), or the module's fault.
std::optional<std::string> WrongFigures(const SearchParameters& p, const SearchWalk& walk, SearchScoreFunction* score,
                                        const std::vector<lcg::SearchEntry>& entries);

}  // namespace lcgperiod
