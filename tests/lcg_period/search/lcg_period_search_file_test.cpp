// A search's files must prove what their headers promise: a shard's output
// cut at a line boundary, a checkpoint whose entries disagree with its
// position, an entry outside its shard or twice, a figure below the floor,
// and shards of different floors are refused with the reason, by --merge
// and by a resumed search, even when the damage keeps every line well
// formed and the header's count and checksum are made to fit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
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

// The header's entry count and checksum made to fit the lines that follow
// and the header itself, as a careless hand or a tool that knows the format
// would: the checksum is that of the file without its checksum field.
std::string Reseal(std::vector<std::string> lines) {
    std::string& header = lines[0];
    const std::string body = Join(std::vector<std::string>(lines.begin() + 1, lines.end()));
    const std::size_t entries = header.find("\"entries\":\"");
    const std::size_t end = header.find('"', entries + 11);
    header.replace(entries + 11, end - entries - 11, std::to_string(lines.size() - 1));
    const std::string field = ",\"checksum\":\"";
    const std::size_t checksum = header.find(field);
    std::string unsealed = header;
    unsealed.erase(checksum, field.size() + 17);  // 16 digits and the quote
    header.replace(checksum + field.size(), 16, Fnv1a(unsealed + body));
    return Join(lines);
}

std::string Reseal(const std::string& text) { return Reseal(Lines(text)); }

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
        {"blocks_done_reset", Reseal(Replace(saved, "\"blocks_done\":\"16\"", "\"blocks_done\":\"0\"")),
         "lies outside the blocks its checkpoint has done"},
        {"blocks_done_beyond", Reseal(Replace(saved, "\"blocks_done\":\"16\"", "\"blocks_done\":\"17\"")),
         "blocks_done lies beyond the end of its shard"},
        {"blocks_done_edited", Replace(saved, "\"blocks_done\":\"16\"", "\"blocks_done\":\"0\""),
         "do not match the checksum"},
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

// A checkpoint part way through a drawn search: the first B blocks of a
// search of N candidates are the whole search of 256·B candidates with the
// same seed (index j is position P(j) whatever N is), so that search's
// output is the checkpoint's list, and its tested count the blocks'.
std::string PartialCheckpoint(const std::vector<std::string>& search, const std::string& candidates,
                              lcg::u128 blocks) {
    const Result part = RunProgram(Concat(search, {"--candidates", std::to_string(256 * static_cast<unsigned>(blocks)),
                                                   "--json"}),
                                   "", kEnglish);
    EXPECT_EQ(part.status, 0) << part.err;
    std::string why;
    auto file = lcgperiod::ReadSearchFile(part.out, &why);
    EXPECT_TRUE(file) << why;
    if (!file) return "";
    file->parameters.candidates = std::stoul(candidates);
    file->position = lcgperiod::CheckpointPosition{256, blocks};
    return lcgperiod::WriteSearchFile(*file);
}

// Every field of a checkpoint's header is under its checksum: raising
// blocks_done alone would skip blocks the search never did and resume into
// a wrong ranking with status 0.
TEST_F(SearchFileTrust, AnEditOfAnyHeaderFieldIsRefused) {
    const std::string checkpoint = folder_ + "/checkpoint";
    const std::vector<std::string> search = {"--search", "lcg", "--modulus", "2^20", "--top", "5", "--dimensions", "4"};
    const std::vector<std::string> resume = Concat(search, {"--candidates", "1024", "--json", "--checkpoint", checkpoint});
    const std::string saved = PartialCheckpoint(search, "1024", 2);
    ASSERT_NE(saved.find("\"blocks_done\":\"2\",\"tested\":\"512\""), std::string::npos) << saved;
    // Each field changed to a value that reads as well as the first.
    const struct {
        const char* name;
        const char* from;
        const char* to;
    } cases[] = {
        {"blocks_done_raised", "\"blocks_done\":\"2\"", "\"blocks_done\":\"4\""},
        {"blocks_done_lowered", "\"blocks_done\":\"2\"", "\"blocks_done\":\"1\""},
        {"tested", "\"tested\":\"512\"", "\"tested\":\"511\""},
        {"block_size", "\"block_size\":\"256\"", "\"block_size\":\"512\""},
        {"top", "\"top\":\"5\"", "\"top\":\"6\""},
        {"seed", "\"seed\":\"1\"", "\"seed\":\"2\""},
        {"candidates", "\"candidates\":\"1024\"", "\"candidates\":\"2048\""},
        {"shard", "\"shard\":\"1/1\"", "\"shard\":\"1/2\""},
        {"score", "\"score\":\"min\"", "\"score\":\"harmonic\""},
        {"floor", "\"min_figure\":null", "\"min_figure\":0.25"},
        {"dimensions", "\"dimensions\":\"4\"", "\"dimensions\":\"5\""},
        {"multiplier_bits", "\"multiplier_bits\":\"20\"", "\"multiplier_bits\":\"19\""},
    };
    for (const auto& c : cases) {
        const std::string edited = Replace(saved, c.from, c.to);
        Save("checkpoint", edited);
        const Result run = RunProgram(resume, "", kEnglish);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_NE(run.err.find("do not match the checksum"), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(Read(checkpoint), edited) << c.name;  // left as it was
    }
    Save("checkpoint", saved);
    const Result resumed = RunProgram(resume, "", kEnglish);
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(resumed.out, RunProgram(Concat(search, {"--candidates", "1024", "--json"}), "", kEnglish).out);
}

// Where positions hold no candidate (M not 2^E) the header's count of the
// candidates tested is what an emptied or cut list is measured against,
// and that count must fit the indices done.
TEST_F(SearchFileTrust, ACheckpointCutBelowItsTestedCountIsRefused) {
    const std::string checkpoint = folder_ + "/checkpoint";
    const std::vector<std::string> search = {"--search", "mcg", "--modulus", "8191", "--top", "5", "--dimensions", "4"};
    const std::vector<std::string> resume = Concat(search, {"--candidates", "1024", "--json", "--checkpoint", checkpoint});
    const std::string saved = PartialCheckpoint(search, "1024", 2);
    const std::vector<std::string> lines = Lines(saved);
    ASSERT_EQ(lines.size(), 6u) << saved;
    const std::size_t at = saved.find("\"tested\":\"") + 10;
    const std::string tested = saved.substr(at, saved.find('"', at) - at);
    ASSERT_LT(std::stoul(tested), 512u);  // not every position holds a primitive root
    std::string why;
    auto withoutBest = lcgperiod::ReadSearchFile(saved, &why);
    ASSERT_TRUE(withoutBest) << why;
    withoutBest->entries.erase(withoutBest->entries.begin());
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"list_emptied", Reseal({lines[0]}), "holds 0 entries where the best 5 of " + tested + " candidates belong"},
        {"best_dropped", lcgperiod::WriteSearchFile(*withoutBest), "holds 4 entries where the best 5"},
        {"tested_beyond_indices", Reseal(Replace(saved, "\"tested\":\"" + tested + "\"", "\"tested\":\"513\"")),
         "counts 513 candidates tested among 512 indices"},
    };
    for (const auto& c : cases) {
        Save("checkpoint", c.text);
        const Result run = RunProgram(resume, "", kEnglish);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(Read(checkpoint), c.text) << c.name;
    }
    // Where every index holds a candidate, the count must be all of them.
    const std::vector<std::string> power = {"--search", "lcg", "--modulus", "2^20", "--top", "5", "--dimensions", "4"};
    Save("checkpoint", Reseal(Replace(PartialCheckpoint(power, "1024", 2), "\"tested\":\"512\"", "\"tested\":\"4\"")));
    const Result forged = RunProgram(Concat(power, {"--candidates", "1024", "--json", "--checkpoint", checkpoint}), "",
                                     kEnglish);
    EXPECT_EQ(forged.status, 2);
    EXPECT_NE(forged.err.find("counts 4 candidates tested where its 512 indices hold one each"), std::string::npos)
        << forged.err;
}

