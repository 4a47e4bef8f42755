// A sorted list of at most N entries.
#include "lcg/search/search_ranking.h"

#include <algorithm>
#include <stdexcept>

#include "lcg/lattice/figure_of_merit.h"

namespace lcg {

// Only kMin takes the least figure; every other score value falls through to HarmonicFigure. Empty
// figures are refused before either, since min_element would return end().
double ScoreOf(SearchScore score, const std::vector<double>& figures) {
    if (figures.empty()) throw std::invalid_argument("a score of no figures");
    if (score == SearchScore::kMin) return *std::min_element(figures.begin(), figures.end());
    return HarmonicFigure(figures);
}

// The higher score comes first, and equal scores go to the lower multiplier, so two entries with
// different multipliers never tie.
bool RanksBefore(const SearchEntry& a, const SearchEntry& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.b < b.b;
}

Ranking::Ranking(std::size_t size) : size_(size) {
    if (size == 0) throw std::invalid_argument("a ranking of no entries");
}

void Ranking::Offer(SearchEntry entry) {
    // A full ranking turns away an entry that does not rank strictly before its last one, with no
    // insertion at all.
    if (entries_.size() == size_ && !RanksBefore(entry, entries_.back())) return;
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), entry, RanksBefore);
    entries_.insert(at, std::move(entry));
    // Inserting into a full list makes it one too long, so the entry that now ranks last is
    // dropped.
    if (entries_.size() > size_) entries_.pop_back();
}

void Ranking::Merge(const Ranking& other) {
    for (const SearchEntry& entry : other.entries_) Offer(entry);
}

}  // namespace lcg
