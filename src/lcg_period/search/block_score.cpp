// The candidates of a block through the module, one after another.
#include "lcg_period/search/block_score.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace lcgperiod {

using lcg::Natural;
using lcg::u128;

BlockScore ScoreBlock(const SearchParameters& p, const SearchWalk& walk, SearchScoreFunction* score, u128 from,
                      u128 to, const std::atomic<double>& threshold, const std::atomic<bool>& stop,
                      lcg::Ranking& local) {
    // The lattice modulus is split into two 64-bit halves because the module's function takes
    // plain integers, not Natural.
    const Natural& lattice = walk.Space().LatticeModulus();
    const auto latticeLow = static_cast<std::uint64_t>(lattice.Low());
    const auto latticeHigh = static_cast<std::uint64_t>(lattice.Low() >> 64);  // 0 and 0 for 2^128
    // Reused for every candidate: the module writes f_2..f_T into it, which is T - 1 entries.
    std::vector<double> figures(p.dimensions - 1);
    const int scoreCode = p.score == lcg::SearchScore::kHarmonic ? 1 : 0;
    BlockScore outcome;
    for (u128 index = from; index < to; ++index) {
        // Checked before each index, so a stop leaves the candidates already offered in `local`
        // but marks the block incomplete.
        if (stop) {
            outcome.complete = false;
            return outcome;
        }
        const std::optional<Natural> candidate = walk.At(index);
        // Indices with no candidate are skipped and not counted in `candidates`.
        if (!candidate) continue;
        const Natural& b = *candidate;
        ++outcome.candidates;
        char* message = nullptr;
        const int kept = score(static_cast<std::uint64_t>(b.Low()), static_cast<std::uint64_t>(b.Low() >> 64),
                               latticeLow, latticeHigh, p.dimensions, scoreCode,
                               std::max(threshold.load(), local.Threshold()), p.minFigure, figures.data(), &message);
        if (kept < 0) {
            outcome.complete = false;
            // The module's message is copied before it is handed back to FreeModuleText.
            outcome.fault = message != nullptr ? message : "unknown fault";
            FreeModuleText(message);
            return outcome;
        }
        // Only a candidate the module kept reaches the ranking, scored from the figures it has
        // just written.
        if (kept == 1) local.Offer({b, lcg::ScoreOf(p.score, figures), figures});
    }
    return outcome;
}

}  // namespace lcgperiod
