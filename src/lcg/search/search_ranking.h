// The best N of a search, and the merge of several.
//
// Entries are ordered by score from high to low, then by multiplier from
// low to high: a total order, so the best N of any set of candidates is
// one list, whatever order they were offered in, and the best N of a union
// is the best N of the union of the parts' best N. A candidate whose score
// is strictly below Threshold() cannot enter; one equal to it may (a lower
// multiplier wins the tie).
#pragma once

#include <cstddef>
#include <limits>
#include <vector>

#include "lcg/arithmetic/natural.h"

namespace lcg {

enum class SearchScore {
    kMin,       // the least f_t over t = 2..T
    kHarmonic,  // sum f_t/(t-1) over sum 1/(t-1)
};

// The score of figures f_2..f_T (at least one). The harmonic one is
// HarmonicFigure of figure_of_merit.h.
double ScoreOf(SearchScore score, const std::vector<double>& figures);

struct SearchEntry {
    Natural b;
    double score = 0;
    std::vector<double> figures;  // f_2 .. f_T

    friend bool operator==(const SearchEntry&, const SearchEntry&) = default;
};

// a comes before b.
bool RanksBefore(const SearchEntry& a, const SearchEntry& b);

class Ranking {
public:
    explicit Ranking(std::size_t size);  // size >= 1

    std::size_t Size() const { return size_; }

    // Keeps the entry when it is among the best Size() so far.
    void Offer(SearchEntry entry);
    void Merge(const Ranking& other);

    // The N-th score once N entries are held, minus infinity before.
    double Threshold() const {
        return entries_.size() < size_ ? -std::numeric_limits<double>::infinity() : entries_.back().score;
    }

    // Best first.
    const std::vector<SearchEntry>& Entries() const { return entries_; }

private:
    std::size_t size_;
    std::vector<SearchEntry> entries_;
};

}  // namespace lcg
