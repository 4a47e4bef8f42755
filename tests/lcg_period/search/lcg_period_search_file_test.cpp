// A search's files must prove what their headers promise: a shard's output
// cut at a line boundary, a checkpoint whose entries disagree with its
// position, an entry outside its shard or twice, a figure below the floor,
// and shards of different floors are refused with the reason, by --merge
// and by a resumed search, even when the damage keeps every line well
// formed and the header's count and checksum are made to fit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lcg_period/search/search_file.h"
#include "program_run.h"

namespace {

using programrun::kEnglish;
using programrun::Result;
using programrun::RunProgram;

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    return lines;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
}

// FNV-1a of 64 bits, as the files' header states it.
std::string Fnv1a(const std::string& body) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (char c : body) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from << " in " << text;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The header's entry count and checksum made to fit the lines that follow,
// as a careless hand or a tool that knows the format would.
std::string Reseal(std::vector<std::string> lines) {
    std::string& header = lines[0];
    const std::string body = Join(std::vector<std::string>(lines.begin() + 1, lines.end()));
    const std::size_t entries = header.find("\"entries\":\"");
    const std::size_t end = header.find('"', entries + 11);
    header.replace(entries + 11, end - entries - 11, std::to_string(lines.size() - 1));
    const std::size_t checksum = header.find("\"checksum\":\"") + 12;
    header.replace(checksum, 16, Fnv1a(body));
    return Join(lines);
}

class SearchFileTrust : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lcg-search-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Save(const std::string& name, const std::string& text) const {
        const std::string path = folder_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The three shards of a search, as texts.
    std::vector<std::string> Shards(const std::vector<std::string>& search) const {
        std::vector<std::string> shards;
        for (int i = 1; i <= 3; ++i) {
            const Result run = RunProgram(Concat(search, {"--shard", std::to_string(i) + "/3", "--json"}), "", kEnglish);
            EXPECT_EQ(run.status, 0) << run.err;
            shards.push_back(run.out);
        }
        return shards;
    }

    // --merge of the shards with the second one replaced.
    Result MergeWithSecond(const std::vector<std::string>& shards, const std::string& second) const {
        return RunProgram({"--merge", "--json", Save("s1", shards[0]), Save("s2", second), Save("s3", shards[2])}, "",
                          kEnglish);
    }

    std::string folder_;
};

const std::vector<std::string> kSearch = {"--search", "lcg", "--modulus", "2^20", "--top", "5", "--dimensions", "4"};

TEST_F(SearchFileTrust, AShardCutAtALineBoundaryIsRefused) {
    const std::vector<std::string> shards = Shards(kSearch);
    const std::vector<std::string> lines = Lines(shards[1]);
    ASSERT_EQ(lines.size(), 6u);
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"header_alone", lines[0], "promises 5 entries and 0 follow"},
        {"two_entries", Join({lines[0], lines[1], lines[2]}), "promises 5 entries and 2 follow"},
        {"cut_and_resealed", Reseal({lines[0], lines[1], lines[2]}), "holds 2 entries where the best 5 of"},
        {"header_alone_resealed", Reseal({lines[0]}), "holds 0 entries where the best 5 of"},
        {"a_line_changed", Replace(shards[1], "\"rank\":\"3\",\"b\":\"", "\"rank\":\"3\",\"b\":\"1"),
         "do not match the checksum"},
    };
    for (const auto& c : cases) {
        const Result run = MergeWithSecond(shards, c.text);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
    }
    EXPECT_EQ(MergeWithSecond(shards, shards[1]).status, 0);
}

