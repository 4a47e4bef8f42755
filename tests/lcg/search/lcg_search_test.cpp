// The search's pure parts: the candidates and their seeded order, the
// ranking and its merge, the score with early discard against the whole
// spectral test, and the reader of the search's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "lcg/lattice/lattice_section.h"
#include "lcg/lattice/spectral_test.h"
#include "lcg/search/candidate_score.h"
#include "lcg/search/search_candidates.h"
#include "lcg/search/search_ranking.h"
#include "lcg_period/search/search_file.h"
#include "lcg_period/search/search_walk.h"

namespace {

using lcg::Natural;
using lcg::SearchEntry;
using lcg::SearchScore;
using lcg::u128;

// ---- Candidates.

TEST(SearchCandidatesTest, EveryIndexGivesACandidateOfExactlyKBits) {
    for (unsigned bits = 4; bits <= 12; ++bits) {
        std::set<Natural> seen;
        for (u128 r = 0; r < lcg::CandidateCount(bits); ++r) {
            const Natural b = lcg::CandidateMultiplier(bits, r);
            EXPECT_EQ(b.BitWidth(), bits);
            EXPECT_EQ(b.Low() % 8, 5u);
            EXPECT_TRUE(lcg::IsCandidate(bits, b));
            seen.insert(b);
        }
        // Every b = 5 mod 8 of K bits, and nothing else.
        std::size_t all = 0;
        for (u128 b = u128{1} << (bits - 1); b < u128{1} << bits; ++b) {
            const bool candidate = b % 8 == 5;
            all += candidate ? 1 : 0;
            EXPECT_EQ(lcg::IsCandidate(bits, Natural(b)), candidate);
        }
        EXPECT_EQ(seen.size(), all);
    }
    // 2^128 is divisible by 8, so 2^128 - 3 is the largest 128-bit value that is 5 mod 8, and the
    // last index must give it.
    EXPECT_EQ(lcg::CandidateMultiplier(128, lcg::CandidateCount(128) - 1), Natural::PowerOfTwo(128) - Natural(3));
    // The 8-bit values 128..255 hold 16 values that are 5 mod 8 (133, 141, ..., 253), so index 16
    // is one past them.
    EXPECT_THROW(lcg::CandidateMultiplier(8, 16), std::out_of_range);
}

// Widths up to 16 keep the count small enough to mark every drawn index in a vector of bools.
TEST(SearchCandidatesTest, TheSeededOrderIsABijection) {
    for (unsigned bits = 4; bits <= 16; ++bits) {
        // The seeds include 0 and the all-ones 64-bit value, the ends of the seed's range.
        for (std::uint64_t seed : {0ULL, 1ULL, 2ULL, 0xFFFFFFFFFFFFFFFFULL}) {
            const lcg::CandidateShuffle shuffle(bits, seed);
            const u128 count = lcg::CandidateCount(bits);
            // Draws are all below count and there are count of them, so no repeated mark means the
            // shuffle reaches every index once.
            std::vector<bool> hit(static_cast<std::size_t>(count));
            for (u128 j = 0; j < count; ++j) {
                const u128 r = shuffle(j);
                ASSERT_LT(r, count);
                ASSERT_FALSE(hit[static_cast<std::size_t>(r)]) << "bits " << bits << " seed " << seed;
                hit[static_cast<std::size_t>(r)] = true;
            }
        }
    }
}

// The drawn order is part of the interface: these values must never change.
struct PinnedCandidate {
    unsigned bits;
    std::uint64_t seed;
    u128 index;
    // Held as decimal text and compared with ToDecimal, since a 128-bit value has no integer
    // literal.
    const char* multiplier;
};

// The 4-bit row has a single candidate (8..15 holds only 13 that is 5 mod 8), so index 0 must give
// 13 whatever the seed.
const PinnedCandidate kPinned[] = {
    {16, 1, 0, "47021"},
    {16, 1, 1, "36181"},
    {16, 1, 4095, "54973"},
    {64, 1, 0, "18256995919527781701"},
    {64, 1, 1, "14212764598650991757"},
    {64, 12345, 999, "14433023112295290733"},
    {128, 1, 0, "239016942719536164187878853015712714533"},
    {128, 7, 5, "272300499205188879937330437492659101341"},
    {5, 1, 1, "21"},
    {4, 9, 0, "13"},
};

TEST(SearchCandidatesTest, TheSeededOrderIsFixed) {
    for (const PinnedCandidate& c : kPinned) {
        const lcg::CandidateShuffle shuffle(c.bits, c.seed);
        // The shuffle turns the drawn index into a rank, and CandidateMultiplier turns the rank
        // into b.
        EXPECT_EQ(lcg::CandidateMultiplier(c.bits, shuffle(c.index)).ToDecimal(), c.multiplier)
            << c.bits << " bits, seed " << c.seed << ", index " << static_cast<std::uint64_t>(c.index);
    }
}

// ---- Ranking.

SearchEntry Entry(u128 b, double score) { return {Natural(b), score, {score}}; }

TEST(SearchRankingTest, KeepsTheBestByScoreThenByMultiplierWhateverTheOrder) {
    std::vector<SearchEntry> entries;
    std::mt19937_64 random(5);
    // Scores take only 20 levels over 300 entries, so ties are common and the order by multiplier
    // is exercised.
    for (u128 b = 1; b <= 300; ++b) entries.push_back(Entry(b, static_cast<double>(random() % 20) / 20.0));
    std::vector<SearchEntry> sorted = entries;
    // The sorted copy is the reference: a ranking of N must hold its first N, whatever order the
    // entries are offered in.
    std::sort(sorted.begin(), sorted.end(), lcg::RanksBefore);
    // 300 is exactly the entry count and 400 exceeds it, so the last size never fills.
    for (std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{300}, std::size_t{400}}) {
        for (int order = 0; order < 5; ++order) {
            std::shuffle(entries.begin(), entries.end(), random);
            lcg::Ranking whole(size);
            for (const SearchEntry& e : entries) whole.Offer(e);
            const std::vector<SearchEntry> expected(sorted.begin(), sorted.begin() + std::min(size, sorted.size()));
            EXPECT_EQ(whole.Entries(), expected);
            // Parts merged give the whole.
            lcg::Ranking merged(size), a(size), b(size), c(size);
            // The entries are dealt round-robin into three rankings of the same capacity.
            for (std::size_t i = 0; i < entries.size(); ++i) (i % 3 == 0 ? a : i % 3 == 1 ? b : c).Offer(entries[i]);
            // Merging in the order c, a, b differs from the dealing order, so the result must not
            // depend on merge order.
            merged.Merge(c);
            merged.Merge(a);
            merged.Merge(b);
            EXPECT_EQ(merged.Entries(), expected);
            // The threshold is the N-th score once there are N.
            if (size <= entries.size()) {
                EXPECT_EQ(whole.Threshold(), expected.back().score);
            } else {
                // While not full, every offer must get in, so the threshold is minus infinity.
                EXPECT_EQ(whole.Threshold(), -std::numeric_limits<double>::infinity());
            }
        }
    }
}

