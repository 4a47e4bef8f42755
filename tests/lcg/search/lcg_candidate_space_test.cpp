// The candidates of every modulus against brute force: orders of units
// and potencies found by walking, for every M up to 2^12 and every K; the
// seeded bijection over any range and its inverse.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <set>
#include <vector>

#include "lcg/search/candidate_space.h"
#include "lcg/search/search_candidates.h"

namespace {

using lcg::CandidateSpace;
using lcg::Natural;
using lcg::u128;

// x mod d for x below 2^32 without a division (Lemire's fastmod): the walks
// below take a few billion steps.
class FastMod {
public:
    explicit FastMod(std::uint32_t d) : d_(d), m_(~std::uint64_t{0} / d + 1) {}
    std::uint32_t operator()(std::uint32_t x) const {
        const std::uint64_t low = m_ * x;
        return static_cast<std::uint32_t>((static_cast<u128>(low) * d_) >> 64);
    }

private:
    std::uint64_t d_;
    std::uint64_t m_;
};

// The candidates of M by brute force, in increasing order over 2..M-1:
//   mcg: the b whose powers return to 1 after the most steps of any unit;
//   lcg: the b whose walk x -> b·x + 1 from 0 visits all M values, among
//        them those with the most steps before (b - 1)^s vanishes.
std::vector<std::uint32_t> BruteCandidates(bool multiplicative, std::uint32_t m) {
    const FastMod mod(m);
    std::vector<std::uint32_t> measure(m, 0);  // order, or potency; 0 for none
    if (multiplicative) {
        // The units' powers, eight walks side by side (their steps do not
        // wait on each other), each until it is back at 1.
        std::vector<std::uint32_t> units;
        for (std::uint32_t b = 2; b < m; ++b)
            if (std::gcd(b, m) == 1) units.push_back(b);
        constexpr std::size_t kLanes = 8;
        for (std::size_t i = 0; i < units.size(); i += kLanes) {
            std::uint32_t b[kLanes], x[kLanes], order[kLanes];
            for (std::size_t k = 0; k < kLanes; ++k) {
                b[k] = i + k < units.size() ? units[i + k] : 1;
                x[k] = b[k];
                order[k] = 0;
            }
            for (std::uint32_t steps = 1;; ++steps) {
                bool done = true;
                for (std::size_t k = 0; k < kLanes; ++k) {
                    if (order[k] == 0) {
                        if (x[k] == 1) {
                            order[k] = steps;
                        } else {
                            done = false;
                        }
                    }
                    x[k] = mod(x[k] * b[k]);
                }
                if (done) break;
            }
            for (std::size_t k = 0; k < kLanes && i + k < units.size(); ++k) measure[units[i + k]] = order[k];
        }
    } else {
        for (std::uint32_t b = 2; b < m; ++b) {
            // The potency by walking the powers of b - 1 (at most 12 here).
            std::uint32_t power = b - 1, s = 1;
            while (power != 0 && s <= 32) {
                power = mod(power * (b - 1));
                ++s;
            }
            if (power != 0) continue;
            std::uint32_t x = 0, steps = 0;
            do {
                x = mod(x * b + 1);
                ++steps;
            } while (x != 0);
            if (steps == m) measure[b] = s;
        }
    }
    std::uint32_t best = 0;
    for (std::uint32_t b = 2; b < m; ++b) best = std::max(best, measure[b]);
    std::vector<std::uint32_t> candidates;
    for (std::uint32_t b = 2; b < m; ++b)
        if (measure[b] != 0 && measure[b] == best && (multiplicative || best >= 2)) candidates.push_back(b);
    return candidates;
}

std::vector<std::uint32_t> SpaceCandidates(const CandidateSpace& space) {
    std::vector<std::uint32_t> candidates;
    for (u128 r = 0; r < space.Positions(); ++r) {
        const auto b = space.At(r);
        if (!b) continue;
        candidates.push_back(static_cast<std::uint32_t>(b->Low()));
        EXPECT_EQ(space.PositionOf(*b), std::optional<u128>(r));
    }
    return candidates;
}

TEST(CandidateSpaceTest, EveryModulusUpTo2To12HasTheCandidatesOfABruteForceWalk) {
    for (std::uint32_t m = 5; m <= 4096; ++m) {
        const bool powerOfTwo = (m & (m - 1)) == 0;
        for (bool multiplicative : {true, false}) {
            SCOPED_TRACE(std::string(multiplicative ? "mcg" : "lcg") + " mod " + std::to_string(m));
            const std::vector<std::uint32_t> brute = BruteCandidates(multiplicative, m);
            const CandidateSpace whole(multiplicative, Natural(m), 0);
            if (!multiplicative) {
                EXPECT_EQ(whole.LargestPotency() >= 2, !brute.empty());
            }
            if (!multiplicative && whole.LargestPotency() < 2) continue;  // the search refuses these
            if (powerOfTwo && m >= 16) {
                // 2^E keeps b = 5 (mod 8): candidates all, though (lcg
                // mod 16) b = 9 reaches the same potency.
                const std::set<std::uint32_t> all(brute.begin(), brute.end());
                for (std::uint32_t b : SpaceCandidates(whole)) EXPECT_TRUE(all.count(b)) << b;
                continue;
            }
            EXPECT_EQ(whole.LatticeModulus(), powerOfTwo && multiplicative ? Natural(m / 4) : Natural(m));
            ASSERT_EQ(SpaceCandidates(whole), brute);
            // Every K: the brute-force candidates of exactly K bits.
            const CandidateSpace::BitRange bits = CandidateSpace::Bits(Natural(m));
            for (unsigned k = bits.low; k <= bits.high; ++k) {
                std::vector<std::uint32_t> expected;
                for (std::uint32_t b : brute)
                    if (Natural(b).BitWidth() == k) expected.push_back(b);
                EXPECT_EQ(SpaceCandidates(CandidateSpace(multiplicative, Natural(m), k)), expected) << "K = " << k;
            }
            // Nothing outside the range is a candidate.
            EXPECT_FALSE(whole.IsCandidate(Natural(0)));
            EXPECT_FALSE(whole.IsCandidate(Natural(1)));
            EXPECT_FALSE(whole.IsCandidate(Natural(m)));
            EXPECT_FALSE(whole.IsCandidate(Natural(m + 1)));
        }
    }
}

// Wide moduli take the 128-bit path; each candidate is checked against
// the rule it must meet, by powers taken without Montgomery's form.
TEST(CandidateSpaceTest, WideModuliFollowTheSameRules) {
    const Natural p61 = Natural::PowerOfTwo(61) - Natural(1);
    const CandidateSpace mcg(true, p61, 0);
    EXPECT_EQ(mcg.Order(), p61 - Natural(1));
    // 37 is a primitive root mod 2^61 - 1 (2^61 - 2 = 2·3^2·5^2·7·11·13·31·41·61·151·331·1321).
    EXPECT_TRUE(mcg.IsCandidate(Natural(37)));
    EXPECT_FALSE(mcg.IsCandidate(Natural(4)));  // a square
    const Natural big = Natural::PowerOfTwo(127) - Natural(1);  // prime
    const CandidateSpace wide(true, big, 0);
    EXPECT_EQ(wide.LatticeModulus(), big);
    EXPECT_FALSE(wide.IsCandidate(Natural(4)));
    EXPECT_FALSE(wide.IsCandidate(Natural(2)));  // 2^127 = 1: order 127
    EXPECT_TRUE(wide.IsCandidate(Natural(43)));
    // lcg mod 10^30 = 2^30·5^30: potency 30 from v_5 = 1, 15 from v_2 = 2.
    const Natural m = Natural(1000000000000000ULL) * Natural(1000000000000000ULL);
    const CandidateSpace lcg(false, m, 0);
    EXPECT_EQ(lcg.LargestPotency(), 30u);
    EXPECT_TRUE(lcg.IsCandidate(Natural(21)));   // b - 1 = 4·5
    EXPECT_FALSE(lcg.IsCandidate(Natural(11)));  // 4 does not divide b - 1
    EXPECT_FALSE(lcg.IsCandidate(Natural(101)));  // b - 1 = 4·25: potency 15
}

TEST(CandidateSpaceTest, TheRangeIsOfExactlyKBitsBelowM) {
    const struct {
        std::uint64_t m;
        unsigned bits;
        std::uint64_t first;
        std::uint64_t positions;
    } cases[] = {{1000, 0, 2, 998}, {1000, 2, 2, 2}, {1000, 10, 512, 488}, {1000, 9, 256, 256},
                 {8, 3, 4, 4},      {8191, 13, 4096, 4095}, {5, 3, 4, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(CandidateSpace::RangeStart(Natural(c.m), c.bits), Natural(c.first)) << c.m << " " << c.bits;
        EXPECT_EQ(CandidateSpace::RangeSize(Natural(c.m), c.bits), u128{c.positions}) << c.m << " " << c.bits;
    }
    EXPECT_EQ(CandidateSpace::Bits(Natural(1000)).high, 10u);
    EXPECT_EQ(CandidateSpace::Bits(Natural(1024)).high, 10u);
    EXPECT_EQ(CandidateSpace::Bits(Natural(1024)).low, 4u);
    EXPECT_EQ(CandidateSpace::Bits(Natural(1025)).low, 2u);
    EXPECT_THROW(CandidateSpace(true, Natural(1000), 11), std::out_of_range);
    EXPECT_THROW(CandidateSpace(true, Natural(4), 0), std::out_of_range);
    EXPECT_THROW(CandidateSpace(true, Natural::PowerOfTwo(128) + Natural(1), 0), std::out_of_range);
}

// ---- The seeded bijection over any range.

TEST(RangeShuffleTest, IsABijectionOfEveryRangeWithItsInverse) {
    for (u128 size : {u128{1}, u128{2}, u128{3}, u128{5}, u128{100}, u128{1000}, u128{1024}, u128{1025}, u128{4093}}) {
        for (std::uint64_t seed : {0ULL, 1ULL, 77ULL}) {
            const lcg::RangeShuffle shuffle(size, seed);
            std::vector<bool> hit(static_cast<std::size_t>(size));
            for (u128 j = 0; j < size; ++j) {
                const u128 x = shuffle(j);
                ASSERT_LT(x, size);
                ASSERT_FALSE(hit[static_cast<std::size_t>(x)]);
                hit[static_cast<std::size_t>(x)] = true;
                ASSERT_EQ(shuffle.Inverse(x), j);
            }
        }
    }
    // Wide ranges: the inverse undoes the walk.
    const u128 wide = (~u128{0}) - 12345;
    const lcg::RangeShuffle shuffle(wide, 3);
    for (u128 j : {u128{0}, u128{1}, wide - 1, wide / 3}) EXPECT_EQ(shuffle.Inverse(shuffle(j)), j);
}

// A power-of-two range walks exactly as search_candidates.h; other ranges
// are fixed by these values, which must never change.
TEST(RangeShuffleTest, TheSeededOrderIsFixed) {
    for (unsigned bits : {4u, 9u, 16u, 64u}) {
        const lcg::CandidateShuffle old(bits, 5);
        const lcg::RangeShuffle shuffle(lcg::CandidateCount(bits), 5);
        for (u128 j = 0; j < std::min<u128>(lcg::CandidateCount(bits), 300); ++j) ASSERT_EQ(shuffle(j), old(j));
    }
    const CandidateSpace space(true, Natural(2147483647), 0);
    const lcg::RangeShuffle shuffle(space.Positions(), 1);
    const struct {
        u128 index;
        std::uint64_t position;
    } pinned[] = {{0, 521640923}, {1, 1486972813}, {2, 1767180869}, {1000000, 1230906732}};
    for (const auto& c : pinned) EXPECT_EQ(shuffle(c.index), u128{c.position}) << static_cast<std::uint64_t>(c.index);
}

}  // namespace
