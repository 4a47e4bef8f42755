// The candidates of a search for multipliers modulo any M from 5 to 2^128,
// position by position over a range of multipliers.
//
// Which multipliers are candidates:
//   mcg (C = 0): the b of the largest order a unit mod M can have, the
//     Carmichael function lambda(M) (for a prime M, the primitive roots):
//     gcd(b, M) = 1 and b^(lambda/q) != 1 (mod M) for every prime q of
//     lambda. The lattice is of modulus M.
//   lcg (C coprime to M): the full-period multipliers (every prime of M,
//     and 4 when 4 divides M, divides b - 1) of the largest potency any
//     of them reaches: max over p^e || M of ceil(e / v), v = 2 for p = 2
//     with e >= 2, v = 1 otherwise (potency.h). When that is below 2
//     (M squarefree, or four times a squarefree odd number), no useful
//     full-period generator exists: LargestPotency() says so and the
//     caller refuses the search. The lattice is of modulus M.
//   M = 2^E, E >= 4: as search_candidates.h, b = 5 (mod 8) of K bits
//     (4 <= K <= E, K = E by default), position r for b = 2^(K-1) + 8r + 5;
//     every position holds a candidate. The lattice is of modulus M (lcg)
//     or M/4 (mcg).
//
// The range: with K bits (2 <= K <= bit width of M - 1) the b of exactly K
// bits below M, otherwise every b in 2..M-1; position r holds b = first + r
// when b is a candidate, and nothing when it is not. One factorisation of
// M (and of lambda(M)) serves every test; below 2^64 the powers are taken
// in Montgomery's form (montgomery.h), for a cost far below a spectral
// test's.
//
// The seeded order over a range of n positions: the bijection P_S of
// search_candidates.h of width w = bit width of n - 1, walked until it
// lands below n (cycle walking: x = P_S(j), then x = P_S(x) while x >= n).
// For n = 2^(K-4) (M = 2^E) no walk is needed and the order is that of
// search_candidates.h.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "lcg/arithmetic/montgomery.h"
#include "lcg/arithmetic/natural.h"
#include "lcg/period/modulus.h"
#include "lcg/search/search_candidates.h"

namespace lcg {

class CandidateSpace {
public:
    // 5 <= M <= 2^128; bits 0 for the default, otherwise within Bits(M).
    // Throws std::out_of_range outside those.
    CandidateSpace(bool multiplicative, const Natural& modulus, unsigned bits);

    // The multiplier bits a modulus allows: 4..E for M = 2^E with E >= 4,
    // otherwise 2..bit width of M - 1.
    struct BitRange {
        unsigned low;
        unsigned high;
    };
    static BitRange Bits(const Natural& modulus);
    // The number of positions of the range of M and K (within Bits(M), or
    // 0 for the default), and the multiplier at position 0.
    static u128 RangeSize(const Natural& modulus, unsigned bits);
    static Natural RangeStart(const Natural& modulus, unsigned bits);
    // Whether M = 2^E, E >= 4: the candidates of search_candidates.h.
    static bool PowerOfTwoRule(const Natural& modulus);

    bool Multiplicative() const { return multiplicative_; }
    const Natural& SearchModulus() const { return modulus_; }
    const Natural& LatticeModulus() const { return latticeModulus_; }
    unsigned MultiplierBits() const { return bits_; }  // 0: every b in 2..M-1

    // lcg: the largest potency a full-period multiplier mod M reaches (the
    // candidates' potency); mcg: 0.
    unsigned LargestPotency() const { return largestPotency_; }

    // lambda(M), the largest order of a unit mod M.
    const Natural& Order() const { return order_; }

    // The number of positions, and the multiplier at position 0.
    u128 Positions() const { return positions_; }
    const Natural& First() const { return first_; }

    // The candidate at a position below Positions(), or nothing.
    std::optional<Natural> At(u128 position) const;
    // The position of b when b is a candidate of this range.
    std::optional<u128> PositionOf(const Natural& b) const;
    bool IsCandidate(const Natural& b) const { return PositionOf(b).has_value(); }

private:
    bool Test(u128 b) const;
    bool NoPowerIsOne(u128 b) const;

    bool multiplicative_;
    Natural modulus_;
    Natural latticeModulus_;
    unsigned bits_;
    bool powerOfTwoRule_;
    unsigned largestPotency_ = 0;
    Natural order_;
    Natural first_;
    u128 positions_ = 0;
    // The general rule: the primes of M, with their exponents.
    std::vector<u128> primes_;
    std::vector<unsigned> exponents_;
    // mcg: the primes q of lambda(M), ascending, and lambda(M) over their
    // product.
    std::vector<u128> orderPrimes_;
    u128 orderBase_ = 1;
    // lcg: b - 1 must be a multiple of this (the primes of M, and 4).
    u128 fullPeriodStep_ = 1;
    // M = 2^a * odd; the odd part below 2^64 for Montgomery's powers.
    unsigned twos_ = 0;
    u128 odd_ = 1;
    std::optional<Montgomery> montgomery_;  // of the odd part, when M < 2^64 and it is not 1
    std::optional<lcg::Modulus> wide_;      // of M, when M >= 2^64
};

// The seeded bijection of [0, n), n >= 1, as above.
class RangeShuffle {
public:
    RangeShuffle(u128 size, std::uint64_t seed);

    u128 operator()(u128 j) const;
    u128 Inverse(u128 position) const;

private:
    u128 size_;
    CandidateShuffle shuffle_;
};

}  // namespace lcg
