// Seeds to groups, positions, gaps and overlaps.
#include "lcg/streams/seed_streams.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "lcg/period/run_from_start.h"
#include "lcg/streams/cycle_key.h"
#include "lcg/streams/jump.h"

namespace lcg {
namespace {

const Natural& Larger(const Natural& a, const Natural& b) { return a < b ? b : a; }
const Natural& Smaller(const Natural& a, const Natural& b) { return a < b ? a : b; }

// Steps from position a forward to position b on a cycle of length c.
Natural Forward(const Natural& a, const Natural& b, const Natural& c) { return b >= a ? b - a : b + c - a; }

// The safe length of two members of one group (see the header).
Natural SafeLength(const StreamGenerator& g, const std::vector<Natural>& seeds, const SeedMember& i,
                   const SeedMember& j, const Natural& cycle) {
    if (i.position == j.position) {
        const SeedMember& a = i.tail >= j.tail ? i : j;
        const SeedMember& b = i.tail >= j.tail ? j : i;
        const Natural delta = a.tail - b.tail;
        Natural low = delta;
        Natural high = a.tail;  // both runs stand on the entry point there
        while (low < high) {
            const Natural middle = low + ((high - low) >> 1);
            if (JumpFrom(g.generator, middle, seeds[a.seed]) == JumpFrom(g.generator, middle - delta, seeds[b.seed]))
                high = middle;
            else
                low = middle + Natural(1);
        }
        return low;
    }
    const Natural d = Forward(i.position, j.position, cycle);
    return Smaller(Larger(i.tail + d, j.tail), Larger(i.tail, j.tail + cycle - d));
}

}  // namespace

SeedStreams AnalyseSeeds(const StreamGenerator& g, const std::vector<Natural>& seeds,
                         const std::optional<Natural>& length, const Cancellation& cancellation) {
    SeedStreams result;
    std::vector<CyclePlace> groupEntry;
    std::map<std::vector<Natural>, std::size_t> groupOfKey;
    CycleKeys keys(g, cancellation);
    for (std::size_t k = 0; k < seeds.size(); ++k) {
        const RunFacts run = RunFromStart(g.generator, g.parts, seeds[k]);
        const Natural entry = run.tail.IsZero() ? seeds[k] : JumpFrom(g.generator, run.tail, seeds[k]);
        CyclePlace place = keys.PlaceOf(entry);
        const auto [found, fresh] = groupOfKey.try_emplace(std::move(place.key), result.groups.size());
        const std::size_t group = found->second;
        Natural position(0);
        if (fresh) {
            result.groups.push_back({run.period, {}});
            groupEntry.push_back(std::move(place));
        } else {
            position = CycleKeys::StepsAlong(groupEntry[group], place);
        }
        result.groups[group].members.push_back({k, position, std::nullopt, run.tail, entry});
    }
    std::set<std::pair<std::size_t, std::size_t>> overlapping;
    // A pair met from both of its seeds counts once: only a pair not yet
    // listed is left out, so that "left out" means more pairs overlap.
    auto addOverlap = [&](std::size_t a, std::size_t b, const Natural& safe) {
        const std::pair<std::size_t, std::size_t> pair{std::min(a, b), std::max(a, b)};
        if (overlapping.count(pair) != 0) return;
        if (overlapping.size() >= kOverlapLimit) {
            result.overlapsLeftOut = true;
            return;
        }
        overlapping.insert(pair);
        result.overlaps.push_back({pair.first, pair.second, safe});
    };
    for (SeedGroup& group : result.groups) {
        std::vector<SeedMember>& members = group.members;
        std::sort(members.begin(), members.end(), [](const SeedMember& a, const SeedMember& b) {
            if (a.position != b.position) return a.position < b.position;
            if (a.tail != b.tail) return a.tail > b.tail;
            return a.seed < b.seed;
        });
        const std::size_t n = members.size();
        if (n < 2) continue;
        const Natural& cycle = group.cycleLength;
        // On the cycle the last member's gap goes round to the first, at
        // position 0: C minus its position, a whole turn when every member
        // stands on one value. So the gaps of the seeds on the cycle add up
        // to C.
        for (std::size_t i = 0; i < n; ++i) {
            const SeedMember& next = members[(i + 1) % n];
            if (!members[i].tail.IsZero())
                members[i].gap = SafeLength(g, seeds, members[i], next, cycle);
            else if (i + 1 < n)
                members[i].gap = next.position - members[i].position;
            else
                members[i].gap = cycle - members[i].position;
        }
        // Seeds on the cycle: neighbours in cycle order; with a length, each
        // seed's run of followers within it.
        std::vector<std::size_t> onCycle;
        for (std::size_t i = 0; i < n; ++i)
            if (members[i].tail.IsZero()) onCycle.push_back(i);
        auto consider = [&](const Natural& safe) {
            if (!result.smallestGap || safe < *result.smallestGap) result.smallestGap = safe;
        };
        const std::size_t c = onCycle.size();
        for (std::size_t a = 0; c >= 2 && a < c; ++a)
            consider(Forward(members[onCycle[a]].position, members[onCycle[(a + 1) % c]].position, cycle) % cycle);
        if (length) {
            for (std::size_t a = 0; a < c && !result.overlapsLeftOut; ++a) {
                for (std::size_t k = 1; k < c; ++k) {
                    const SeedMember& from = members[onCycle[a]];
                    const SeedMember& to = members[onCycle[(a + k) % c]];
                    const Natural d = Forward(from.position, to.position, cycle) % cycle;
                    if (d >= *length) break;
                    addOverlap(from.seed, to.seed, Smaller(d, cycle - d));
                }
            }
        }
        // Seeds on a tail: against every other member.
        for (std::size_t i = 0; i < n; ++i) {
            if (members[i].tail.IsZero()) continue;
            for (std::size_t j = 0; j < n; ++j) {
                if (j == i) continue;
                if (!members[j].tail.IsZero() && j < i) continue;  // each pair of tails once
                const Natural safe = SafeLength(g, seeds, members[i], members[j], cycle);
                consider(safe);
                if (length && safe < *length) addOverlap(members[i].seed, members[j].seed, safe);
            }
        }
    }
    std::sort(result.overlaps.begin(), result.overlaps.end(), [](const SeedOverlap& a, const SeedOverlap& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    return result;
}

}  // namespace lcg
