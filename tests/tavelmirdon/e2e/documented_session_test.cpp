// The session the README and the manual page show, played: 5, 3, 16 and 7
// answered, every row the documents give held against the terminal's row.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program.h"

namespace {

using namespace e2e;

std::vector<std::string> Lines(const char* path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string TrimRight(std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// The lines of each block fenced with ``` from the line `from` on, up to
// the next heading.
std::vector<std::vector<std::string>> FencedBlocks(const std::vector<std::string>& lines, const std::string& from) {
    std::vector<std::vector<std::string>> blocks;
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != from) ++i;
    for (++i; i < lines.size() && lines[i].rfind("## ", 0) != 0; ++i) {
        if (lines[i].rfind("```", 0) != 0) continue;
        std::vector<std::string> block;
        for (++i; i < lines.size() && lines[i].rfind("```", 0) != 0; ++i) block.push_back(lines[i]);
        blocks.push_back(block);
    }
    return blocks;
}

// The screen's rows from the first on, as the block shows them.
void ExpectRows(Terminal& t, const std::vector<std::string>& block, const std::string& what) {
    for (std::size_t i = 0; i < block.size(); ++i)
        EXPECT_EQ(TrimRight(t.Row(static_cast<int>(i) + 1)), TrimRight(block[i])) << what << ", row " << i + 1;
}

TEST(DocumentedSession, TheReadmeShowsTheScreensOfFiveThreeSixteenSeven) {
    const std::vector<std::vector<std::string>> blocks = FencedBlocks(Lines(TAVELMIRDON_README), "## A session");
    ASSERT_EQ(blocks.size(), 2u) << "the parameter screen and the examination";
    Terminal t;
    ASSERT_TRUE(AtExaminationWait(t));
    ExpectRows(t, blocks[0], "the parameter screen");
    t.Send(" ");
    ASSERT_TRUE(ContinuePromptShown(t));
    ExpectRows(t, blocks[1], "the examination");
}

// The manual's example: the listing and the two lengths, rows 3 to 8 of
// the examination, in roff's .nf block of its EXAMPLE section.
TEST(DocumentedSession, TheManualPageShowsTheExamination) {
    const std::vector<std::string> lines = Lines(TAVELMIRDON_MAN_PAGE);
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != ".SH EXAMPLE") ++i;
    while (i < lines.size() && lines[i] != ".nf") ++i;
    std::vector<std::string> shown;
    for (++i; i < lines.size() && lines[i] != ".fi"; ++i) {
        std::string line = lines[i];
        for (std::size_t at = line.find("\\('o"); at != std::string::npos; at = line.find("\\('o")) line.replace(at, 4, "ó");
        shown.push_back(line);
    }
    ASSERT_FALSE(shown.empty());
    Terminal t;
    ASSERT_TRUE(AtContinuePrompt(t));
    for (std::size_t row = 0; row < shown.size(); ++row)
        EXPECT_EQ(TrimRight(t.Row(static_cast<int>(row) + 3)), TrimRight(shown[row])) << "row " << row + 3;
}

}  // namespace