TEST(SearchRankingTest, ATieWithTheLastEntryGoesInWhenItsMultiplierIsLower) {
    // With capacity 2, 50 and 40 fill it; 45 ties 40 and loses, 30 ties 40 and wins, leaving 50
    // then 30.
    lcg::Ranking ranking(2);
    ranking.Offer(Entry(50, 0.9));
    ranking.Offer(Entry(40, 0.5));
    ranking.Offer(Entry(45, 0.5));  // equal score, higher b: out
    ranking.Offer(Entry(30, 0.5));  // equal score, lower b: in
    ASSERT_EQ(ranking.Entries().size(), 2u);
    EXPECT_EQ(ranking.Entries()[1].b, Natural(30));
}

// ---- Score with early discard, against the whole spectral test.

struct ScoreCase {
    unsigned exponent;
    unsigned dimensions;
    SearchScore score;
};

TEST(CandidateScoreTest, DiscardsOnlyBelowTheThresholdAndOtherwiseGivesTheExactFigures) {
    // The cases cover both scores, dimensions from 3 to 12, and exponents from 20 to 128.
    const ScoreCase cases[] = {{64, 8, SearchScore::kMin},
                               {64, 8, SearchScore::kHarmonic},
                               {32, 12, SearchScore::kHarmonic},
                               {128, 6, SearchScore::kMin},
                               {20, 3, SearchScore::kHarmonic}};
    std::mt19937_64 random(41);
    for (const ScoreCase& c : cases) {
        const Natural m = Natural::PowerOfTwo(c.exponent);
        for (int round = 0; round < 60; ++round) {
            // OR-ing 5 sets bits 0 and 2, which survive reduction mod 2^e because every exponent
            // here is at least 20, so b is odd.
            const Natural b = Natural(((u128{random()} << 64) | random()) | 5) % m;
            // The section's figures: the spectral test on the lattice
            // modulus (M for C = 1), without its plane counts.
            lcg::SpectralTest whole(b, m);
            std::vector<double> figures;
            // One figure per dimension from 2 up, so dimensions - 1 figures in all.
            for (unsigned t = 2; t <= c.dimensions; ++t) figures.push_back(whole.Next(false).figure);
            // The exact score of the full figures is what the early discard is judged against.
            const double exact = lcg::ScoreOf(c.score, figures);
            // Thresholds around the exact score, the score itself among them.
            for (double threshold : {-std::numeric_limits<double>::infinity(), exact - 0.05, exact,
                                     std::nextafter(exact, 2.0), exact + 0.05, 0.3 + 0.6 * (round % 7) / 7.0}) {
                SCOPED_TRACE("b = " + b.ToDecimal() + ", threshold " + std::to_string(threshold));
                const auto scored = lcg::ScoreCandidate(b, m, c.dimensions, c.score, threshold);
                // Only one direction is required: a score at or above the threshold must be kept,
                // while one below may still come back.
                if (exact >= threshold) {
                    ASSERT_TRUE(scored.has_value());
                }
                // Any result that does come back, kept or not required to be, must hold the full
                // figures exactly.
                if (scored) {
                    EXPECT_EQ(*scored, figures);
                }
            }
        }
    }
    // HarmonicFigure must agree with ScoreOf for the harmonic score.
    EXPECT_EQ(lcg::HarmonicFigure({0.5, 0.25}), lcg::ScoreOf(SearchScore::kHarmonic, {0.5, 0.25}));
}

