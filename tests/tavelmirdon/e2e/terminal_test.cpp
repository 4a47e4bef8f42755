// End-to-end tests of the console layer on real terminals: the background
// asked for at start (light, dark, or no answer), replies among typed keys,
// a window resized mid-line, Enter on a line longer than a row, a terminal
// that takes no escape sequences, and plain text for files and pipes.
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "program.h"

namespace {

using namespace e2e;
using namespace std::chrono_literals;

const std::string kFence = "\x1b[?1;2c";
const std::string kBackgroundQuery = "\x1b]11;?\x1b\\";
const char* const kLightReply = "\x1b]11;rgb:ffff/ffff/ffff\x1b\\";
const char* const kDarkReply = "\x1b]11;rgb:0000/0000/0000\a";

// Every visible cell of rows `first` to `last` is drawn on `background`,
// in a foreground that differs from it.
::testing::AssertionResult Readable(const Terminal& t, int first, int last, int background) {
    for (int row = first; row <= last; ++row) {
        for (int column = 1; column <= t.Columns(); ++column) {
            if (t.Cell(row, column) == " " || t.Cell(row, column).empty()) continue;
            const int fg = t.Foreground(row, column), bg = t.Background(row, column);
            if (bg != background || fg == bg)
                return ::testing::AssertionFailure() << "row " << row << " column " << column << " '"
                                                     << t.Cell(row, column) << "': foreground " << fg
                                                     << ", background " << bg << "\n" << t.Screen();
        }
    }
    return ::testing::AssertionSuccess();
}

struct BackgroundCase {
    const char* name;
    const char* reply;      // to the background query; nullptr: none
    bool attributes;        // device attributes answered
    const char* colorFgBg;  // nullptr: not set
    int background;         // what every cell is drawn on
};
void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.name; }

class BackgroundTest : public ::testing::TestWithParam<BackgroundCase> {};

