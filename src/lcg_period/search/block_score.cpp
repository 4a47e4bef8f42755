// The candidates of a block through the module, one after another.
#include "lcg_period/search/block_score.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace lcgperiod {

using lcg::Natural;
using lcg::u128;

int ScoreMultiplier(const SearchParameters& p, const Natural& latticeModulus, SearchScoreFunction* score,
                    const Natural& b, double threshold, double floor, double* figures, std::string* fault) {
    const auto low = [](const Natural& n) { return static_cast<std::uint64_t>(n.Low()); };
    const auto high = [](const Natural& n) { return static_cast<std::uint64_t>(n.Low() >> 64); };  // 0 for 2^128
    const int scoreCode = p.score == lcg::SearchScore::kHarmonic ? 1 : 0;
    char* message = nullptr;
    const int kept = score(low(b), high(b), low(latticeModulus), high(latticeModulus), p.dimensions, scoreCode,
                           threshold, floor, figures, &message);
    if (kept < 0) {
        *fault = message != nullptr ? message : "unknown fault";
        FreeModuleText(message);
        return -1;
    }
    return kept == 1 ? 1 : 0;
}

BlockScore ScoreBlock(const SearchParameters& p, const SearchWalk& walk, SearchScoreFunction* score, u128 from,
                      u128 to, const std::atomic<double>& threshold, const std::atomic<bool>& stop,
                      lcg::Ranking& local) {
    const Natural& lattice = walk.Space().LatticeModulus();
    std::vector<double> figures(p.dimensions - 1);
    BlockScore outcome;
    for (u128 index = from; index < to; ++index) {
        if (stop) {
            outcome.complete = false;
            return outcome;
        }
        const std::optional<Natural> candidate = walk.At(index);
        if (!candidate) continue;
        ++outcome.candidates;
        const Natural& b = *candidate;
        const int kept = ScoreMultiplier(p, lattice, score, b, std::max(threshold.load(), local.Threshold()),
                                         p.minFigure, figures.data(), &outcome.fault);
        if (kept < 0) {
            outcome.complete = false;
            return outcome;
        }
        if (kept == 1) local.Offer({b, lcg::ScoreOf(p.score, figures), figures});
    }
    return outcome;
}

}  // namespace lcgperiod
