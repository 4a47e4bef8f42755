// The run of a search for multipliers, as both front ends make it: the
// candidates of its shard on worker threads, its checkpoint read back (its
// header and its figures proved) and written again every few seconds and
// when the run stops, so that a run stopped and resumed gives the same
// ranking, to the last bit, as one that was never stopped.
//
// A shard's indices (search_walk.h) go to the threads in blocks of
// kSearchBlock; the best N of the blocks done in a row from the first is
// kept, and that prefix is what a checkpoint saves. A candidate is dropped
// early only below the prefix's N-th score, so that the prefix holds
// exactly its best min(N, candidates) (which a checkpoint must show). The
// result is the same whatever the threads, the shards or the stops.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/api_error.h"
#include "api/search_parameters.h"
#include "engines/choice/lattice_engine.h"
#include "lcg/search/search_ranking.h"
#include "lcg_period/search/search_walk.h"

namespace lcgapi {

inline constexpr unsigned kSearchBlock = 256;

// Where a run stands, for its caller's progress line.
struct SearchProgress {
    lcg::u128 done = 0;        // positions done in this run
    lcg::u128 left = 0;        // positions left when this run started
    lcg::u128 count = 0;       // positions of the shard
    lcg::u128 candidates = 0;  // positions done in this run that held one
    std::optional<double> best;
};

struct SearchAnswer {
    lcg::u128 tested = 0;                    // candidates among the blocks done
    std::vector<lcg::SearchEntry> entries;   // best first
    bool complete = false;                   // false: stopped before its end
    // A write of the checkpoint that failed (kCheckpointUnwritable): no
    // later one was tried, and the run went on to its answer.
    std::optional<Error> checkpointFailure;
};

class SearchRun {
public:
    // The walk of the candidates: kSearchFailed, with the reason in words,
    // when they cannot be set up.
    static Outcome<std::shared_ptr<SearchRun>> Prepare(const lcgperiod::SearchParameters& p);

    // The checkpoint at `path`: the run resumes from it when it is there,
    // and it is written once at once, so that a file that cannot be written
    // is known before any work. kCheckpointUnwritable (a target that is no
    // regular file to replace, or a write that fails), kCheckpointUnreadable,
    // kNotACheckpoint, kOtherSearch, kCheckpointUntrusted (an entry whose
    // figures are not its spectral test's), kModuleMissing. Error::module
    // is the path, Error::reason the detail in words.
    std::optional<Error> UseCheckpoint(const std::string& path);

    // The lattice module's scoring, when any block is left:
    // kModuleMissing.
    std::optional<Error> LoadScore();

    const lcgperiod::SearchParameters& Parameters() const { return p_; }
    const lcgperiod::SearchWalk& Walk() const { return *walk_; }
    lcgperiod::SearchScoreFunction* Score() const { return score_; }
    // The positions this run has to do, from where it resumes.
    lcg::u128 PositionsLeft() const;
    // The threads a run takes when `asked` (0: one a core).
    unsigned Threads(unsigned asked) const;

    // Runs to the end on Threads(threads) threads. The calling thread
    // wakes every `wake` (or sooner) and calls tick, which stops the run
    // by returning false; the checkpoint is written then too. Errors:
    // kSearchFailed, with the engine's reason.
    Outcome<SearchAnswer> Run(unsigned threads, std::chrono::milliseconds wake,
                              const std::function<bool(const SearchProgress&)>& tick);

    ~SearchRun();

private:
    struct State;
    explicit SearchRun(const lcgperiod::SearchParameters& p);

    lcgperiod::SearchParameters p_;
    std::optional<lcgperiod::SearchWalk> walk_;
    lcgperiod::SearchScoreFunction* score_ = nullptr;
    std::string checkpoint_;
    std::unique_ptr<State> s_;
};

}  // namespace lcgapi