// Titles, verdict and listing are readable on every kind of terminal: on a
// light one everything is drawn on black, on a dark or silent one on the
// terminal's own background. The first prompt comes at once in every case.
TEST_P(BackgroundTest, EveryTextIsReadable) {
    const BackgroundCase& c = GetParam();
    Options options;
    if (c.reply) options.answers.background = c.reply;
    options.answers.attributes = c.attributes;
    if (c.colorFgBg) options.environment["COLORFGBG"] = c.colorFgBg;
    Terminal t(options);
    ASSERT_TRUE(t.WaitForRow(3, kPrompts[0], 1s)) << "the first prompt at once";
    ASSERT_TRUE(AtExaminationWait(t));
    EXPECT_TRUE(Readable(t, 1, 7, c.background));
    EXPECT_EQ(t.Background(2, 1), c.background) << "the screen is cleared in it";
    EXPECT_EQ(t.Background(t.Rows(), t.Columns()), c.background) << "the screen is cleared in it";
    t.Send(" ");
    ASSERT_TRUE(t.WaitForScreenContaining(kContinue));
    EXPECT_EQ(t.Row(1), kExamTitleRow);
    EXPECT_TRUE(Readable(t, 1, t.FindRow(kContinue), c.background));
    t.Send(keys::kEsc);
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_TRUE(ExitedWith(t.Exit(), 0));
    EXPECT_EQ(t.PenBackground(), kDefaultColour) << "the terminal's own colours at the end";
    EXPECT_EQ(t.Background(1, 20), c.background) << "the cells keep their colours";
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, BackgroundTest,
    ::testing::Values(
        BackgroundCase{"LightAnswer", kLightReply, true, nullptr, kBlack},
        BackgroundCase{"DarkAnswer", kDarkReply, true, nullptr, kDefaultColour},
        BackgroundCase{"NoColourAnswer", nullptr, true, nullptr, kDefaultColour},
        BackgroundCase{"NeitherAnswered", nullptr, false, nullptr, kDefaultColour},
        BackgroundCase{"NoColourAnswerLightColorFgBg", nullptr, true, "0;15", kBlack},
        BackgroundCase{"NoColourAnswerDarkColorFgBg", nullptr, true, "15;default;0", kDefaultColour},
        BackgroundCase{"DarkAnswerOverLightColorFgBg", kDarkReply, true, "0;15", kDefaultColour}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys typed before the terminal's replies come are all kept, in order.
TEST(TerminalReplies, KeysTypedAheadOfTheAnswerAreKept) {
    Options options;
    options.answers.background = kLightBackgroundReply;
    options.answers.held = true;
    Terminal t(options);
    ASSERT_TRUE(t.WaitUntil([&] { return t.Output().find(kBackgroundQuery) != std::string::npos; },
                            "the background query"));
    t.Send("5\r3\r1");
    t.ReleaseReplies();
    ASSERT_TRUE(t.WaitForRow(5, "m (>1):1"));
    EXPECT_EQ(t.Row(3), "b (>0):5");
    EXPECT_EQ(t.Row(4), "c (>0):3");
    ASSERT_TRUE(t.WaitForCursor(5, 9));
}

// A terminal that answers no query at all.
Options SilentTerminal() {
    Options options;
    options.answers.attributes = false;
    options.answers.position = false;
    return options;
}

struct LateReplyCase {
    const char* name;
    bool resizeFirst;  // a position query is owed
    std::string late;
};
void PrintTo(const LateReplyCase& c, std::ostream* os) { *os << c.name; }

class LateReplyTest : public ::testing::TestWithParam<LateReplyCase> {};

// A terminal that answers nothing in time: its replies come in the middle
// of a line being typed, and none of their bytes is typed.
TEST_P(LateReplyTest, NeverBecomesTypedCharacters) {
    Terminal t(SilentTerminal());
    ASSERT_TRUE(AtFirstPrompt(t));
    t.Send("1");
    ASSERT_TRUE(t.WaitForRow(3, "b (>0):1"));
    if (GetParam().resizeFirst) {
        t.Resize(70, 25);
        ASSERT_TRUE(t.WaitForRow(4, "b (>0):1")) << "the line drawn again";
    }
    const int row = t.Cursor().row;
    t.Send(GetParam().late + "2\r");
    ASSERT_TRUE(t.WaitForRow(row + 1, "c (>0):"));
    EXPECT_EQ(t.Row(row), "b (>0):12");
}

INSTANTIATE_TEST_SUITE_P(
    Replies, LateReplyTest,
    ::testing::Values(LateReplyCase{"BackgroundAndFence", false, kLightBackgroundReply + kFence},
                      LateReplyCase{"BackgroundEndedByBell", false, kDarkBackgroundReply},
                      LateReplyCase{"PositionAndFenceAfterAResize", true, "\x1b[4;9R" + kFence},
                      LateReplyCase{"PositionAloneAfterAResize", true, "\x1b[12;34R"}),
    [](const auto& info) { return std::string(info.param.name); });

// A position reply that comes late at a wait for any key is no key: the
// key after it starts the examination, and Esc then ends the program at
// the continue prompt (had the reply been a key, the space would have
// started a new pass, where Esc only clears the line).
TEST(TerminalReplies, LatePositionIsNoKeyAtAWait) {
    Terminal t(SilentTerminal());
    ASSERT_TRUE(AtExaminationWait(t));
    t.Resize(70, 25);
    ASSERT_TRUE(t.WaitUntil([&] { return t.Output().find("\x1b[6n") != std::string::npos; }, "the position asked for"));
    t.Send("\x1b[9;1R ");
    ASSERT_TRUE(t.WaitForScreenContaining(kContinue));
    t.Send(keys::kEsc);
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_TRUE(ExitedWith(t.Exit(), 0));
}

// The rows a line shows at `width`: the prompt and the text, cut into rows.
std::vector<std::string> RowsOf(const std::string& shown, int width) {
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < shown.size(); at += std::size_t(width)) {
        std::string row = shown.substr(at, std::size_t(width));
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    return rows;
}

// The line stands exactly from `first`, with the cursor at `position`
// of the text and nothing below it.
::testing::AssertionResult ShowsLine(Terminal& t, int first, const std::string& prompt, const std::string& text,
                                     std::size_t position) {
    const int width = t.Columns();
    const std::vector<std::string> rows = RowsOf(prompt + text, width);
    const int cell = int(prompt.size() + position);
    const Position cursor{first + cell / width, cell % width + 1};
    auto shown = [&] {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (t.Row(first + int(i)) != rows[i]) return false;
        for (int row = first + int(rows.size()); row <= t.Rows(); ++row)
            if (!t.Row(row).empty()) return false;
        return t.Cursor() == cursor;
    };
    return t.WaitUntil(shown, "the line from row " + std::to_string(first) + ", the cursor at row " +
                                  std::to_string(cursor.row) + " column " + std::to_string(cursor.column));
}

// The last row that starts with `prompt`.
int LastRowStartingWith(const Terminal& t, const std::string& prompt) {
    for (int row = t.Rows(); row >= 1; --row)
        if (t.Row(row).starts_with(prompt)) return row;
    return 0;
}

std::string Repeat(std::string_view keys, int count) {
    std::string all;
    for (int i = 0; i < count; ++i) all += keys;
    return all;
}

// The window shrinks to 60 columns and grows to 100 while "R0 (>=0):" is
// being answered. After each resize the line is drawn again at the new
// width; editing across the new row starts keeps the screen exact, and
// the start value taken is the one the screen shows.
TEST(Resize, LineStaysExactAndTheValueTakenIsTheOneShown) {
    Options options;
    options.rows = 30;
    Terminal t(options);
    ASSERT_TRUE(AnswerPrompts(t, {"5", "3", "16"}));
    const std::string prompt = kPrompts[3];
    ASSERT_TRUE(t.WaitForCursor(6, 10));
    std::string text = std::string(95, ' ') + "1234";
    t.Send(text);
    ASSERT_TRUE(ShowsLine(t, 6, prompt, text, text.size()));

    t.Resize(60, 30);
    ASSERT_TRUE(t.WaitUntil([&] { return LastRowStartingWith(t, prompt) > 6; }, "the line drawn again"));
    int first = LastRowStartingWith(t, prompt);
    ASSERT_TRUE(ShowsLine(t, first, prompt, text, text.size()));
    // Home, then right across the row start, and a 7 typed there.
    t.Send(std::string(keys::kHome) + Repeat(keys::kRight, 56) + "7");
    text[56] = '7';
    ASSERT_TRUE(ShowsLine(t, first, prompt, text, 57));

    t.Resize(100, 30);
    ASSERT_TRUE(t.WaitUntil([&] { return LastRowStartingWith(t, prompt) > first; }, "the line drawn again"));
    first = LastRowStartingWith(t, prompt);
    ASSERT_TRUE(ShowsLine(t, first, prompt, text, 57));
    // End across the row start, rub out the 1234 and a space, then a 2 typed
    // at the start.
    t.Send(std::string(keys::kEnd) + Repeat(keys::kBackspace, 5) + std::string(keys::kHome) + "2");
    text = "2" + text.substr(1, text.size() - 6);
    ASSERT_TRUE(ShowsLine(t, first, prompt, text, 1));

    t.Send(keys::kEnter);
    ASSERT_TRUE(t.WaitForScreenContaining(kVerdictLead));
    EXPECT_EQ(t.FindRow(kVerdictLead), first + 2) << "the verdict under the whole line";
    t.Send(" ");
    ASSERT_TRUE(t.WaitForScreenContaining(kContinue));
    EXPECT_TRUE(t.Row(3).starts_with("   0.:   2   1.:  13")) << t.Row(3);
}

// Resizes at a wait for a key only change the layout from then on: the
// listing breaks its rows at the new width.
TEST(Resize, ListingUsesTheNewWidth) {
    Terminal t;
    ASSERT_TRUE(AtExaminationWait(t));
    t.Resize(40, 25);
    ASSERT_TRUE(t.WaitUntil([&] { return t.Replies().find('R') != std::string::npos; }, "the position asked for"));
    t.Send(" ");
    ASSERT_TRUE(t.WaitForScreenContaining(kPeriod + "16"));
    const int first = t.FindRow("   0.:");
    ASSERT_GT(first, 0);
    EXPECT_EQ(t.Row(first), "   0.:   7   1.:   6   2.:   1   3.:   8");
    EXPECT_EQ(t.Row(first + 1), "   4.:  11   5.:  10   6.:   5   7.:  12");
}

// Enter inside a line longer than a row: the next prompt starts under the
// whole echoed line, not inside it.
TEST(LongLine, EnterFromItsStartEndsBelowIt) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    const std::string text = "12 " + std::string(147, 'x');
    t.Send(text);
    ASSERT_TRUE(t.WaitForCursor(4, 78));
    t.Send(keys::kHome);
    ASSERT_TRUE(t.WaitForCursor(3, 8));
    t.Send(keys::kEnter);
    ASSERT_TRUE(t.WaitForRow(5, "c (>0):"));
    ASSERT_TRUE(t.WaitForCursor(5, 8));
    EXPECT_EQ(t.Row(3), "b (>0):" + text.substr(0, 73));
    EXPECT_EQ(t.Row(4), text.substr(73));
}

// Ctrl-C inside a line longer than a row: the shell starts under the whole
// line, not inside it.
TEST(LongLine, CtrlCFromItsStartLeavesTheShellBelowIt) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    const std::string text = std::string(150, '7');
    t.Send(text);
    ASSERT_TRUE(t.WaitForCursor(4, 78));
    t.Send(keys::kHome);
    ASSERT_TRUE(t.WaitForCursor(3, 8));
    t.Send(keys::kCtrlC);
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_TRUE(ExitedWith(t.Exit(), 130));
    EXPECT_EQ(t.Cursor(), (Position{5, 1}));
    t.ShellWrites("$ EXIT");
    EXPECT_EQ(t.Row(4), text.substr(73));
    EXPECT_EQ(t.Row(5), "$ EXIT");
}

