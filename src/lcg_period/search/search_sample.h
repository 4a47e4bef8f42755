// A short sample of a search, for the time it will take: runs of indices
// spread evenly over the shard, scored as the search scores them.
//
// The first indices of a range are no fair sample: they hold the smallest
// multipliers, whose lattices are poor, and while the best N are still
// being found every candidate is scored in full, where later most are
// dropped early against the N-th score. The sample walks kSampleStripes
// stripes of the range in turn, a run of kSampleRun indices from each,
// its own best N setting the threshold as the search's does; so within a
// fraction of a second it sees the real mix of positions that hold a
// candidate and of candidates that are dropped early. A range it can walk
// whole within its time is walked whole: the counts are then exact.
#pragma once

#include <chrono>

#include "lcg/arithmetic/natural.h"
#include "api/search_parameters.h"
#include "engines/choice/lattice_engine.h"
#include "lcg_period/search/search_walk.h"

namespace lcgperiod {

inline constexpr unsigned kSampleStripes = 64;
inline constexpr unsigned kSampleRun = 16;

struct SearchSample {
    lcg::u128 positions = 0;   // indices visited
    lcg::u128 candidates = 0;  // of them, those that hold a candidate (each scored)
    double seconds = 0;        // on one thread
    std::string fault;         // the module's message when it failed
};

// Indices [first, first + count) of the walk, for at most `budget`.
SearchSample SampleSearch(const SearchParameters& p, const SearchWalk& walk, SearchScoreFunction* score,
                          lcg::u128 first, lcg::u128 count, std::chrono::duration<double> budget);

// The time a search of `positions` indices on `threads` threads takes at
// the sample's pace, in seconds, and the candidates it holds (exact when the
// sample walked every position of them).
struct SearchEstimate {
    lcg::u128 positions = 0;
    lcg::u128 candidates = 0;
    double positionsPerSecond = 0;  // on one thread
    double seconds = 0;
};
SearchEstimate EstimateSearch(const SearchSample& sample, lcg::u128 positions, unsigned threads);

}  // namespace lcgperiod
