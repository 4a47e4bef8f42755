// The seeds' groups, gaps and overlaps against walking every stream, and the
// reader of seed lists.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <vector>

#include "lcg/factoring/factorisation.h"
#include "lcg/streams/seed_list.h"
#include "lcg/streams/seed_streams.h"

namespace {

using lcg::Natural;

// The run from x: value -> first index, up to the first repeat.
std::map<unsigned, unsigned> Stream(unsigned b, unsigned c, unsigned m, unsigned x) {
    std::map<unsigned, unsigned> first;
    for (unsigned n = 0; first.emplace(x, n).second; ++n) x = (b * x + c) % m;
    return first;
}

// The least max(a, b) over common values, or -1 when the runs never meet.
long BruteSafeLength(const std::map<unsigned, unsigned>& a, const std::map<unsigned, unsigned>& b) {
    long best = -1;
    for (const auto& [value, index] : a) {
        const auto other = b.find(value);
        if (other == b.end()) continue;
        const long both = std::max<long>(index, other->second);
        if (best < 0 || both < best) best = both;
    }
    return best;
}

// The steps from a member's entry to the next member's entry, walked; at
// least one for the last member, whose gap goes round to the first.
unsigned WalkedGap(unsigned b, unsigned c, unsigned m, const lcg::SeedMember& from, const lcg::SeedMember& to,
                   bool last) {
    unsigned x = static_cast<unsigned>(from.entry.Low());
    const unsigned target = static_cast<unsigned>(to.entry.Low());
    unsigned steps = 0;
    if (last) {
        x = (b * x + c) % m;
        steps = 1;
    }
    for (; x != target && steps <= m; ++steps) x = (b * x + c) % m;
    return steps;
}

TEST(SeedStreams, AgainstWalkingEveryStream) {
    std::mt19937 random(31);
    for (int round = 0; round < 400; ++round) {
        const unsigned m = 1 + random() % 300;
        const unsigned b = random() % m;
        const unsigned c = random() % m;
        const unsigned length = 1 + random() % (m + 2);
        std::vector<Natural> seeds;
        std::vector<std::map<unsigned, unsigned>> streams;
        const unsigned count = 1 + random() % 12;
        for (unsigned k = 0; k < count; ++k) {
            const unsigned seed = (k > 0 && random() % 5 == 0) ? static_cast<unsigned>(seeds[random() % k].Low()) : random() % m;
            seeds.push_back(Natural(seed));
            streams.push_back(Stream(b, c, m, seed));
        }
        const lcg::StreamGenerator g =
            lcg::PrepareStreams({Natural(b), Natural(c), Natural(m)}, lcg::FactoriseModulus(Natural(m)));
        const lcg::SeedStreams s = lcg::AnalyseSeeds(g, seeds, Natural(length));
        const std::string where = "B=" + std::to_string(b) + " C=" + std::to_string(c) + " M=" + std::to_string(m);
        // Groups: two seeds share one exactly when their runs meet.
        std::vector<int> groupOf(count, -1);
        for (std::size_t gi = 0; gi < s.groups.size(); ++gi)
            for (const lcg::SeedMember& member : s.groups[gi].members) groupOf[member.seed] = static_cast<int>(gi);
        long smallest = -1;
        std::set<std::pair<std::size_t, std::size_t>> overlaps;
        for (unsigned i = 0; i < count; ++i)
            for (unsigned j = i + 1; j < count; ++j) {
                const long safe = BruteSafeLength(streams[i], streams[j]);
                ASSERT_EQ(safe >= 0, groupOf[i] == groupOf[j]) << where;
                if (safe < 0) continue;
                if (smallest < 0 || safe < smallest) smallest = safe;
                if (safe < static_cast<long>(length)) overlaps.insert({i, j});
            }
        ASSERT_EQ(s.smallestGap.has_value(), smallest >= 0) << where;
        if (smallest >= 0) {
            ASSERT_EQ(*s.smallestGap, Natural(static_cast<unsigned>(smallest))) << where;
        }
        std::set<std::pair<std::size_t, std::size_t>> found;
        for (const lcg::SeedOverlap& o : s.overlaps) {
            found.insert({o.first, o.second});
            ASSERT_EQ(o.safeLength, Natural(static_cast<unsigned>(BruteSafeLength(streams[o.first], streams[o.second]))))
                << where;
        }
        ASSERT_EQ(found, overlaps) << where;
        // Gaps on the cycle: the steps walked from the member's entry to the
        // next member's, the last's round to the first (a whole turn when
        // they stand on one value).
        for (const lcg::SeedGroup& group : s.groups) {
            const std::size_t n = group.members.size();
            for (std::size_t i = 0; i < n && n >= 2; ++i) {
                const lcg::SeedMember& member = group.members[i];
                if (!member.tail.IsZero()) continue;
                ASSERT_TRUE(member.gap) << where;
                ASSERT_EQ(*member.gap, Natural(WalkedGap(b, c, m, member, group.members[(i + 1) % n], i + 1 == n)))
                    << where;
            }
        }
        // Positions: the steps from the group's first entry point; cycle lengths.
        for (const lcg::SeedGroup& group : s.groups) {
            const unsigned origin = static_cast<unsigned>(group.members.front().entry.Low());
            const auto fromOrigin = Stream(b, c, m, origin);
            ASSERT_EQ(group.cycleLength, Natural(static_cast<unsigned>(fromOrigin.size()))) << where;
            for (const lcg::SeedMember& member : group.members) {
                const auto at = fromOrigin.find(static_cast<unsigned>(member.entry.Low()));
                ASSERT_NE(at, fromOrigin.end()) << where;
                const unsigned originPosition = static_cast<unsigned>(group.members.front().position.Low());
                ASSERT_EQ(member.position, Natural((originPosition + at->second) % fromOrigin.size())) << where;
                const auto own = streams[member.seed];
                ASSERT_EQ(member.tail, Natural(own.at(static_cast<unsigned>(member.entry.Low())))) << where;
            }
        }
    }
}

// Seeds that repeat one value, alone on their cycle or with others: the
// gaps still add up to the cycle, walked from each seed.
TEST(SeedStreams, RepeatedSeedsGapsAddUpToTheCycle) {
    struct Case {
        std::vector<unsigned> seeds;
        std::vector<unsigned> gaps;  // in cycle order
    };
    // x + 1 mod 7: one cycle of 7.
    const std::vector<Case> cases = {{{3, 3}, {0, 7}}, {{3, 3, 3}, {0, 0, 7}}, {{3, 5, 3}, {0, 2, 5}}};
    const lcg::StreamGenerator g =
        lcg::PrepareStreams({Natural(1), Natural(1), Natural(7)}, lcg::FactoriseModulus(Natural(7)));
    for (const Case& c : cases) {
        std::vector<Natural> seeds;
        for (unsigned seed : c.seeds) seeds.push_back(Natural(seed));
        const lcg::SeedStreams s = lcg::AnalyseSeeds(g, seeds, std::nullopt);
        ASSERT_EQ(s.groups.size(), 1u);
        const std::vector<lcg::SeedMember>& members = s.groups[0].members;
        ASSERT_EQ(members.size(), c.gaps.size());
        Natural sum(0);
        for (std::size_t i = 0; i < members.size(); ++i) {
            ASSERT_TRUE(members[i].gap);
            EXPECT_EQ(*members[i].gap, Natural(c.gaps[i])) << c.seeds.size() << " seeds, member " << i;
            EXPECT_EQ(*members[i].gap,
                      Natural(WalkedGap(1, 1, 7, members[i], members[(i + 1) % members.size()], i + 1 == members.size())));
            sum = sum + *members[i].gap;
        }
        EXPECT_EQ(sum, s.groups[0].cycleLength);
        EXPECT_EQ(s.smallestGap, Natural(0));  // one value drawn by two streams at once
    }
}

struct ManyCycles {
    unsigned b, c, m;
};

void PrintTo(const ManyCycles& g, std::ostream* os) { *os << "B=" << g.b << " C=" << g.c << " M=" << g.m; }

class SeedGroupingTest : public testing::TestWithParam<ManyCycles> {};

// Many seeds on many cycles of one length: each group is the seeds whose
// runs meet, the groups come in the order of their first seeds, a group's
// first seed stands at position 0, every position is the walk from there to
// the member's entry, and every gap the walk (or, from a tail, the safe
// length) to the next member.
TEST_P(SeedGroupingTest, GroupsPositionsAndGapsAgainstWalking) {
    const auto [b, c, m] = GetParam();
    std::mt19937 random(b * 131 + m);
    std::vector<Natural> seeds;
    std::vector<std::map<unsigned, unsigned>> streams;
    for (unsigned k = 0; k < 80; ++k) {
        const unsigned seed = (k > 0 && random() % 4 == 0) ? static_cast<unsigned>(seeds[random() % k].Low()) : random() % m;
        seeds.push_back(Natural(seed));
        streams.push_back(Stream(b, c, m, seed));
    }
    const lcg::StreamGenerator g =
        lcg::PrepareStreams({Natural(b), Natural(c), Natural(m)}, lcg::FactoriseModulus(Natural(m)));
    const lcg::SeedStreams s = lcg::AnalyseSeeds(g, seeds, std::nullopt);
    std::vector<int> groupOf(seeds.size(), -1);
    std::size_t previousFirst = 0;
    for (std::size_t gi = 0; gi < s.groups.size(); ++gi) {
        const std::vector<lcg::SeedMember>& members = s.groups[gi].members;
        std::size_t first = seeds.size();
        for (const lcg::SeedMember& member : members) {
            groupOf[member.seed] = static_cast<int>(gi);
            first = std::min(first, member.seed);
        }
        if (gi > 0) {
            ASSERT_LT(previousFirst, first) << "groups out of the order of their first seeds";
        }
        previousFirst = first;
        unsigned origin = static_cast<unsigned>(seeds[first].Low());  // the value seen twice first: the entry point
        for (std::size_t n = 0; n < streams[first].size(); ++n) origin = (b * origin + c) % m;
        const auto fromOrigin = Stream(b, c, m, origin);  // the first seed's entry point onwards: its cycle
        for (std::size_t i = 0; i < members.size(); ++i) {
            const lcg::SeedMember& member = members[i];
            const lcg::SeedMember& next = members[(i + 1) % members.size()];
            ASSERT_EQ(member.position, Natural(fromOrigin.at(static_cast<unsigned>(member.entry.Low()))));
            if (members.size() == 1) {
                ASSERT_FALSE(member.gap);
                continue;
            }
            ASSERT_TRUE(member.gap);
            if (member.tail.IsZero()) {
                const auto fromMember = Stream(b, c, m, static_cast<unsigned>(member.entry.Low()));
                Natural walked(fromMember.at(static_cast<unsigned>(next.entry.Low())));
                // The last goes round to the first: a whole turn when they
                // stand on one value, so that the gaps add up to the cycle.
                if (i + 1 == members.size() && walked.IsZero()) walked = Natural(static_cast<unsigned>(fromOrigin.size()));
                ASSERT_EQ(*member.gap, walked);
            } else {
                ASSERT_EQ(*member.gap,
                          Natural(static_cast<unsigned>(BruteSafeLength(streams[member.seed], streams[next.seed]))));
            }
        }
    }
    for (std::size_t i = 0; i < seeds.size(); ++i)
        for (std::size_t j = i + 1; j < seeds.size(); ++j)
            ASSERT_EQ(groupOf[i] == groupOf[j], BruteSafeLength(streams[i], streams[j]) >= 0) << i << " " << j;
}

INSTANTIATE_TEST_SUITE_P(
    OneLength, SeedGroupingTest,
    testing::Values(ManyCycles{5, 0, 1021},          // a prime: cycles of one length, no tails
                    ManyCycles{4, 0, 5 * 11 * 13},   // the same order on three primes
                    ManyCycles{17, 4, 8 * 9 * 7},    // 2^e, p^e with B ≡ 1 (mod p), and a prime
                    ManyCycles{3, 0, 512},           // 2^e, B ≡ 3 (mod 4)
                    ManyCycles{6, 1, 4 * 27 * 5},    // tails: 2 divides B
                    ManyCycles{10, 3, 2 * 5 * 343}), // tails on two parts
    [](const testing::TestParamInfo<ManyCycles>& info) {
        return "B" + std::to_string(info.param.b) + "C" + std::to_string(info.param.c) + "M" + std::to_string(info.param.m);
    });

TEST(SeedList, NumberFormsCommentsAndBadLines) {
    const lcg::SeedList list = lcg::ReadSeedList("1\n  0x10  # sixteen\n\n# only a comment\n2^3+1\r\n7 8\n-1\n100\nabc\n", Natural(100));
    ASSERT_EQ(list.seeds.size(), 3u);
    EXPECT_EQ(list.seeds[0].line, 1u);
    EXPECT_EQ(list.seeds[1].value, Natural(16));
    EXPECT_EQ(list.seeds[1].line, 2u);
    EXPECT_EQ(list.seeds[2].value, Natural(9));
    EXPECT_EQ(list.seeds[2].line, 5u);
    ASSERT_EQ(list.bad.size(), 4u);
    EXPECT_EQ(list.bad[0].line, 6u);
    EXPECT_EQ(list.bad[0].fault, lcg::SeedFault::kSeveralWords);
    EXPECT_EQ(list.bad[1].fault, lcg::SeedFault::kNotANumber);
    EXPECT_EQ(list.bad[2].line, 8u);
    EXPECT_EQ(list.bad[2].fault, lcg::SeedFault::kNotBelowM);
    EXPECT_EQ(list.bad[3].line, 9u);
    EXPECT_EQ(list.bad[3].fault, lcg::SeedFault::kNotANumber);
}

}  // namespace
