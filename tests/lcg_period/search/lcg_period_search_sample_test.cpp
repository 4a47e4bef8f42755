// The sample a search is timed on: the positions it visits and the
// candidates among them, against counting the candidates by brute force.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>

#include "lcg_period/search/search_sample.h"

namespace {

using lcg::Natural;
using lcgperiod::SearchKind;
using lcgperiod::SearchParameters;

// Every multiplier sent is recorded and dropped: the counts alone matter.
std::multiset<std::uint64_t>* scored = nullptr;
int RecordAndDrop(std::uint64_t low, std::uint64_t, std::uint64_t, std::uint64_t, unsigned, int, double, double,
                  double*, char**) {
    scored->insert(low);
    return 0;
}

unsigned Gcd(unsigned a, unsigned b) { return b == 0 ? a : Gcd(b, a % b); }

// The multiplicative order of b mod m (b a unit).
unsigned Order(unsigned b, unsigned m) {
    unsigned n = 1;
    for (unsigned x = b % m; x != 1 % m; x = x * b % m) ++n;
    return n;
}

// The candidates among 2..M-1 by brute force: mcg, the units of the largest
// order; lcg, the full-period multipliers (the period of 0 is M) of the
// largest potency (the least s with (b - 1)^s ≡ 0 mod M).
std::set<unsigned> BruteCandidates(SearchKind kind, unsigned m) {
    std::set<unsigned> found;
    unsigned largest = 0;
    for (unsigned b = 2; b < m; ++b)
        if (Gcd(b, m) == 1) largest = std::max(largest, Order(b, m));
    auto potency = [m](unsigned b) {
        unsigned s = 1;
        for (unsigned long long x = (b - 1) % m; x != 0; x = x * (b - 1) % m) ++s;
        return s;
    };
    unsigned best = 0;
    for (unsigned b = 2; b < m; ++b) {
        if (kind == SearchKind::kMcg) {
            if (Gcd(b, m) == 1 && Order(b, m) == largest) found.insert(b);
            continue;
        }
        unsigned x = 0, period = 0;
        do {
            x = (b * x + 1) % m;
            ++period;
        } while (x != 0 && period <= m);
        if (period != m) continue;
        if (potency(b) > best) {
            best = potency(b);
            found.clear();
        }
        if (potency(b) == best) found.insert(b);
    }
    return found;
}

struct SampleCase {
    SearchKind kind;
    unsigned m;
};

void PrintTo(const SampleCase& c, std::ostream* os) {
    *os << (c.kind == SearchKind::kMcg ? "mcg" : "lcg") << " M=" << c.m;
}

class SearchSampleTest : public testing::TestWithParam<SampleCase> {};

// With time to walk the whole range, the sample visits every position
// once and scores exactly the candidates.
TEST_P(SearchSampleTest, AWholeRangeCountsEveryPositionAndCandidate) {
    SearchParameters p;
    p.kind = GetParam().kind;
    p.modulus = Natural(GetParam().m);
    const lcgperiod::SearchWalk walk(p);
    const lcg::u128 positions = walk.Shard().count;
    std::multiset<std::uint64_t> sent;
    scored = &sent;
    const lcgperiod::SearchSample sample =
        lcgperiod::SampleSearch(p, walk, RecordAndDrop, walk.Shard().first, positions, std::chrono::hours(1));
    scored = nullptr;
    EXPECT_EQ(sample.positions, positions);
    EXPECT_EQ(sample.candidates, sent.size());
    const std::set<unsigned> brute = BruteCandidates(p.kind, GetParam().m);
    EXPECT_EQ(sent, std::multiset<std::uint64_t>(brute.begin(), brute.end()));
    const lcgperiod::SearchEstimate estimate = lcgperiod::EstimateSearch(sample, positions, 2);
    EXPECT_EQ(estimate.positions, positions);
    EXPECT_EQ(estimate.candidates, brute.size());
}

// Moduli below and above the sample's stripes times its runs, primes and
// composites, where the candidates are a share of the positions.
INSTANTIATE_TEST_SUITE_P(SmallModuli, SearchSampleTest,
                         testing::Values(SampleCase{SearchKind::kMcg, 7}, SampleCase{SearchKind::kMcg, 1021},
                                         SampleCase{SearchKind::kMcg, 2003}, SampleCase{SearchKind::kMcg, 3 * 5 * 7 * 11},
                                         SampleCase{SearchKind::kLcg, 8 * 9 * 5}, SampleCase{SearchKind::kLcg, 49 * 27}),
                         [](const testing::TestParamInfo<SampleCase>& info) {
                             return std::string(info.param.kind == SearchKind::kMcg ? "Mcg" : "Lcg") +
                                    std::to_string(info.param.m);
                         });

}  // namespace
