// End-to-end tests of the generator screens: the verdict row at the end of
// the parameter screen, and the examination screen with its coloured
// listing and the two lengths.
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "program.h"

namespace {

using namespace e2e;
using namespace std::chrono_literals;

constexpr int kVerdictRow = 7;

// Answers the four prompts of a fresh parameter screen.
::testing::AssertionResult Answer(Terminal& t, int b, int c, int m, int r0) {
    auto answered = AnswerPrompts(t, {std::to_string(b), std::to_string(c), std::to_string(m), std::to_string(r0)});
    if (!answered) return answered;
    return t.WaitUntil([&] { return t.Row(kVerdictRow).starts_with(kVerdictLead) &&
                                    t.Cursor().row >= kVerdictRow + 2 && t.Cursor().column == 1; },
                       "the whole verdict row and the empty row under it");
}

// Presses the key the examination waits for, with the cursor in column 1
// of `waitRow`, and waits for the continue prompt under the lengths.
::testing::AssertionResult Examine(Terminal& t, int waitRow = kVerdictRow + 2,
                                   e2e::Deadline deadline = e2e::kDefaultDeadline) {
    if (auto waiting = t.WaitForCursor(waitRow, 1); !waiting) return waiting;
    t.Send(" ");
    return e2e::ContinuePromptShown(t, deadline);
}

TEST(GeneratorScreens, FullPeriodVerdictAndListing) {
    Terminal t;
    ASSERT_TRUE(Answer(t, 5, 3, 16, 7));
    EXPECT_EQ(t.Row(kVerdictRow), kVerdictLead + kMet + "16 kell legyen!");
    ASSERT_TRUE(Examine(t));

    EXPECT_EQ(t.Row(1), kExamTitleRow);
    EXPECT_EQ(t.Foreground(1, 17), kWhite);
    EXPECT_EQ(t.Row(2), "");
    const std::vector<std::string> listing = {
        "   0.:   7   1.:   6   2.:   1   3.:   8   4.:  11   5.:  10   6.:   5",
        "   7.:  12   8.:  15   9.:  14  10.:   9  11.:   0  12.:   3  13.:   2",
        "  14.:  13  15.:   4  16.:   7",
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.Row(3 + i), listing[i]) << "row " << 3 + i;
    EXPECT_EQ(t.Row(6), "");
    EXPECT_EQ(t.Row(7), kAperiodic + "16");
    EXPECT_EQ(t.Row(8), kPeriod + "16");
    EXPECT_EQ(t.Row(9), "");
    EXPECT_EQ(t.Row(10), kContinueRow);

    // Each entry: four index columns and ".:" white, four value columns yellow.
    for (int row = 3; row <= 5; ++row) {
        const int entries = row < 5 ? 7 : 3;
        for (int entry = 0; entry < entries; ++entry) {
            const int first = entry * 10 + 1;
            for (int column = first; column < first + 10; ++column) {
                if (t.Cell(row, column) == " ") continue;
                EXPECT_EQ(t.Foreground(row, column), column < first + 6 ? kWhite : kYellow)
                    << "row " << row << " column " << column << " '" << t.Cell(row, column) << "'";
            }
        }
    }
    for (int column = 1; column <= 27; ++column) EXPECT_EQ(t.Foreground(7, column), kLightGrey);
    EXPECT_EQ(t.Foreground(8, 15), kLightGrey) << "the length itself";

    t.Send(e2e::keys::kEsc);
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_TRUE(e2e::ExitedWith(t.Exit(), 0));
}

// The examination waits for a key: until then the verdict stays readable.
TEST(GeneratorScreens, ExaminationWaitsForAKeyUnderTheVerdict) {
    Terminal t;
    ASSERT_TRUE(Answer(t, 5, 3, 16, 7));
    ASSERT_TRUE(t.WaitForCursor(kVerdictRow + 2, 1));
    EXPECT_EQ(t.Row(kVerdictRow + 1), "");
    EXPECT_EQ(t.FindRow(kExamTitleRow), 0);
    EXPECT_EQ(t.Row(6), "R0 (>=0):7");
}

struct LengthsCase {
    const char* name;
    int b, c, m, r0;
    std::string verdict;
    std::string firstRow;
    int aperiodic, period;
};

void PrintTo(const LengthsCase& c, std::ostream* os) { *os << c.name; }

class LengthsTest : public ::testing::TestWithParam<LengthsCase> {};

TEST_P(LengthsTest, VerdictListingAndLengths) {
    const LengthsCase& c = GetParam();
    Terminal t;
    ASSERT_TRUE(Answer(t, c.b, c.c, c.m, c.r0));
    EXPECT_EQ(t.Row(kVerdictRow), kVerdictLead + c.verdict);
    ASSERT_TRUE(Examine(t));
    EXPECT_EQ(t.Row(3), c.firstRow);
    const int aperiodicRow = t.FindRow(kAperiodic);
    ASSERT_GT(aperiodicRow, 3);
    EXPECT_EQ(t.Row(aperiodicRow - 1), "");
    EXPECT_EQ(t.Row(aperiodicRow), kAperiodic + std::to_string(c.aperiodic));
    EXPECT_EQ(t.Row(aperiodicRow + 1), kPeriod + std::to_string(c.period));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LengthsTest,
    ::testing::Values(
        LengthsCase{"StartAboveModulus", 5, 3, 16, 20, kMet + "16 kell legyen!",
                    "   0.:  20   1.:   7   2.:   6   3.:   1   4.:   8   5.:  11   6.:  10", 17, 16},
        LengthsCase{"RepeatInsideTheRun", 2, 1, 10, 0, kNotMet + "10 lesz.",
                    "   0.:   0   1.:   1   2.:   3   3.:   7   4.:   5   5.:   1", 5, 4},
        LengthsCase{"UnitMultiplier", 1, 3, 16, 0, kMet + "16 kell legyen!",
                    "   0.:   0   1.:   3   2.:   6   3.:   9   4.:  12   5.:  15   6.:   2", 16, 16}),
    [](const auto& info) { return std::string(info.param.name); });

// The longest run: 32768 steps to the repeat. The verdict row is 81
// characters and wraps; the listing ends with six-column indexes, each
// parted from the value before it, and the lengths are never negative.
TEST(GeneratorScreens, LongestRunFinishes) {
    Terminal t;
    ASSERT_TRUE(Answer(t, 1, 1, 32767, 32767));
    ASSERT_TRUE(t.WaitForRow(kVerdictRow + 1, "!"));
    EXPECT_EQ(t.Row(kVerdictRow), kVerdictLead + kMet + "32767 kell legyen");
    ASSERT_TRUE(Examine(t, kVerdictRow + 3, 60s));
    // The 80-column continue prompt wraps by itself before its line end.
    const int aperiodicRow = t.Rows() - 5;
    EXPECT_EQ(t.Row(t.Rows() - 2), kContinueRow);
    EXPECT_EQ(t.Row(aperiodicRow), kAperiodic + "32768");
    EXPECT_EQ(t.Row(aperiodicRow + 1), kPeriod + "32767");
    EXPECT_EQ(t.Row(aperiodicRow - 1), "");

    const int lastRow = aperiodicRow - 2;
    const std::string last = t.Row(lastRow);
    EXPECT_EQ(last, " 32766.:32766 32767.:   0 32768.:   1");
    static const std::regex fullRow("( [0-9]{5}\\.:[0-9]{5}){6}");
    for (int row = 1; row < lastRow; ++row)
        EXPECT_TRUE(std::regex_match(t.Row(row), fullRow)) << "row " << row << ": " << t.Row(row);
    const int valueColumn = int(last.size());
    EXPECT_EQ(t.Foreground(lastRow, valueColumn), kYellow);
    EXPECT_EQ(t.Foreground(lastRow, valueColumn - 7), kWhite);
}

}  // namespace