// One whole pass by keys on a terminal that takes no escape sequences (so
// nothing is cleared), ending with Esc.
::testing::AssertionResult WholePass(Terminal& t) {
    const char* answers[] = {"5\r", "3\r", "16\r", "7\r"};
    for (std::size_t i = 0; i < kPrompts.size(); ++i) {
        auto waiting = t.WaitUntil([&] { return t.Row(t.Cursor().row) == kPrompts[i]; }, kPrompts[i]);
        if (!waiting) return waiting;
        t.Send(answers[i]);
    }
    auto verdict = t.WaitUntil([&] { return t.FindRow(kVerdictLead) > 0 && t.Cursor().row == t.FindRow(kVerdictLead) + 2; },
                               "the wait after the verdict");
    if (!verdict) return verdict;
    t.Send(" ");
    if (auto shown = t.WaitForScreenContaining(kContinue); !shown) return shown;
    t.Send(keys::kEsc);
    return t.WaitForExit();
}

// TERM=dumb: keys are still read one by one, but no escape sequence is
// written at all, not even a query.
TEST(DumbTerminal, NoEscapeByteInTheWholeOutput) {
    Options options;
    options.environment["TERM"] = "dumb";
    Terminal t(options);
    ASSERT_TRUE(WholePass(t));
    EXPECT_TRUE(ExitedWith(t.Exit(), 0));
    EXPECT_TRUE(SameModes(t.ModesAtStart(), t.Modes()));
    EXPECT_EQ(t.Output().find('\x1b'), std::string::npos);
    EXPECT_EQ(t.Replies(), "");
    EXPECT_NE(t.Output().find(kContinueRowWhole + "\r\n"), std::string::npos) << "a terminal keeps its padding";
}

// `output` as a text file has it: LF line ends, no spaces ending a line.
std::string AsTextFile(const std::string& output) {
    std::string text;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n') continue;
        if (output[i] == '\n') text.erase(text.find_last_not_of(' ') + 1);
        text += output[i];
    }
    return text;
}

// Output to a pipe is what a plain terminal gets, with LF line ends and no
// trailing spaces, and nothing else changed.
TEST(PlainText, PipeGetsTheTerminalsTextAsATextFile) {
    Options options;
    options.environment["TERM"] = "dumb";
    Terminal t(options);
    ASSERT_TRUE(WholePass(t));
    PipeRun run = RunWithPipes("5\n3\n16\n7\n \x1b");
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(ExitedWith(run.status, 0));
    EXPECT_EQ(run.output.find('\r'), std::string::npos);
    EXPECT_EQ(run.output.find(" \n"), std::string::npos);
    EXPECT_NE(run.output.find("\n" + kContinueRow + "\n\n"), std::string::npos);
    EXPECT_EQ(run.output, AsTextFile(t.Output()));
}

}  // namespace
