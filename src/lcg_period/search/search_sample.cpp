// Stripes of the range in turn, through the search's own block scoring.
#include "lcg_period/search/search_sample.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

#include "lcg/search/search_ranking.h"
#include "lcg_period/search/block_score.h"

namespace lcgperiod {

using lcg::u128;

SearchSample SampleSearch(const SearchParameters& p, const SearchWalk& walk, SearchScoreFunction* score, u128 first,
                          u128 count, std::chrono::duration<double> budget) {
    using Clock = std::chrono::steady_clock;
    SearchSample sample;
    // At most kSampleStripes stripes, and never more than there are indices, so each stripe holds
    // at least one index; with count 0 there are no stripes and the loop below never starts.
    const u128 stripes = std::min<u128>(kSampleStripes, count);
    // Stripe k: indices [begin[k], end[k]), walked from next[k].
    std::vector<u128> next(stripes), end(stripes);
    for (u128 k = 0; k < stripes; ++k) {
        // Stripe boundaries are floor(count·k/stripes), multiplied in lcg::Natural so the product
        // cannot overflow u128. With count = 100 and 64 stripes, stripe 1 starts at first + 1 and
        // stripe 2 at first + 3.
        next[k] = first + (lcg::Natural(count) * lcg::Natural(k) / lcg::Natural(stripes)).Low();
        end[k] = first + (lcg::Natural(count) * lcg::Natural(k + 1) / lcg::Natural(stripes)).Low();
    }
    lcg::Ranking local(p.top);
    // No outer threshold, so only the sample's own best N in `local` decide which candidates are
    // dropped early; `stop` is never raised.
    const std::atomic<double> noThreshold{-std::numeric_limits<double>::infinity()};
    const std::atomic<bool> stop{false};
    const auto start = Clock::now();
    // Round robin: each pass takes one run of at most kSampleRun indices from every unfinished
    // stripe. The budget is checked before each run, so a sample can overrun it by one run.
    for (bool more = stripes > 0; more && Clock::now() - start < budget;) {
        more = false;
        for (u128 k = 0; k < stripes && Clock::now() - start < budget; ++k) {
            if (next[k] == end[k]) continue;
            const u128 to = std::min<u128>(next[k] + kSampleRun, end[k]);
            const BlockScore scored = ScoreBlock(p, walk, score, next[k], to, noThreshold, stop, local);
            if (!scored.fault.empty()) {
                sample.fault = scored.fault;
                // The counts so far go back with the fault; seconds stays 0.
                return sample;
            }
            sample.positions += to - next[k];
            sample.candidates += scored.candidates;
            next[k] = to;
            more = more || to != end[k];
        }
    }
    sample.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return sample;
}

SearchEstimate EstimateSearch(const SearchSample& sample, u128 positions, unsigned threads) {
    SearchEstimate estimate;
    estimate.positions = positions;
    // An empty sample leaves candidates, rate and seconds at 0.
    if (sample.positions == 0) return estimate;
    if (sample.positions >= positions) {
        estimate.candidates = sample.candidates;
    } else {
        // The sample's share of positions that hold a candidate, scaled up: 30 in 1000 sampled
        // positions gives 30000 of 10^6, capped at positions.
        const long double share =
            static_cast<long double>(sample.candidates) / static_cast<long double>(sample.positions);
        const long double candidates = std::round(share * static_cast<long double>(positions));
        estimate.candidates = candidates >= static_cast<long double>(positions) ? positions : static_cast<u128>(candidates);
    }
    estimate.positionsPerSecond =
        sample.seconds > 0 ? static_cast<double>(sample.positions) / sample.seconds : std::numeric_limits<double>::infinity();
    // Zero threads count as one.
    estimate.seconds = static_cast<double>(positions) / estimate.positionsPerSecond / std::max(1u, threads);
    return estimate;
}

}  // namespace lcgperiod