// For min, discard comes as soon as it may: with a threshold above every
// figure the candidate never returns.
TEST(CandidateScoreTest, MinDiscardsEveryCandidateBelowTheThreshold) {
    std::mt19937_64 random(43);
    const Natural m = Natural::PowerOfTwo(64);
    int discarded = 0;
    for (int round = 0; round < 200; ++round) {
        // A 64-bit odd value already lies below 2^64, so no reduction is needed.
        const Natural b = Natural(u128{random()} | 5);
        // A threshold of minus infinity can never discard, so the full figures always come back.
        const auto whole = lcg::ScoreCandidate(b, m, 8, SearchScore::kMin, -std::numeric_limits<double>::infinity());
        ASSERT_TRUE(whole);
        const double exact = lcg::ScoreOf(SearchScore::kMin, *whole);
        // The next double above the exact minimum lies above every figure's minimum, so min
        // scoring must discard.
        const auto above = lcg::ScoreCandidate(b, m, 8, SearchScore::kMin, std::nextafter(exact, 2.0));
        EXPECT_FALSE(above.has_value());
        discarded += above ? 0 : 1;
    }
    EXPECT_EQ(discarded, 200);
}

// ---- The files of a search.

lcgperiod::SearchFile SampleFile() {
    lcgperiod::SearchFile file;
    file.parameters.kind = lcgperiod::SearchKind::kMcg;
    file.parameters.modulus = Natural::PowerOfTwo(64);
    file.parameters.bits = 64;
    file.parameters.top = 3;
    file.parameters.dimensions = 4;
    file.parameters.score = SearchScore::kHarmonic;
    file.parameters.all = false;
    file.parameters.candidates = 1000;
    // The largest 64-bit seed checks that the seed is written and read over its full range.
    file.parameters.seed = 18446744073709551615ULL;
    file.parameters.shardIndex = 2;
    file.parameters.shardCount = 3;
    // Values with long decimal forms, so the file must carry each figure back to the same double.
    const std::vector<std::vector<double>> figures = {
        {0.9, 0.1 + 1e-17, 0.75}, {0.3333333333333333, 0.8, 0.55555555555555558}, {0.2, 0.2, 0.2}};
    // Candidates the shard draws (its indices are 333..665).
    const lcgperiod::SearchWalk walk(file.parameters);
    u128 index = 400;
    for (const auto& f : figures) {
        // Each score comes from ScoreOf on its figures, so it agrees with them as the reader
        // requires.
        file.entries.push_back({*walk.At(index++), lcg::ScoreOf(SearchScore::kHarmonic, f), f});
    }
    // The entries are kept in rank order, as the ranking would produce them.
    std::sort(file.entries.begin(), file.entries.end(), lcg::RanksBefore);
    file.tested = 333;  // every index of the shard holds a candidate
    return file;
}

