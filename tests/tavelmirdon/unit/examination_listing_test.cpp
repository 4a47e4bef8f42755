// The examination screen as written to a plain console: the rows of the
// listing, how entries part and wrap, and the two lengths under them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavelmirdon/generator/examination.h"
#include "tavelmirdon/generator/generator_state.h"
#include "tavelmirdon/generator/sequence_run.h"
#include "tavelmirdon/screen/code_page.h"
#include "tavelmirdon/screen/console.h"
#include "tavelmirdon/screen/keyboard.h"

namespace {

std::string captured;
bool keyGiven = false;

void Capture(std::string_view bytes) { captured += bytes; }

// One key for the wait before the screen clears, then end of input.
int OneKey(unsigned char* buffer, int capacity, int) {
    if (keyGiven || capacity < 1) return -1;
    keyGiven = true;
    buffer[0] = ' ';
    return 1;
}

// Runs the examination on a console of `columns` without escape sequences
// and gives its rows: every row on such a console ends with CR LF.
std::vector<std::string> Examine(int b, int c, int m, int r0, int columns = 80) {
    captured.clear();
    keyGiven = false;
    codepage::UseCodeset("UTF-8");
    console::Start({columns, 25}, console::Output::PlainTerminal, Capture);
    keyboard::Start(OneKey);
    generator::State = {static_cast<std::int16_t>(b), static_cast<std::int16_t>(c),
                        static_cast<std::int16_t>(m), static_cast<std::int16_t>(r0), 0};
    generator::ExamineSequence();
    console::Flush();
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (std::size_t end; (end = captured.find("\r\n", start)) != std::string::npos; start = end + 2)
        rows.push_back(captured.substr(start, end - start));
    EXPECT_EQ(start, captured.size()) << "output ends with a finished row";
    return rows;
}

// The listing rows: from row 3 (under the title and an empty row) to the
// empty row before the lengths.
std::vector<std::string> ListingRows(const std::vector<std::string>& rows) {
    std::vector<std::string> listing;
    for (std::size_t i = 2; i < rows.size() && !rows[i].empty(); ++i) listing.push_back(rows[i]);
    return listing;
}

std::string Entry(std::int32_t k, int v) {
    char text[32];
    std::snprintf(text, sizeof text, "%4d.:%4d", static_cast<int>(k), v);
    return text;
}

TEST(ExaminationListing, SevenEntriesARowAndTheLengths) {
    const std::vector<std::string> rows = Examine(5, 3, 16, 7);
    ASSERT_GE(rows.size(), 8u);
    EXPECT_EQ(rows[0].find_first_not_of(' '), 16u) << "title centred from column 17: " << rows[0];
    EXPECT_EQ(rows[1], "");
    EXPECT_EQ(rows[2], "   0.:   7   1.:   6   2.:   1   3.:   8   4.:  11   5.:  10   6.:   5");
    EXPECT_EQ(rows[3], "   7.:  12   8.:  15   9.:  14  10.:   9  11.:   0  12.:   3  13.:   2");
    EXPECT_EQ(rows[4], "  14.:  13  15.:   4  16.:   7");
    EXPECT_EQ(rows[5], "");
    EXPECT_EQ(rows[6], "Aperiodikus szakasz hossza:16");
    EXPECT_EQ(rows[7], "Peri\xC3\xB3" "dushossz:16");
    EXPECT_EQ(rows.size(), 8u);
}

// A listing row that ends in the last column wraps by itself: the lengths
// still follow after exactly one empty row.
TEST(ExaminationListing, RowFillingTheScreenWidthIsNotEndedTwice) {
    const std::vector<std::string> rows = Examine(1, 1, 6, 0, 70);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[2], "   0.:   0   1.:   1   2.:   2   3.:   3   4.:   4   5.:   5   6.:   0");
    EXPECT_EQ(rows[3], "");
    EXPECT_EQ(rows[4], "Aperiodikus szakasz hossza:6");
    EXPECT_EQ(rows[5], "Peri\xC3\xB3" "dushossz:6");
}

