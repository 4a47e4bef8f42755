// Where the streams of a list of seeds lie: which seeds share a cycle, in
// what order, how far apart, and which streams overlap within L draws.
//
// A seed's stream is its run: x(0) = seed, x(1), ... On a tail of length mu
// it draws the tail's mu values first, which no cycle holds, then the cycle
// from its entry point E = f^mu(seed). Two seeds share a cycle exactly when
// their entry points do; the first seed's entry point of each group is
// position 0, and every other member's position is the distance from there
// to its entry point (distance.h).
//
// Two streams i and j draw a common value first at the least max(a, b) with
// f^a(s_i) = f^b(s_j); the safe length of the pair is that max: each can
// draw that many values without one of the other's. On one cycle of length
// C, with D the steps from i's entry to j's:
//   - different entry points meet only on the cycle, the safe length is
//     min(max(mu_i + D, mu_j), max(mu_i, mu_j + C - D));
//   - the same entry point: the runs merge at the least a with f^a(s_i) =
//     f^(a - delta)(s_j), delta = mu_i - mu_j, found by bisection (once
//     merged, they stay merged), and the safe length is max(a, a - delta).
// For seeds on the cycle (mu = 0) that is min(D, C - D).
//
// The smallest gap is the least safe length over all pairs: every stream can
// draw that many values without entering another's. Seeds on the cycle are
// sorted by position, so their least pair is a neighbouring one: O(n log n)
// for them, O(n) more for each seed on a tail. Grouping takes the key of
// each entry point's cycle (cycle_key.h), one discrete logarithm a part of
// M, which also gives its position from the group's first.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/streams/distance.h"

namespace lcg {

inline constexpr std::size_t kOverlapLimit = 100'000;

struct SeedMember {
    std::size_t seed;        // index into the seeds given
    Natural position;        // of its entry point, from the group's first
    std::optional<Natural> gap;  // steps to the next member's entry, the
                                 // last's round to the first: on the cycle
                                 // they add up to its length (on a tail:
                                 // the pair's safe length); none alone
    Natural tail;            // 0 on the cycle
    Natural entry;           // the entry point: the seed itself on the cycle
};

struct SeedGroup {
    Natural cycleLength;
    std::vector<SeedMember> members;  // in cycle order; on one entry point, longer tails first
};

struct SeedOverlap {
    std::size_t first;  // indices into the seeds given, first < second
    std::size_t second;
    Natural safeLength;  // below the length asked for
};

struct SeedStreams {
    std::vector<SeedGroup> groups;       // in the order of their first seed
    std::optional<Natural> smallestGap;  // none when no two seeds share a cycle
    std::vector<SeedOverlap> overlaps;   // with a length: ordered by first, second
    bool overlapsLeftOut = false;        // more than kOverlapLimit pairs overlap;
                                         // kOverlapLimit of them are listed
};

// seeds below M; length >= 1 when given. `cancellation` bounds the
// discrete logarithms of the grouping, as for a distance.
SeedStreams AnalyseSeeds(const StreamGenerator& g, const std::vector<Natural>& seeds,
                         const std::optional<Natural>& length, const Cancellation& cancellation = {});

}  // namespace lcg
