// The candidates of a search for multipliers, index by index.
//
// A search with multipliers of K bits (4 <= K <= 128) tests the b with
// b = 5 (mod 8) and exactly K bits, the top one set:
//   b = 2^(K-1) + 8·r + 5,   0 <= r < 2^(K-4).
// Mod 2^E (K <= E) with an odd increment these are the full-period
// multipliers of maximum potency; with increment 0 the multipliers of
// maximum period.
//
// Every candidate is visited by an index j, from 0 to the number of
// candidates less one:
//   in order (every candidate):  r = j;
//   drawn (a seed S):            r = P_S(j), a bijection of [0, 2^w),
//                                w = K - 4, so no candidate comes twice.
// P_S is part of the interface: the same seed gives the same candidates on
// every machine and in every version. With mask = 2^w - 1 and
// h = floor(w/2) + 1, four rounds i = 0..3 map x (starting at j):
//   x = (x · m_i + a_i) mod 2^w     (m_i odd: a bijection)
//   x = x XOR (x >> h)              (a bijection: the top h bits stay)
// The keys come from SplitMix64 seeded with S: its outputs z_0, z_1, ...
// (state s = S; each output: s += 0x9E3779B97F4A7C15, z = s,
// z = (z XOR z >> 30) · 0xBF58476D1CE4E5B9, z = (z XOR z >> 27) ·
// 0x94D049BB133111EB, z XOR z >> 31, all mod 2^64) give, for round i,
// m_i = (z_4i · 2^64 + z_4i+1) OR 1 and a_i = z_4i+2 · 2^64 + z_4i+3.
// For K = 4 there is one candidate, 13.
#pragma once

#include <cstdint>

#include "lcg/arithmetic/natural.h"

namespace lcg {

inline constexpr unsigned kMinSearchBits = 4;
inline constexpr unsigned kMaxSearchBits = 128;

// 2^(K-4), the number of candidates of K bits.
u128 CandidateCount(unsigned bits);

// b for r < 2^(K-4).
Natural CandidateMultiplier(unsigned bits, u128 r);

// Whether b is a candidate of K bits.
bool IsCandidate(unsigned bits, const Natural& b);

class CandidateShuffle {
public:
    CandidateShuffle(unsigned bits, std::uint64_t seed);

    // The same bijection of [0, 2^w) for any width 0 <= w <= 128 (w = K - 4
    // above).
    static CandidateShuffle OfWidth(unsigned width, std::uint64_t seed);

    // P_S(j) for j < 2^(K-4), and its inverse.
    u128 operator()(u128 j) const;
    u128 Inverse(u128 x) const;

private:
    struct Width {
        unsigned value;
    };
    CandidateShuffle(Width width, std::uint64_t seed);

    unsigned width_;
    u128 mask_;
    u128 multiplier_[4];
    u128 inverse_[4];  // of each multiplier mod 2^w
    u128 addend_[4];
};

}  // namespace lcg
