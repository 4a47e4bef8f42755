// Each entry scored again, its figures compared bit for bit.
#include "lcg_period/search/entry_figures.h"

#include "lcg_period/io/messages.h"
#include "lcg_period/io/text_format.h"
#include "lcg_period/search/block_score.h"
#include "lcg_period/search/search_file.h"

#include <limits>

namespace lcgperiod {

std::optional<std::string> WrongFigures(const SearchParameters& p, const SearchWalk& walk, SearchScoreFunction* score,
                                        const std::vector<lcg::SearchEntry>& entries) {
    std::vector<double> figures(p.dimensions - 1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const lcg::SearchEntry& entry = entries[i];
        const std::size_t line = i + 2;
        const std::string b = entry.b.ToDecimal();
        std::string fault;
        const int kept = ScoreMultiplier(p, walk.Space().LatticeModulus(), score, entry.b,
                                         -std::numeric_limits<double>::infinity(), 0, figures.data(), &fault);
        if (kept < 0) return Format(_("line %zu: the spectral test of %s failed: %s"), line, b.c_str(), fault.c_str());
        for (std::size_t k = 0; k < figures.size(); ++k) {
            // Every figure must compare equal with ==; a candidate the module did not keep, or an
            // entry holding fewer figures, fails at the first index and is reported with "?" for
            // the missing side.
            if (kept == 1 && k < entry.figures.size() && entry.figures[k] == figures[k]) continue;
            return Format(_("line %zu: the multiplier %s has f_%zu = %s where its spectral test gives %s"), line,
                          b.c_str(), k + 2, k < entry.figures.size() ? ExactRealText(entry.figures[k]).c_str() : "?",
                          kept == 1 ? ExactRealText(figures[k]).c_str() : "?");
        }
    }
    // Reached only when every entry matched each of its figures.
    return std::nullopt;
}

}  // namespace lcgperiod