// Up to step 999 each entry is ten columns, seven to a row; step 1000 has a
// space before its four digits and still fits the row.
TEST(ExaminationListing, FourDigitIndexIsPartedFromTheValueBefore) {
    const std::vector<std::string> rows = Examine(21, 1, 1000, 0);
    const std::vector<std::string> listing = ListingRows(rows);
    ASSERT_EQ(listing.size(), 143u);
    for (std::int32_t row = 0; row < 142; ++row) {
        std::string expected;
        for (std::int32_t k = row * 7; k < row * 7 + 7; ++k) expected += Entry(k, generator::ValueAt(k));
        ASSERT_EQ(listing[row], expected) << "row " << row + 3;
    }
    std::string last;
    for (std::int32_t k = 994; k <= 999; ++k) last += Entry(k, generator::ValueAt(k));
    EXPECT_EQ(listing[142], last + " 1000.:   0");
    EXPECT_EQ(rows[rows.size() - 2], "Aperiodikus szakasz hossza:1000");
}

// Checks every listing row of a run: whole entries only, each parted from
// the one before by a space, all steps in order with their values, no row
// wider than the screen, and a new row only where the next entry would
// start past column 70 or not fit.
struct ParsedEntry {
    long index;
    long value;
    std::size_t width;
};

// Splits a listing row into entries of the shape " +digits.: *digits";
// false when the row holds anything else.
bool ParseEntries(const std::string& row, std::vector<ParsedEntry>& entries) {
    entries.clear();
    std::size_t at = 0;
    auto digits = [&](long& number) {
        std::size_t start = at;
        while (at < row.size() && std::isdigit(static_cast<unsigned char>(row[at]))) ++at;
        if (at == start) return false;
        number = std::stol(row.substr(start, at - start));
        return true;
    };
    while (at < row.size()) {
        std::size_t start = at;
        if (row[at] != ' ') return false;
        while (at < row.size() && row[at] == ' ') ++at;
        ParsedEntry entry{};
        if (!digits(entry.index) || row.compare(at, 2, ".:") != 0) return false;
        at += 2;
        while (at < row.size() && row[at] == ' ') ++at;
        if (!digits(entry.value)) return false;
        entry.width = at - start;
        entries.push_back(entry);
    }
    return !entries.empty();
}

void ExpectWholeEntries(const std::vector<std::string>& listing, int columns) {
    std::int32_t next = 0;
    std::vector<ParsedEntry> entries;
    std::vector<ParsedEntry> following;
    for (std::size_t i = 0; i < listing.size(); ++i) {
        const std::string& row = listing[i];
        ASSERT_TRUE(ParseEntries(row, entries)) << "row " << i + 3 << ": " << row;
        ASSERT_LE(static_cast<int>(row.size()), columns) << "row " << i + 3;
        for (const ParsedEntry& entry : entries) {
            ASSERT_EQ(entry.index, next) << "row " << i + 3;
            ASSERT_EQ(entry.value, generator::ValueAt(next)) << "step " << next;
            ++next;
        }
        if (i + 1 < listing.size()) {
            ASSERT_TRUE(ParseEntries(listing[i + 1], following)) << "row " << i + 4;
            const int column = static_cast<int>(row.size()) % columns + 1;
            const bool fits = column - 1 + static_cast<int>(following.front().width) <= columns;
            EXPECT_TRUE(column == 1 || column > 70 || !fits)
                << "row " << i + 3 << " ended early: " << row;
        }
    }
    EXPECT_EQ(next, generator::StepCount() + 1);
}

// The longest run: 32768 steps, indexes of up to six columns.
TEST(ExaminationListing, LongestRunListsEveryStepWhole) {
    const std::vector<std::string> rows = Examine(1, 1, 32767, 32767);
    ExpectWholeEntries(ListingRows(rows), 80);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[rows.size() - 2], "Aperiodikus szakasz hossza:32768");
    EXPECT_EQ(rows.back(), "Peri\xC3\xB3" "dushossz:32767");
}

// A full period whose values mix four and five digits, on the program's
// width and on narrower screens where the fit rule alone breaks rows.
TEST(ExaminationListing, MixedWidthsNeverSplitAnEntry) {
    for (int columns : {80, 75, 36, 13}) {
        SCOPED_TRACE(columns);
        const std::vector<std::string> rows = Examine(61, 7, 30000, 0, columns);
        std::vector<std::string> listing;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].rfind("   0.:", 0) != 0) continue;
            for (; i < rows.size() && !rows[i].empty(); ++i) listing.push_back(rows[i]);
            break;
        }
        ExpectWholeEntries(listing, columns);
        if (columns >= 36) {
            EXPECT_EQ(rows.back(), "Peri\xC3\xB3" "dushossz:30000");
        }
    }
}

}  // namespace
