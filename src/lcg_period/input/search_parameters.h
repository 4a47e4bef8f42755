// What defines a search for multipliers: two runs with equal parameters
// test the same candidates and give the same best N, so their files (a
// shard's output, a checkpoint) may be merged or resumed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lcg/arithmetic/natural.h"
#include "lcg/search/search_ranking.h"

namespace lcgperiod {

enum class SearchKind {
    kLcg,  // odd increment: the lattice of modulus 2^E
    kMcg,  // increment 0: the lattice of modulus 2^E / 4
};

inline constexpr unsigned kMinSearchExponent = 4;
inline constexpr unsigned kMaxSearchExponent = 128;
inline constexpr std::size_t kMaxTop = 100'000;
inline constexpr std::uint32_t kMaxShards = 1'000'000;
inline constexpr unsigned kMaxThreads = 1024;

struct SearchParameters {
    SearchKind kind = SearchKind::kLcg;
    unsigned exponent = 0;       // M = 2^E, 4 <= E <= 128
    unsigned bits = 0;           // K, 4 <= K <= E
    unsigned dimensions = 8;     // T, 2 <= T <= 32
    lcg::SearchScore score = lcg::SearchScore::kMin;
    std::size_t top = 10;        // N, 1 <= N <= kMaxTop
    bool all = true;             // every candidate in order, or drawn ones:
    lcg::u128 candidates = 0;    //   this many, 1 <= count <= 2^(K-4),
    std::uint64_t seed = 1;      //   from this seed (1 when all)
    std::uint32_t shardIndex = 1;  // I of I/N, 1 <= I <= N <= kMaxShards
    std::uint32_t shardCount = 1;

    friend bool operator==(const SearchParameters&, const SearchParameters&) = default;
};

// The exponent of the lattice modulus: E, or E - 2 for mcg.
inline unsigned LatticeExponent(const SearchParameters& p) {
    return p.kind == SearchKind::kMcg ? p.exponent - 2 : p.exponent;
}

}  // namespace lcgperiod