// The figures of a file are the spectral test's, to the last bit, or the
// file is refused naming the entry: a figure moved by one ulp (the file
// resealed, so that it reads well) would otherwise rank its multiplier
// wrongly. A shard whose best entry was dropped is short of its count.
TEST_F(SearchFileTrust, AFigureThatIsNotItsSpectralTestsIsRefused) {
    const std::vector<std::string> prime = {"--search", "mcg", "--modulus", "8191", "--top", "5", "--dimensions", "4"};
    const std::vector<std::string> shards = Shards(prime);
    std::string why;
    const auto original = lcgperiod::ReadSearchFile(shards[1], &why);
    ASSERT_TRUE(original) << why;
    ASSERT_EQ(original->entries.size(), 5u);
    // The entry at `rank` with its figure f_t one ulp up or down, the score
    // following, the list in rank order again.
    const auto moved = [&](std::size_t rank, std::size_t t, double toward) {
        lcgperiod::SearchFile file = *original;
        lcg::SearchEntry& e = file.entries[rank - 1];
        e.figures[t - 2] = std::nextafter(e.figures[t - 2], toward);
        e.score = lcg::ScoreOf(lcg::SearchScore::kMin, e.figures);
        std::sort(file.entries.begin(), file.entries.end(), lcg::RanksBefore);
        return file;
    };
    const auto named = [&](std::size_t rank) { return "the multiplier " + original->entries[rank - 1].b.ToDecimal(); };
    const auto lowest = [&](std::size_t rank) {
        const auto& f = original->entries[rank - 1].figures;
        return static_cast<std::size_t>(std::min_element(f.begin(), f.end()) - f.begin()) + 2;
    };
    lcgperiod::SearchFile dropped = *original;
    dropped.entries.erase(dropped.entries.begin());
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"best_score_one_ulp_up", lcgperiod::WriteSearchFile(moved(1, lowest(1), 2)), named(1) + " has f_"},
        {"last_score_one_ulp_down", lcgperiod::WriteSearchFile(moved(5, lowest(5), 0)), named(5) + " has f_"},
        {"a_figure_not_the_score", lcgperiod::WriteSearchFile(moved(3, lowest(3) == 2 ? 3 : 2, 2)), named(3) + " has f_"},
        {"best_dropped", lcgperiod::WriteSearchFile(dropped), "holds 4 entries where the best 5"},
    };
    for (const auto& c : cases) {
        const Result run = MergeWithSecond(shards, c.text);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
    }
    EXPECT_EQ(MergeWithSecond(shards, shards[1]).status, 0);

    // The same of a checkpoint, which a resumed search scores again.
    const std::string checkpoint = folder_ + "/checkpoint";
    const std::vector<std::string> resume = Concat(prime, {"--candidates", "1024", "--json", "--checkpoint", checkpoint});
    std::string saved = PartialCheckpoint(prime, "1024", 2);
    auto file = lcgperiod::ReadSearchFile(saved, &why);
    ASSERT_TRUE(file) << why;
    lcg::SearchEntry& best = file->entries.front();
    best.figures.back() = std::nextafter(best.figures.back(), 2.0);
    best.score = lcg::ScoreOf(lcg::SearchScore::kMin, best.figures);
    Save("checkpoint", lcgperiod::WriteSearchFile(*file));
    const Result run = RunProgram(resume, "", kEnglish);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot be trusted: line 2: the multiplier " + best.b.ToDecimal() + " has f_4 = "),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace
