// End-to-end tests of the program's spine: the parameter screen with its
// prompts and line editing, the continue prompt, and every way out with the
// terminal given back as it was found.
#include <termios.h>

#include <ostream>
#include <string>
#include <vector>

#include "program.h"

namespace {

using namespace e2e;
namespace keys = e2e::keys;

const std::string kTitle = kParameterTitle;
const std::string kTitleRow = kParameterTitleRow;

// A whole first pass up to the continue prompt; `row` is the prompt's row.
::testing::AssertionResult FirstPassToContinue(Terminal& t, int& row) {
    if (auto reached = AtContinuePrompt(t); !reached) return reached;
    row = t.FindRow(kContinue);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult NoAlternateScreen(const std::string& output) {
    for (const char* sequence : {"\x1b[?1049", "\x1b[?1047", "\x1b[?47"})
        if (output.find(sequence) != std::string::npos)
            return ::testing::AssertionFailure() << "the alternate screen was used";
    return ::testing::AssertionSuccess();
}

TEST(ParameterScreen, TitleStandsBrightAndCentredAboveTheFirstPrompt) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    EXPECT_EQ(t.Row(1), kTitleRow);
    EXPECT_EQ(t.Cell(1, 15), " ");
    EXPECT_EQ(t.Cell(1, 16), "T");
    EXPECT_EQ(t.Cell(1, 64), "k");
    for (int column = 16; column <= 64; ++column) {
        EXPECT_EQ(t.Foreground(1, column), kWhite) << "title column " << column;
        EXPECT_EQ(t.Background(1, column), e2e::kDefaultColour) << "title column " << column;
    }
    EXPECT_EQ(t.Row(2), "");
    for (int column = 1; column <= 7; ++column) {
        EXPECT_EQ(t.Foreground(3, column), kLightGrey) << "prompt column " << column;
        EXPECT_EQ(t.Background(3, column), e2e::kDefaultColour) << "prompt column " << column;
    }
    for (int row = 4; row <= t.Rows(); ++row) EXPECT_EQ(t.Row(row), "") << "row " << row;
}

TEST(ParameterScreen, RunsWithTheTerminalInRawMode) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    termios modes = t.Modes();
    EXPECT_EQ(modes.c_lflag & (ECHO | ICANON | ISIG), 0u);
    EXPECT_EQ(modes.c_iflag & IXON, 0u);
}

TEST(ParameterScreen, AnswersAreEchoedAfterTheirPromptsOneRowEach) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    ASSERT_TRUE(AnswerPrompts(t, {"5", "3", "16"}));
    ASSERT_TRUE(t.WaitForCursor(6, 10));
    EXPECT_EQ(t.Row(3), "b (>0):5");
    EXPECT_EQ(t.Row(4), "c (>0):3");
    EXPECT_EQ(t.Row(5), "m (>1):16");
    EXPECT_EQ(t.Row(6), "R0 (>=0):");
}

struct RejectedAnswer {
    const char* name;
    std::vector<std::string> before;  // accepted answers to the earlier prompts
    std::string prompt;
    std::string typed;
};

void PrintTo(const RejectedAnswer& c, std::ostream* os) { *os << c.name; }

class RejectedAnswerTest : public ::testing::TestWithParam<RejectedAnswer> {};

// A rejected answer stays echoed and the prompt is written again on the
// next row, with nothing explaining the rejection.
TEST_P(RejectedAnswerTest, RepeatsThePromptOnTheNextRow) {
    const RejectedAnswer& c = GetParam();
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    ASSERT_TRUE(AnswerPrompts(t, c.before));
    int row = 3 + int(c.before.size());
    ASSERT_TRUE(t.WaitForRow(row, c.prompt));
    t.Send(c.typed + "\r");
    ASSERT_TRUE(t.WaitForRow(row + 1, c.prompt));
    ASSERT_TRUE(t.WaitForCursor(row + 1, int(c.prompt.size()) + 1));
    EXPECT_EQ(t.Row(row), c.prompt + c.typed);
    EXPECT_EQ(t.Row(row + 2), "");
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, RejectedAnswerTest,
    ::testing::Values(RejectedAnswer{"BZero", {}, "b (>0):", "0"},
                      RejectedAnswer{"BNarrowedBelowZero", {}, "b (>0):", "40000"},
                      RejectedAnswer{"BExponent", {}, "b (>0):", "1e3"},
                      RejectedAnswer{"BFraction", {}, "b (>0):", "3.5"},
                      RejectedAnswer{"BAccentedLetter", {}, "b (>0):", "é"},
                      RejectedAnswer{"CZero", {"5"}, "c (>0):", "0"},
                      RejectedAnswer{"MOne", {"5", "3"}, "m (>1):", "1"},
                      RejectedAnswer{"R0Negative", {"5", "3", "16"}, "R0 (>=0):", "-5"}),
    [](const auto& info) { return std::string(info.param.name); });

class AcceptedAnswerTest : public ::testing::TestWithParam<const char*> {};

TEST_P(AcceptedAnswerTest, MovesOnToTheNextPrompt) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    t.Send(std::string(GetParam()) + "\r");
    ASSERT_TRUE(t.WaitForRow(4, "c (>0):"));
    ASSERT_TRUE(t.WaitForCursor(4, 8));
    EXPECT_EQ(t.Row(3), std::string("b (>0):") + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Forms, AcceptedAnswerTest,
                         ::testing::Values("65537", "$1F", "0x1F", "%101", "&17", "+7", "  7"));

TEST(ParameterScreen, ZeroStartValueIsAccepted) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    ASSERT_TRUE(AnswerPrompts(t, {"5", "3", "16", "0"}));
    ASSERT_TRUE(t.WaitUntil([&] { return t.FindRow(kContinue) > 0 || t.FindRow(kVerdictLead) > 0; },
                            "the verdict or the continue prompt"));
    EXPECT_EQ(t.Row(6), "R0 (>=0):0");
    EXPECT_NE(t.Row(7).substr(0, 2), "R0");
}

// "abc 5": the bad token is rejected, and 5 from the rest of the same line
// answers the repeated prompt at once.
TEST(ParameterScreen, RestOfARejectedLineAnswersTheRepeatedPrompt) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    t.Send("abc 5\r");
    ASSERT_TRUE(t.WaitForRow(4, "b (>0):c (>0):"));
    ASSERT_TRUE(t.WaitForCursor(4, 15));
    EXPECT_EQ(t.Row(3), "b (>0):abc 5");
    t.Send("3\r");
    ASSERT_TRUE(t.WaitForRow(5, "m (>1):"));
    EXPECT_EQ(t.Row(4), "b (>0):c (>0):3");
}

// "12 34": 12 is taken, 34 is discarded with the rest of the line.
TEST(ParameterScreen, RestOfAnAcceptedLineIsDiscarded) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    t.Send("12 34\r");
    ASSERT_TRUE(t.WaitForRow(4, "c (>0):"));
    ASSERT_TRUE(t.WaitForCursor(4, 8));
    t.Send("3\r");
    ASSERT_TRUE(t.WaitForRow(5, "m (>1):"));
    EXPECT_EQ(t.Row(3), "b (>0):12 34");
    EXPECT_EQ(t.Row(4), "c (>0):3");
}

TEST(ParameterScreen, EmptyEnterMovesDownAndKeepsWaiting) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    t.Send(keys::kEnter);
    ASSERT_TRUE(t.WaitForCursor(4, 1));
    t.Send("5\r");
    ASSERT_TRUE(t.WaitForRow(5, "c (>0):"));
    EXPECT_EQ(t.Row(3), "b (>0):");
    EXPECT_EQ(t.Row(4), "5");
}

// Once the screen is full, each new row scrolls the title away.
TEST(ParameterScreen, ScrollsWhenTheBottomIsReached) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    std::string rejections;
    for (int i = 0; i < 23; ++i) rejections += "0\r";
    t.Send(rejections);
    ASSERT_TRUE(t.WaitUntil([&] { return t.Row(24) == "b (>0):0" && t.Row(1).empty(); },
                            "the screen scrolled up by one row"));
    ASSERT_TRUE(t.WaitForCursor(25, 8));
    EXPECT_EQ(t.Row(25), "b (>0):");
    EXPECT_EQ(t.Row(2), "b (>0):0");
    EXPECT_EQ(t.FindRow(kTitle), 0);
}

struct EditStep {
    std::string keys;
    std::string row3;  // what row 3 shows afterwards
    int column;        // the cursor's column in row 3 afterwards
};

struct EditCase {
    const char* name;
    std::vector<EditStep> steps;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class LineEditTest : public ::testing::TestWithParam<EditCase> {};

// Each step's keys go out only once the previous step shows, so a lone Esc
// is never mistaken for the start of a sequence.
TEST_P(LineEditTest, ShowsExactlyTheEditedText) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    for (const EditStep& step : GetParam().steps) {
        t.Send(step.keys);
        ASSERT_TRUE(t.WaitForRow(3, step.row3)) << "after keys for \"" << step.row3 << "\"";
        ASSERT_TRUE(t.WaitForCursor(3, step.column)) << "after keys for \"" << step.row3 << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditTest,
    ::testing::Values(
        EditCase{"OverwriteAfterLeftAndHome",
                 {{"123", "b (>0):123", 11},
                  {std::string(keys::kLeft), "b (>0):123", 10},
                  {std::string(keys::kLeft), "b (>0):123", 9},
                  {"0", "b (>0):103", 10},
                  {std::string(keys::kHome), "b (>0):103", 8},
                  {"0", "b (>0):003", 9}}},
        EditCase{"RightAndEndMovePastTheText",
                 {{"123", "b (>0):123", 11},
                  {std::string(keys::kHome), "b (>0):123", 8},
                  {std::string(keys::kRight), "b (>0):123", 9},
                  {std::string(keys::kEnd), "b (>0):123", 11},
                  {"4", "b (>0):1234", 12}}},
        EditCase{"BackspaceOnlyAtTheEnd",
                 {{"123", "b (>0):123", 11},
                  {std::string(keys::kBackspace), "b (>0):12", 10},
                  {std::string(keys::kCtrlS), "b (>0):1", 9},
                  {"23" + std::string(keys::kLeft), "b (>0):123", 10},
                  {std::string(keys::kBackspace) + std::string(keys::kEnd) + "4", "b (>0):1234", 12}}},
        EditCase{"EscAndCtrlYEraseTheWholeLine",
                 {{"123" + std::string(keys::kLeft) + std::string(keys::kLeft), "b (>0):123", 9},
                  {std::string(keys::kEsc), "b (>0):", 8},
                  {"45", "b (>0):45", 10},
                  {std::string(keys::kHome) + std::string(keys::kCtrlY), "b (>0):", 8},
                  {"6", "b (>0):6", 9}}},
        EditCase{"KeysWithoutACharacterAreIgnored",
                 {{"1" + std::string(keys::kCtrlZ) + std::string(keys::kF1) + "\x1b[1;5A" + "\x1b[15;2~" +
                       std::string(keys::kUp) + "2",
                   "b (>0):12", 10}}},
        EditCase{"CharacterOutsideTheCodePageIsIgnored", {{"\xd0\xb6" "5", "b (>0):5", 9}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Enter ends the line wherever the edit position is and hands over the
// whole text: "003" gives 3, where "0" alone would be rejected.
TEST(ParameterScreen, EnterInsideTheLineHandsOverTheWholeText) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    t.Send("123");
    ASSERT_TRUE(t.WaitForCursor(3, 11));
    t.Send(keys::kHome);
    ASSERT_TRUE(t.WaitForCursor(3, 8));
    t.Send("00");
    ASSERT_TRUE(t.WaitForRow(3, "b (>0):003"));
    ASSERT_TRUE(t.WaitForCursor(3, 10));
    t.Send(keys::kEnter);
    ASSERT_TRUE(t.WaitForRow(4, "c (>0):"));
    ASSERT_TRUE(t.WaitForCursor(4, 8));
    EXPECT_EQ(t.Row(3), "b (>0):003");
}

// The terminal never receives a control byte raw: only escape sequences,
// carriage return, line feed and backspace.
::testing::AssertionResult OnlyLayoutControlBytes(const std::string& output) {
    for (unsigned char byte : output)
        if (byte < 0x20 && byte != 0x1b && byte != '\r' && byte != '\n' && byte != '\b')
            return ::testing::AssertionFailure() << "raw control byte " << int(byte) << " sent";
    return ::testing::AssertionSuccess();
}

// Control characters typed into a line (Tab, Ctrl-A, Ctrl-G) never reach
// the terminal raw, and the cursor stays right after what the row shows.
TEST(ParameterScreen, TypedControlCharactersAreNeverSentRaw) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    t.Send("1\t\x01\x07" "2");
    ASSERT_TRUE(t.WaitForText(3, "2"));
    int two = 9;
    while (two < 13 && t.Cell(3, two) != "2") ++two;
    ASSERT_EQ(t.Cell(3, two), "2") << "at most one glyph for each control character";
    ASSERT_TRUE(t.WaitForCursor(3, two + 1));
    EXPECT_EQ(t.Cell(3, 8), "1");
    EXPECT_TRUE(OnlyLayoutControlBytes(t.Output()));
    t.Send(keys::kEnter);
    ASSERT_TRUE(t.WaitForRow(4, "c (>0):"));
}

// A line longer than the rest of the row wraps, and erasing across the
// row's start takes the cursor to the end of the row above.
TEST(ParameterScreen, EditingCrossesRowBoundaries) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    t.Send(std::string(74, '1'));
    ASSERT_TRUE(t.WaitForRow(4, "1"));
    ASSERT_TRUE(t.WaitForCursor(4, 2));
    EXPECT_EQ(t.Row(3), "b (>0):" + std::string(73, '1'));
    t.Send(keys::kBackspace);
    ASSERT_TRUE(t.WaitForRow(4, ""));
    ASSERT_TRUE(t.WaitForCursor(4, 1));
    t.Send(keys::kBackspace);
    ASSERT_TRUE(t.WaitForRow(3, "b (>0):" + std::string(72, '1')));
    ASSERT_TRUE(t.WaitForCursor(3, 80));
    t.Send("2");
    ASSERT_TRUE(t.WaitForRow(3, "b (>0):" + std::string(72, '1') + "2"));
    ASSERT_TRUE(t.WaitForCursor(4, 1));
    t.Send(keys::kHome);
    ASSERT_TRUE(t.WaitForCursor(3, 8));
}

// A line holds at most 254 characters; more are ignored without echo.
TEST(ParameterScreen, LineHoldsAtMost254Characters) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    t.Send(std::string(300, '7'));
    ASSERT_TRUE(t.WaitForRow(6, std::string(21, '7')));
    ASSERT_TRUE(t.WaitForCursor(6, 22));
    t.Send(keys::kEnter);  // far beyond 32 bits: rejected
    ASSERT_TRUE(t.WaitForRow(7, "b (>0):"));
    EXPECT_EQ(t.Row(3), "b (>0):" + std::string(73, '7'));
    EXPECT_EQ(t.Row(4), std::string(80, '7'));
    EXPECT_EQ(t.Row(5), std::string(80, '7'));
}

TEST(ContinuePrompt, FillsItsRowCentredAndLeavesAnEmptyRowBelow) {
    Terminal t;
    int row = 0;
    ASSERT_TRUE(FirstPassToContinue(t, row));
    ASSERT_TRUE(t.WaitForCursor(row + 2, 1));
    EXPECT_EQ(t.Row(row, false), kContinueRowWhole);
    EXPECT_EQ(t.Cell(row, 29), " ");
    EXPECT_EQ(t.Cell(row, 30), "F");
    EXPECT_EQ(t.Cell(row, 50), ")");
    EXPECT_EQ(t.Cell(row, 51), " ");
    EXPECT_EQ(t.Foreground(row, 30), kLightGrey);
    EXPECT_EQ(t.Row(row - 1), "");
    EXPECT_EQ(t.Row(row + 1), "");
}

class NextPassKeyTest : public ::testing::TestWithParam<std::string> {};

TEST_P(NextPassKeyTest, StartsAFreshParameterScreen) {
    Terminal t;
    int row = 0;
    ASSERT_TRUE(FirstPassToContinue(t, row));
    t.Send(GetParam());
    ASSERT_TRUE(AtFirstPrompt(t));
    EXPECT_EQ(t.Row(1), kTitleRow);
    EXPECT_EQ(t.Row(2), "");
    for (int r = 4; r <= t.Rows(); ++r) EXPECT_EQ(t.Row(r), "") << "row " << r;
}

INSTANTIATE_TEST_SUITE_P(Keys, NextPassKeyTest, ::testing::Values(" ", "\r", "x"));

// Up gives 0 at the continue prompt and leaves its code 72 pending, which
// the next prompt takes as a typed H.
TEST(ContinuePrompt, UpArrowTypesHAtTheNextPrompt) {
    Terminal t;
    int row = 0;
    ASSERT_TRUE(FirstPassToContinue(t, row));
    t.Send(keys::kUp);
    ASSERT_TRUE(t.WaitForRow(3, "b (>0):H"));
    ASSERT_TRUE(t.WaitForCursor(3, 9));
    EXPECT_EQ(t.Row(1), kTitleRow);
    t.Send(keys::kEnter);
    ASSERT_TRUE(t.WaitForRow(4, "b (>0):"));
}

TEST(ContinuePrompt, EscEndsWithTheScreenAndTerminalAsTheyWere) {
    Terminal t;
    int row = 0;
    ASSERT_TRUE(FirstPassToContinue(t, row));
    std::string before = t.Screen();
    t.Send(keys::kEsc);
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_TRUE(e2e::ExitedWith(t.Exit(), 0));
    EXPECT_TRUE(e2e::SameModes(t.ModesAtStart(), t.Modes()));
    EXPECT_EQ(t.Row(row, false), kContinueRowWhole);
    EXPECT_EQ(before.substr(before.find('\n')), t.Screen().substr(t.Screen().find('\n')))
        << "the screen changed at exit";
    EXPECT_EQ(t.PenForeground(), e2e::kDefaultColour);
    EXPECT_EQ(t.PenBackground(), e2e::kDefaultColour);
    EXPECT_TRUE(NoAlternateScreen(t.Output()));
    EXPECT_TRUE(OnlyLayoutControlBytes(t.Output()));
}

class LocaleTest : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

// Where the locale names no codeset the texts still reach the terminal
// as UTF-8.
TEST_P(LocaleTest, PlainLocaleStillShowsTheAccentedTitle) {
    e2e::Options options;
    options.environment[GetParam().first] = GetParam().second;
    Terminal t(options);
    ASSERT_TRUE(AtFirstPrompt(t));
    EXPECT_EQ(t.Row(1), kTitleRow);
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleTest,
                         ::testing::Values(std::pair{"LANG", "C"}, std::pair{"LANG", "POSIX"},
                                           std::pair{"LC_ALL", "C"}));

struct PipeCase {
    const char* name;
    std::string input;
    bool reachesContinue;
};

void PrintTo(const PipeCase& c, std::ostream* os) { *os << c.name; }

class PipeTest : public ::testing::TestWithParam<PipeCase> {};

// Not a terminal: keys come from the byte stream, end of input ends the
// program cleanly, and the output carries no escape sequences.
TEST_P(PipeTest, EndsWithStatus0AndPlainOutput) {
    e2e::PipeRun run = e2e::RunWithPipes(GetParam().input);
    ASSERT_TRUE(run.finished) << "killed at the deadline; output so far:\n" << run.output;
    EXPECT_TRUE(e2e::ExitedWith(run.status, 0)) << run.errors;
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
    for (unsigned char byte : run.output)
        EXPECT_TRUE(byte >= 0x20 || byte == '\r' || byte == '\n') << "raw control byte " << int(byte);
    EXPECT_NE(run.output.find(kTitle), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("b (>0):"), std::string::npos);
    EXPECT_EQ(run.output.find(kContinue) != std::string::npos, GetParam().reachesContinue) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Inputs, PipeTest,
                         ::testing::Values(PipeCase{"WholePass", "5\n3\n16\n7\n \x1b", true},
                                           PipeCase{"EndsInsideTheParameters", "5\n3\n", false},
                                           PipeCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
