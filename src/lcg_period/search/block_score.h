// One block of a search's indices scored: the candidates among them sent
// to the lattice module's search function (lattice_engine.h), each with
// the threshold it must reach, the best N of the block kept.
//
// A candidate is dropped early only below max(shared threshold, the
// block's own N-th score); both are at most the final N-th score whenever
// the caller's shared threshold is (the N-th score of blocks done), so the
// block's best N is exact. The search command and the Python module's
// search both score their blocks here.
#pragma once

#include <atomic>
#include <string>

#include "lcg/search/search_ranking.h"
#include "api/search_parameters.h"
#include "engines/choice/lattice_engine.h"
#include "lcg_period/search/search_walk.h"

namespace lcgperiod {

struct BlockScore {
    bool complete = true;     // false: stopped by `stop`, or the module failed
    std::string fault;        // the module's message when it failed
    lcg::u128 candidates = 0;  // the indices that held a candidate
};

// The figures f_2..f_T of b (figures holds T - 1) through the module, as
// the search scores a candidate: 1 when kept, 0 when proved below
// `threshold` or `floor`, -1 after a fault of the module, said in *fault.
int ScoreMultiplier(const SearchParameters& p, const lcg::Natural& latticeModulus, SearchScoreFunction* score,
                    const lcg::Natural& b, double threshold, double floor, double* figures, std::string* fault);

// Indices [from, to) of the walk (to <= walk.Indices()) into `local`, a
// ranking of p.top entries. `stop` is checked before each candidate.
BlockScore ScoreBlock(const SearchParameters& p, const SearchWalk& walk, SearchScoreFunction* score,
                      lcg::u128 from, lcg::u128 to, const std::atomic<double>& threshold,
                      const std::atomic<bool>& stop, lcg::Ranking& local);

}  // namespace lcgperiod
