// The walk of a search: which multiplier each index of the search stands
// for, and which indices a shard takes.
//
// The search has C indices: every position of the range of its candidates
// (lcg::CandidateSpace) when it takes them all, index j for position j; or
// the N it draws (--candidates N), index j for position P_S(j) of the
// seeded bijection (lcg::RangeShuffle). A position that holds no candidate
// is skipped: so a drawn search tests the candidates among N positions,
// all N of them for M = 2^E. Shard I of S takes the contiguous indices
// floor(C·(I-1)/S) to floor(C·I/S) - 1: a split of the range that needs no
// counting of candidates first.
#pragma once

#include <optional>
#include <string>

#include "lcg/search/candidate_space.h"
#include "api/search_parameters.h"

namespace lcgperiod {

// The indices of a shard: [first, first + count).
struct ShardRange {
    lcg::u128 first = 0;
    lcg::u128 count = 0;
};

class SearchWalk {
public:
    // Throws what lcg::CandidateSpace throws (std::out_of_range for
    // parameters outside its ranges, the factoring's faults).
    explicit SearchWalk(const SearchParameters& p);

    const lcg::CandidateSpace& Space() const { return space_; }
    lcg::u128 Indices() const { return indices_; }
    ShardRange Shard() const { return shard_; }

    // The candidate at an index below Indices(), or nothing.
    std::optional<lcg::Natural> At(lcg::u128 index) const;
    // The index of b when the search tests b.
    std::optional<lcg::u128> IndexOf(const lcg::Natural& b) const;

private:
    lcg::CandidateSpace space_;
    bool all_;
    lcg::u128 indices_;
    ShardRange shard_;
    std::optional<lcg::RangeShuffle> shuffle_;
};

// The walk of a search that can run, or why it cannot, in words: its
// candidates cannot be set up, or an lcg search has no useful full-period
// multiplier at M.
struct PreparedWalk {
    std::optional<SearchWalk> walk;
    std::string why;
};
PreparedWalk PrepareWalk(const SearchParameters& p);

}  // namespace lcgperiod