TEST(SearchFileTest, ReadsBackWhatItWritesToTheLastBit) {
    lcgperiod::SearchFile file = SampleFile();
    for (bool checkpoint : {false, true}) {
        if (checkpoint) {
            // A checkpoint adds a position, and tested moves with it to 256.
            file.position = lcgperiod::CheckpointPosition{256, 1};
            file.tested = 256;
        }
        std::string why;
        // The file goes to text and back; why receives the reason when reading fails.
        const auto read = lcgperiod::ReadSearchFile(lcgperiod::WriteSearchFile(file), &why);
        ASSERT_TRUE(read) << why;
        EXPECT_EQ(read->parameters, file.parameters);
        EXPECT_EQ(read->position, file.position);
        EXPECT_EQ(read->entries, file.entries);
    }
}

TEST(SearchFileTest, RejectsWhatNoSearchWrites) {
    const std::string good = lcgperiod::WriteSearchFile(SampleFile());
    // secondLine is the offset just past the header line; the cases below treat each following
    // line as one entry.
    const std::size_t secondLine = good.find('\n') + 1;
    // Replaces the first occurrence of from in a copy of the good text; the EXPECT_NE reports a
    // pattern that the written text no longer contains.
    const auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no_final_newline", good.substr(0, good.size() - 1)},
        {"header_only_twice", good.substr(0, secondLine) + good.substr(0, secondLine)},
        {"unknown_kind", replace("\"mcg\"", "\"xcg\"")},
        {"bits_above_exponent", replace("\"multiplier_bits\":\"64\"", "\"multiplier_bits\":\"65\"")},
        {"leading_zero", replace("\"top\":\"3\"", "\"top\":\"03\"")},
        {"shard_above_count", replace("\"2/3\"", "\"4/3\"")},
        {"shard_zero", replace("\"2/3\"", "\"0/3\"")},
        {"candidates_above_count", replace("\"1000\"", "\"18446744073709551617\"")},
        {"seed_with_all", replace("\"1000\"", "\"all\"")},
        {"extra_field", replace("\"top\":\"3\"", "\"top\":\"3\",\"x\":null")},
        {"duplicate_field", replace("\"top\":\"3\"", "\"top\":\"3\",\"top\":\"3\"")},
        {"score_not_of_figures", replace("\"score\":0.", "\"score\":0.0")},
        {"rank_out_of_order", replace("{\"rank\":\"1\"", "{\"rank\":\"2\"")},
        {"not_a_candidate", [&] {
             // The first entry's b becomes b + 2, which keeps the line well formed, so only the
             // candidate check can reject it.
             const std::string b = SampleFile().entries[0].b.ToDecimal();
             return replace("\"b\":\"" + b + "\"", "\"b\":\"" + (SampleFile().entries[0].b + Natural(2)).ToDecimal() + "\"");
         }()},
        {"entries_out_of_order", good.substr(0, secondLine) + [&] {
             // The first two entry lines swap places and ranks, so the ranks still read 1, 2 but
             // the entries are no longer in rank order.
             const std::size_t third = good.find('\n', secondLine) + 1;
             std::string first = good.substr(secondLine, third - secondLine);
             std::string second = good.substr(third, good.find('\n', third) + 1 - third);
             first.replace(first.find("\"1\""), 3, "\"2\"");
             second.replace(second.find("\"2\""), 3, "\"1\"");
             return second + first;
         }()},
        {"too_many_entries", good + good.substr(good.rfind("{\"rank\":\"3\""))},
        {"figures_short", replace(",0.75]", "]")},
        {"number_not_json", replace("\"figures\":[0.", "\"figures\":[.")},
        {"escape_in_string", replace("\"mcg\"", "\"m\\u0063g\"")},
        {"checkpoint_without_block_size", replace("\"top\":\"3\"", "\"top\":\"3\",\"blocks_done\":\"1\"")},
    };
    // Every case must be refused, and each refusal must say why.
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(lcgperiod::ReadSearchFile(c.text, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

}  // namespace