TEST_F(SearchFileTrust, AnEntryOutsideItsShardOrTwiceIsRefused) {
    const std::vector<std::string> shards = Shards(kSearch);
    const std::vector<std::string> first = Lines(shards[0]), second = Lines(shards[1]);
    // The best of shard 1 put into shard 2 in its rank order, shard 2's
    // last entry dropped: a well-formed file of 5 entries, one of them
    // another shard's.
    std::vector<lcg::SearchEntry> entries;
    std::string why;
    const auto one = lcgperiod::ReadSearchFile(shards[0], &why);
    auto two = lcgperiod::ReadSearchFile(shards[1], &why);
    ASSERT_TRUE(one && two) << why;
    two->entries.pop_back();
    two->entries.push_back(one->entries.front());
    std::sort(two->entries.begin(), two->entries.end(), lcg::RanksBefore);
    const std::string stranger = lcgperiod::WriteSearchFile(*two);
    // A multiplier twice: the best entry again with its figures halved,
    // last, in place of the fifth.
    auto twice = lcgperiod::ReadSearchFile(shards[1], &why);
    ASSERT_TRUE(twice);
    lcg::SearchEntry again = twice->entries.front();
    for (double& f : again.figures) f /= 2;
    again.score = lcg::ScoreOf(lcg::SearchScore::kMin, again.figures);
    twice->entries.back() = again;
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"another_shards_entry", stranger, "lies outside its shard"},
        {"twice", lcgperiod::WriteSearchFile(*twice), "comes twice"},
        {"not_a_candidate", Reseal({second[0], Replace(second[1], "\"b\":\"", "\"b\":\"2")}), "no"},
    };
    for (const auto& c : cases) {
        const Result run = MergeWithSecond(shards, c.text);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
    }
}

TEST_F(SearchFileTrust, ShardsOfDifferentFloorsOrAFigureBelowTheFloorAreRefused) {
    const std::vector<std::string> prime = {"--search", "mcg", "--modulus", "8191", "--top", "5", "--dimensions", "4"};
    const std::vector<std::string> shards = Shards(Concat(prime, {"--min-figure", "0.5"}));
    const std::vector<std::string> other = Shards(Concat(prime, {"--min-figure", "0.55"}));
    const Result floors = MergeWithSecond(shards, other[1]);
    EXPECT_EQ(floors.status, 2);
    EXPECT_NE(floors.err.find("rank above different floors"), std::string::npos) << floors.err;
    // An entry of the search without a floor whose figure is below it.
    const std::vector<std::string> none = Shards(prime);
    std::string why;
    auto file = lcgperiod::ReadSearchFile(none[1], &why);
    ASSERT_TRUE(file) << why;
    file->parameters.minFigure = 0.5;
    file->entries.back().figures[0] = 0.4;
    file->entries.back().score = lcg::ScoreOf(lcg::SearchScore::kMin, file->entries.back().figures);
    std::sort(file->entries.begin(), file->entries.end(), lcg::RanksBefore);
    const Result below = MergeWithSecond(shards, lcgperiod::WriteSearchFile(*file));
    EXPECT_EQ(below.status, 2);
    EXPECT_NE(below.err.find("has a figure below the floor"), std::string::npos) << below.err;
    EXPECT_EQ(MergeWithSecond(shards, shards[1]).status, 0);
}

TEST_F(SearchFileTrust, ACheckpointThatDisagreesWithItsPositionIsRefused) {
    const std::string checkpoint = folder_ + "/checkpoint";
    const std::vector<std::string> search = {"--search", "mcg",          "--modulus",  "2^16", "--top", "4",
                                             "--json",   "--checkpoint", checkpoint};
    const Result whole = RunProgram(search, "", kEnglish);
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::string saved = Read(checkpoint);
    const std::vector<std::string> lines = Lines(saved);
    ASSERT_EQ(lines.size(), 5u);
    ASSERT_NE(saved.find("\"blocks_done\":\"16\""), std::string::npos) << saved;  // 4096 candidates
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"blocks_done_reset", Replace(saved, "\"blocks_done\":\"16\"", "\"blocks_done\":\"0\""),
         "lies outside the blocks its checkpoint has done"},
        {"blocks_done_beyond", Replace(saved, "\"blocks_done\":\"16\"", "\"blocks_done\":\"17\""),
         "blocks_done lies beyond the end of its shard"},
        {"list_emptied", lines[0], "promises 4 entries and 0 follow"},
        {"list_emptied_resealed", Reseal({lines[0]}), "holds 0 entries where the best 4 of 4096 candidates belong"},
        {"list_cut_resealed", Reseal({lines[0], lines[1]}), "holds 1 entries where the best 4"},
    };
    for (const auto& c : cases) {
        Save("checkpoint", c.text);
        const Result run = RunProgram(search, "", kEnglish);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(Read(checkpoint), c.text) << c.name;  // left as it was
    }
    Save("checkpoint", saved);
    const Result resumed = RunProgram(search, "", kEnglish);
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(resumed.out, whole.out);
}

}  // namespace
