// What defines a search for multipliers: two runs with equal parameters
// test the same candidates and give the same best N, so their files (a
// shard's output, a checkpoint) may be merged or resumed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lcg/arithmetic/natural.h"
#include "lcg/search/candidate_space.h"
#include "lcg/search/search_ranking.h"

namespace lcgperiod {

enum class SearchKind {
    kLcg,  // an increment coprime to M: the lattice of modulus M
    kMcg,  // increment 0: the lattice of modulus M (M/4 for M = 2^E)
};

// The moduli of a search: 5 <= M <= 2^128.
inline constexpr unsigned kMinSearchModulus = 5;
inline constexpr std::size_t kMaxTop = 100'000;
inline constexpr std::uint32_t kMaxShards = 1'000'000;
inline constexpr unsigned kMaxThreads = 1024;

struct SearchParameters {
    SearchKind kind = SearchKind::kLcg;
    lcg::Natural modulus;        // M, 5 <= M <= 2^128
    unsigned bits = 0;           // K as lcg::CandidateSpace: 0 for every b in
                                 //   2..M-1 (never for M = 2^E, E >= 4)
    unsigned dimensions = 8;     // T, 2 <= T <= 32
    lcg::SearchScore score = lcg::SearchScore::kMin;
    std::size_t top = 10;        // N, 1 <= N <= kMaxTop
    bool all = true;             // every candidate in order, or drawn ones:
    lcg::u128 candidates = 0;    //   this many positions of the range,
                                 //   1 <= count <= its size,
    std::uint64_t seed = 1;      //   from this seed (1 when all)
    std::uint32_t shardIndex = 1;  // I of I/N, 1 <= I <= N <= kMaxShards
    std::uint32_t shardCount = 1;
    double minFigure = 0;        // F, 0 < F < 1, or 0 for no floor

    friend bool operator==(const SearchParameters&, const SearchParameters&) = default;
};

// The candidates of the search. Throws what lcg::CandidateSpace throws,
// and what factoring M throws.
inline lcg::CandidateSpace CandidatesOf(const SearchParameters& p) {
    return lcg::CandidateSpace(p.kind == SearchKind::kMcg, p.modulus, p.bits);
}

}  // namespace lcgperiod
