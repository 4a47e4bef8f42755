// End-to-end fault tests: every way out gives the terminal back (Ctrl-C,
// signals, a stop from outside, the terminal going away, end of input on a
// pipe), and hostile input (a large random paste, odd window widths, help
// files of random bytes and of very long lines) leaves the program working
// with its screen model in step with the real screen.
//
// The whole end-to-end suite also runs under valgrind memcheck (a minute or
// two); the harness puts the tool before the program and stretches every
// deadline:
//   V='valgrind -q --error-exitcode=99 --leak-check=no --log-file=/tmp/vg.%p.log'
//   TAVELMIRDON_E2E_WRAPPER="$V" TAVELMIRDON_E2E_SLOWDOWN=20 build/tests/tavelmirdon/e2e_tests
// A memcheck error makes the program exit with 99, which fails the test that
// ran it; the non-empty log files name the errors.
#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "program.h"

namespace {

using namespace e2e;
using namespace std::chrono_literals;
namespace keys = e2e::keys;

using WaitCase = WaitPoint;
const WaitCase kAtParameterPrompt{"AtParameterPrompt", 0, MidLine};

// ---- Colours given back ----

// The parameters of the last SGR sequence in `output`; nullopt when none.
std::optional<std::string> LastRendition(const std::string& output) {
    std::optional<std::string> last;
    for (std::size_t at = output.find("\x1b["); at != std::string::npos; at = output.find("\x1b[", at + 1)) {
        std::size_t end = at + 2;
        while (end < output.size() && static_cast<unsigned char>(output[end]) >= 0x30 &&
               static_cast<unsigned char>(output[end]) <= 0x3F)
            ++end;
        if (end < output.size() && output[end] == 'm') last = output.substr(at + 2, end - at - 2);
    }
    return last;
}

// The pen is the terminal's own and the last colour code sent resets.
::testing::AssertionResult ColoursGivenBack(const Terminal& t) {
    if (t.PenForeground() != e2e::kDefaultColour || t.PenBackground() != e2e::kDefaultColour)
        return ::testing::AssertionFailure() << "pen left at foreground " << t.PenForeground() << ", background "
                                             << t.PenBackground();
    std::optional<std::string> last = LastRendition(t.Output());
    if (!last) return ::testing::AssertionSuccess();
    std::istringstream parameters(*last);
    for (std::string p; std::getline(parameters, p, ';');)
        if (p != "0" && p != "39" && p != "49")
            return ::testing::AssertionFailure() << "the last colour code sent is ESC[" << *last << "m";
    return ::testing::AssertionSuccess();
}

// ---- Ctrl-C and signals ----

// A way out other than Esc, and the status it ends with.
struct WayOut {
    const char* name;
    int signal;  // 0: Ctrl-C typed
    int status;
};
void PrintTo(const WayOut& way, std::ostream* os) { *os << way.name; }

const WayOut kWaysOut[] = {
    {"CtrlC", 0, 130},
    {"SIGINT", SIGINT, 128 + SIGINT},
    {"SIGTERM", SIGTERM, 128 + SIGTERM},
    {"SIGHUP", SIGHUP, 128 + SIGHUP},
};

// The shell's text after the end starts in column 1 of an empty row.
::testing::AssertionResult ShellStartsOnAFreshRow(Terminal& t) {
    const Position end = t.Cursor();
    if (end.column != 1)
        return ::testing::AssertionFailure() << "the program left the cursor in column " << end.column << "\n"
                                             << t.Screen();
    if (!t.Row(end.row).empty())
        return ::testing::AssertionFailure() << "the shell's row already holds \"" << t.Row(end.row) << "\"";
    t.ShellWrites("$ EXIT");
    if (t.Row(end.row) != "$ EXIT")
        return ::testing::AssertionFailure() << "the shell's text runs on:\n" << t.Screen();
    return ::testing::AssertionSuccess();
}

class WayOutAtWaitTest : public ::testing::TestWithParam<std::tuple<WayOut, WaitCase>> {};

// Every way out at every kind of wait: its status, the modes found at
// start, the terminal's own colours, and the shell on a row of its own.
TEST_P(WayOutAtWaitTest, EndsWithItsStatusAndTheTerminalGivenBack) {
    const auto& [way, wait] = GetParam();
    Terminal t(WithHelp(NumberedHelp(wait.helpLines)));
    ASSERT_TRUE(wait.reach(t));
    if (way.signal == 0) t.Send(keys::kCtrlC);
    else t.Signal(way.signal);
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_TRUE(e2e::ExitedWith(t.Exit(), way.status));
    EXPECT_TRUE(e2e::SameModes(t.ModesAtStart(), t.Modes()));
    EXPECT_TRUE(ColoursGivenBack(t));
    EXPECT_TRUE(ShellStartsOnAFreshRow(t));
}

INSTANTIATE_TEST_SUITE_P(
    Waits, WayOutAtWaitTest,
    ::testing::Combine(::testing::ValuesIn(kWaysOut),
                       ::testing::Values(kAtFirstPrompt, kMidLine, kAtHelpPage, kAtExaminationWait,
                                         kAtContinuePrompt)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name; });

// ---- A stop from outside ----

struct StopCase {
    const char* name;
    int helpLines;
    ::testing::AssertionResult (*reach)(Terminal&);
    // After the program continued: it goes on from where it stopped.
    ::testing::AssertionResult (*goOn)(Terminal&);
};

// "1" was typed before the stop: "2" and Enter complete the answer 12,
// echoed in the program's own colour.
::testing::AssertionResult FinishTheAnswer(Terminal& t) {
    t.Send("2\r");
    if (auto next = t.WaitForRow(4, "c (>0):"); !next) return next;
    if (auto at = t.WaitForCursor(4, 8); !at) return at;
    if (t.Row(3) != "b (>0):12") return ::testing::AssertionFailure() << "row 3 reads \"" << t.Row(3) << "\"";
    if (t.Foreground(3, 9) != kLightGrey)
        return ::testing::AssertionFailure() << "the echo after the stop has colour " << t.Foreground(3, 9);
    return ::testing::AssertionSuccess();
}

// A key turns to the second help page.
::testing::AssertionResult TurnThePage(Terminal& t) {
    t.Send(" ");
    if (auto shown = t.WaitForRow(20, "Help line 36"); !shown) return shown;
    if (auto title = t.WaitForRow(1, kHelpTitleRow); !title) return title;
    return t.WaitForCursor(21, 1);
}

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopFromOutsideTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopFromOutsideTest, GivesTheTerminalBackWhileStoppedAndTakesItAgainAfter) {
    Terminal t(WithHelp(NumberedHelp(GetParam().helpLines)));
    ASSERT_TRUE(GetParam().reach(t));
    const termios ownModes = t.Modes();
    ASSERT_FALSE(e2e::SameModes(t.ModesAtStart(), ownModes)) << "the program runs in the modes it found";

    t.Signal(SIGTSTP);
    ASSERT_TRUE(t.WaitForStopped());
    EXPECT_TRUE(e2e::SameModes(t.ModesAtStart(), t.Modes())) << "while stopped";
    EXPECT_TRUE(ColoursGivenBack(t)) << "while stopped";

    t.Signal(SIGCONT);
    ASSERT_TRUE(t.WaitUntil([&] { return bool(e2e::SameModes(ownModes, t.Modes())); },
                            "the program's own modes again"))
        << e2e::SameModes(ownModes, t.Modes()).message();
    EXPECT_TRUE(GetParam().goOn(t));
}

INSTANTIATE_TEST_SUITE_P(Waits, StopFromOutsideTest,
                         ::testing::Values(StopCase{"MidLine", 0, MidLine, FinishTheAnswer},
                                           StopCase{"AtHelpPage", 40, AtHelpPage, TurnThePage}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The terminal going away ----

// User and system CPU time of a live process, in clock ticks; -1 once gone.
long CpuTicks(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(file, stat)) return -1;
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

class HangUpTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(HangUpTest, EndsAtOnceAndUsesNoCpuAfterwards) {
    Terminal t(WithHelp(NumberedHelp(GetParam().helpLines)));
    ASSERT_TRUE(GetParam().reach(t));
    t.HangUp();
    if (auto ended = t.WaitForExit(2s); !ended) {
        // Still there: it must at least sit idle rather than spin.
        long before = CpuTicks(t.Pid());
        bool spinning = t.WaitUntil([&] { return CpuTicks(t.Pid()) > before + 5; },
                                    "CPU use by the orphaned program", 1s);
        FAIL() << "the program outlived its terminal" << (spinning ? " and keeps using CPU" : "") << "\n"
               << ended.message();
    }
    ASSERT_TRUE(t.Exit().exited) << e2e::Describe(t.Exit());
    EXPECT_TRUE(t.Exit().code == 0 || t.Exit().code == 128 + SIGHUP) << e2e::Describe(t.Exit());
    EXPECT_EQ(CpuTicks(t.Pid()), -1) << "the process is still there";
}

INSTANTIATE_TEST_SUITE_P(Waits, HangUpTest,
                         ::testing::Values(kAtParameterPrompt, kAtHelpPage, kAtExaminationWait,
                                           kAtContinuePrompt),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- End of input on a pipe ----

struct EndOfInputCase {
    const char* name;
    int helpLines;
    std::string input;
    std::vector<std::string> written;  // texts the output must hold
    std::vector<std::string> notYet;   // texts that come only after the wait
};

void PrintTo(const EndOfInputCase& c, std::ostream* os) { *os << c.name; }

class EndOfInputOnPipeTest : public ::testing::TestWithParam<EndOfInputCase> {};

TEST_P(EndOfInputOnPipeTest, EndsWith0AndEverythingWritten) {
    const EndOfInputCase& c = GetParam();
    e2e::PipeRun run = e2e::RunWithPipes(c.input, WithHelp(NumberedHelp(c.helpLines)), 20s);
    ASSERT_TRUE(run.finished) << "killed at the deadline; output so far:\n" << run.output;
    EXPECT_TRUE(e2e::ExitedWith(run.status, 0)) << run.errors;
    EXPECT_EQ(run.errors, "");
    for (const std::string& text : c.written)
        EXPECT_NE(run.output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << run.output;
    for (const std::string& text : c.notYet)
        EXPECT_EQ(run.output.find(text), std::string::npos) << "unexpected \"" << text << "\" in:\n" << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Waits, EndOfInputOnPipeTest,
    ::testing::Values(
        EndOfInputCase{"AtHelpPage", 40, "", {"Help line 01", "Help line 18"}, {"Help line 19", "b (>0):"}},
        EndOfInputCase{"AtParameterPromptMidLine", 0, "5\n3\n1", {"c (>0):3\nm (>1):1\n"}, {"R0 (>=0):"}},
        EndOfInputCase{"AtExaminationWait", 0, "5\n3\n16\n7\n",
                       {"R0 (>=0):7", kVerdictLead + "teljesíti. A periódushossz:16 kell legyen!"},
                       {kExamTitle}},
        EndOfInputCase{"AtContinuePrompt", 0, "5\n3\n16\n7\n ",
                       {kAperiodic + "16", kPeriod + "16", kContinue}, {}},
        EndOfInputCase{"InsideAKeyAtTheContinuePrompt", 0, "5\n3\n16\n7\n \x1b[1;",
                       {kPeriod + "16", kContinue}, {}},
        // Far more output than a pipe holds, all of it written before the end.
        EndOfInputCase{"AfterALongListing", 0, "1\n1\n30000\n0\n ",
                       {" 30000.:   0", kAperiodic + "30000", kPeriod + "30000", kContinue},
                       {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A large paste of random bytes ----

constexpr std::size_t kPasteSize = 64 * 1024;

// Random bytes from a fixed seed, leaving out `excluded` (Ctrl-C always: it
// ends the program by design).
std::string RandomBytes(std::size_t count, std::uint32_t seed, std::string_view excluded = "") {
    std::mt19937 random(seed);
    std::string bytes;
    while (bytes.size() < count) {
        char byte = static_cast<char>(random() & 0xFF);
        if (byte != '\x03' && excluded.find(byte) == std::string_view::npos) bytes += byte;
    }
    return bytes;
}

// The prompt the cursor row starts with, if any.
std::optional<std::string> PromptAtCursor(const Terminal& t) {
    std::string row = t.Row(t.Cursor().row);
    for (const std::string& prompt : kPrompts)
        if (row.starts_with(prompt)) return prompt;
    return std::nullopt;
}

// A paste holds line ends and keys of every kind: its lines answer prompts
// and whole passes run by. Whatever prompt it leaves, Ctrl-Y erases the
// line and the rejected answer -1 must bring the same prompt back on the
// next row with the cursor right after it.
TEST(RandomPaste, LeavesTheProgramAnsweringWithTheScreenInStep) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    // Sent with the paste: a key sent on its own could wait for room in
    // the terminal's input while the program waits for its echo to be read.
    const std::string tail = std::string(keys::kCtrlY) + "-1";
    ASSERT_TRUE(t.Paste(RandomBytes(kPasteSize, 20240611) + tail, 60s));
    std::string prompt;
    ASSERT_TRUE(t.WaitUntil(
        [&] {
            auto shown = PromptAtCursor(t);
            if (!shown) return false;
            prompt = *shown;
            Position cursor = t.Cursor();
            if (t.Row(cursor.row) != prompt + "-1" || cursor.column != int(prompt.size()) + 3) return false;
            for (int row = cursor.row + 1; row <= t.Rows(); ++row)
                if (!t.Row(row).empty()) return false;
            return true;
        },
        "a prompt followed by -1 alone, the cursor after it, nothing below", 30s));
    const int row = t.Cursor().row;
    t.Send(keys::kEnter);
    const int next = row < t.Rows() ? row + 1 : row;
    ASSERT_TRUE(t.WaitForRow(next, prompt));
    ASSERT_TRUE(t.WaitForCursor(next, int(prompt.size()) + 1));
    EXPECT_EQ(t.Row(next - 1), prompt + "-1");
    EXPECT_TRUE(t.Running());
}

// Without line ends and line erasers the paste builds one line, which
// stops at 254 characters: four rows after the prompt "b (>0):", ending in
// column 21. A backspace and a "y" (a letter the paste leaves out) at the
// end show when all of it has been read. Erasing the line brings the
// cursor back right after the prompt.
TEST(RandomPaste, OneLongLineHoldsAtMost254Characters) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    std::string paste = RandomBytes(kPasteSize, 20240612, "\r\n\x1b\x19y");
    paste += std::string(300, 'x');  // whatever was rubbed out near the end, the line fills up
    paste += std::string(keys::kBackspace) + "y";
    ASSERT_TRUE(t.Paste(paste, 60s));
    ASSERT_TRUE(t.WaitUntil([&] { return t.Cell(6, 21) == "y"; }, "the y typed after the paste", 30s));
    ASSERT_TRUE(t.WaitForCursor(6, 22));
    EXPECT_TRUE(t.Row(3).starts_with("b (>0):"));
    EXPECT_EQ(t.Row(7), "");
    t.Send(keys::kCtrlY);
    ASSERT_TRUE(t.WaitForCursor(3, 8));
    ASSERT_TRUE(t.WaitForRow(3, "b (>0):"));
    for (int row = 4; row <= 6; ++row) EXPECT_EQ(t.Row(row), "") << "row " << row;
    t.Send("-1\r");
    ASSERT_TRUE(t.WaitForRow(4, "b (>0):"));
    ASSERT_TRUE(t.WaitForCursor(4, 8));
    EXPECT_EQ(t.Row(3), "b (>0):-1");
}

// Two control keys met in the pastes. A bell typed into the line is a
// character of it like any other control character: it must take its cell
// on the screen, or every later move over it puts the cursor beside the
// text (Home ends inside the prompt).
TEST(ControlKeysInALine, BellTakesItsCellSoEditingStaysInStep) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    t.Send("1\a2");
    ASSERT_TRUE(t.WaitUntil([&] { return t.Cell(3, 10) == "2" && t.Cursor() == Position{3, 11}; },
                            "1, a glyph and 2 typed, the cursor after them"));
    EXPECT_EQ(t.Cell(3, 8), "1");
    EXPECT_NE(t.Cell(3, 9), " ");
    t.Send(keys::kHome);
    ASSERT_TRUE(t.WaitForCursor(3, 8));
    t.Send(keys::kCtrlY);
    ASSERT_TRUE(t.WaitForRow(3, "b (>0):"));
    ASSERT_TRUE(t.WaitForCursor(3, 8));
}

// A NUL byte (Ctrl-Space, Ctrl-@) has no character of its own; the key
// after it must still be typed, not read as the code of a key without a
// character (NUL then G would be Home).
TEST(ControlKeysInALine, NulDoesNotTurnTheNextKeyIntoAnEditingKey) {
    Terminal t;
    ASSERT_TRUE(AtFirstPrompt(t));
    t.Send(std::string("1\0G2", 4));
    ASSERT_TRUE(t.WaitUntil([&] { return t.Row(3).ends_with("G2"); }, "the G and the 2 typed after the 1"));
    EXPECT_TRUE(t.Row(3).starts_with("b (>0):1")) << t.Row(3);
}

// ---- Windows narrower and wider than 80 columns ----

e2e::Options Sized(int columns) {
    e2e::Options options;
    options.columns = columns;
    return options;
}

// The first prompt: under a title that wraps on a narrow window.
::testing::AssertionResult AtFirstPromptAnyWidth(Terminal& t, int& row) {
    auto shown = t.WaitUntil([&] { return t.FindRow("b (>0):") > 0; }, "the first prompt");
    if (!shown) return shown;
    row = t.FindRow("b (>0):");
    return t.WaitForCursor(row, 8);
}

class WindowWidthTest : public ::testing::TestWithParam<int> {};

// A line longer than the row wraps at the window's width, is capped at
// 254 characters, and erasing across rows takes the cursor to the end of
// the row above.
TEST_P(WindowWidthTest, TypedLinesWrapAtTheWindowWidth) {
    const int width = GetParam();
    Terminal t(Sized(width));
    int p = 0;
    ASSERT_TRUE(AtFirstPromptAnyWidth(t, p));
    auto at = [&](int offset) { return Position{p + offset / width, offset % width + 1}; };
    auto wait = [&](int offset) { return t.WaitForCursor(at(offset).row, at(offset).column); };
    const int typed = std::min(2 * width - 7, 254);

    t.Send(std::string(std::size_t(typed), '1'));
    ASSERT_TRUE(wait(7 + typed));
    // A full line takes no "3"; otherwise the backspace takes the "3" away.
    t.Send("3" + std::string(keys::kBackspace));
    const int length = typed == 254 ? 253 : typed;
    ASSERT_TRUE(wait(7 + length));
    EXPECT_EQ(t.Row(p), "b (>0):" + std::string(std::size_t(width - 7), '1'));
    EXPECT_EQ(t.Row(p + 1), std::string(std::size_t(std::min(width, 7 + length - width)), '1'));

    std::string back;
    for (int i = 0; i < length - (width - 7); ++i) back += keys::kBackspace;
    t.Send(back);
    ASSERT_TRUE(wait(width));  // column 1 of the second row
    EXPECT_EQ(t.Row(p + 1), "");
    t.Send(keys::kHome);
    ASSERT_TRUE(wait(7));
    t.Send(keys::kEnd);
    ASSERT_TRUE(wait(width));
    t.Send(keys::kBackspace);
    ASSERT_TRUE(wait(width - 1));  // the last column of the prompt's row
    EXPECT_EQ(t.Row(p), "b (>0):" + std::string(std::size_t(width - 8), '1'));
    t.Send(keys::kCtrlY);
    ASSERT_TRUE(wait(7));
    EXPECT_EQ(t.Row(p), "b (>0):");
    t.Send("5\r");
    ASSERT_TRUE(t.WaitForRow(p + 1, "c (>0):"));
    ASSERT_TRUE(t.WaitForCursor(p + 1, 8));
}

// The rows a screen's end shows after the long run 1, 1, 200, 0 (values
// 0 to 199, then 0 again), from the listing down to the cursor's row.
std::vector<std::string> ExpectedEndOfLongRun(int width) {
    const int perRow = width < 70 ? width / 10 : 7;
    std::vector<std::string> rows;
    for (int first = 0; first <= 200; first += perRow) {
        std::string row;
        for (int k = first; k < first + perRow && k <= 200; ++k) {
            char entry[32];
            std::snprintf(entry, sizeof entry, "%4d.:%4d", k, k % 200);
            row += entry;
        }
        rows.push_back(row);
    }
    for (const std::string& row : {std::string(), kAperiodic + "200", kPeriod + "200", std::string()})
        rows.push_back(row);
    std::string prompt = std::string(29, ' ') + kContinue + std::string(30, ' ');
    for (std::size_t at = 0; at < prompt.size(); at += std::size_t(width)) {
        std::string part = prompt.substr(at, std::size_t(width));
        part.erase(part.find_last_not_of(' ') + 1);
        rows.push_back(part);
    }
    if (prompt.size() % std::size_t(width) == 0) rows.push_back("");  // the last column wrapped
    rows.push_back("");  // the cursor's row
    return rows;
}

// The listing places its entries by the real width: on 40 columns four to
// a row, each row filled exactly; on 132 columns seven, as on 80.
TEST_P(WindowWidthTest, LongListingWrapsAtTheWindowWidth) {
    const int width = GetParam();
    Terminal t(Sized(width));
    int p = 0;
    ASSERT_TRUE(AtFirstPromptAnyWidth(t, p));
    const char* answers[] = {"1\r", "1\r", "200\r", "0\r"};
    for (std::size_t i = 0; i < kPrompts.size(); ++i) {
        ASSERT_TRUE(t.WaitForRow(p + int(i), kPrompts[i]));
        ASSERT_TRUE(t.WaitForCursor(p + int(i), int(kPrompts[i].size()) + 1));
        t.Send(answers[i]);
    }
    ASSERT_TRUE(t.WaitUntil(
        [&] {
            Position cursor = t.Cursor();
            int verdict = t.FindRow(kVerdictLead);
            return verdict > 0 && cursor.column == 1 && cursor.row > verdict + 1 && t.Row(cursor.row - 1).empty();
        },
        "the wait after the verdict"));
    t.Send(" ");
    ASSERT_TRUE(t.WaitForScreenContaining(kPeriod + "200", 20s));
    const std::vector<std::string> expected = ExpectedEndOfLongRun(width);
    const int shown = std::min<int>(t.Rows(), int(expected.size()));
    ASSERT_TRUE(t.WaitForCursor(shown, 1));
    for (int i = 0; i < shown; ++i) {
        int row = shown - i;
        EXPECT_EQ(t.Row(row), expected[expected.size() - 1 - std::size_t(i)]) << "row " << row;
    }
    t.Send(keys::kEsc);
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_TRUE(e2e::ExitedWith(t.Exit(), 0));
}

INSTANTIATE_TEST_SUITE_P(Columns, WindowWidthTest, ::testing::Values(40, 132));

// ---- Hostile help files ----

// Where the help pager's output lands on an 80 x 25 screen: a character
// cell grid with the console's wrapping, backspace, bell and scrolling.
// Bytes outside printable ASCII are drawn as "?" placeholders.
class ScreenModel {
public:
    ScreenModel() { Clear(); }

    void Clear() {
        cells_.assign(kRows, std::vector<std::string>(kColumns, " "));
        row_ = 0;
        column_ = 0;
    }

    // The tagged help title, then the empty row under it.
    void HelpTitle() {
        Clear();
        // The title's own text is compared through its row, not cell by cell.
        cells_[0][0] = kHelpTitleRow;
        for (int c = 1; c < kColumns; ++c) cells_[0][std::size_t(c)] = "";
        row_ = 2;
    }

    void Write(std::string_view line) {
        for (char ch : line) Put(static_cast<unsigned char>(ch));
        column_ = 0;
        LineFeed();
    }

    std::string Row(int row) const {
        std::string text;
        for (const std::string& cell : cells_[std::size_t(row - 1)]) text += cell;
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    Position Cursor() const { return {row_ + 1, column_ + 1}; }

    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;

private:
    void Put(unsigned char byte) {
        if (byte == '\b') {
            if (column_ > 0) --column_;
            return;
        }
        if (byte == '\a') return;
        cells_[std::size_t(row_)][std::size_t(column_)] = byte >= 0x20 && byte < 0x7F ? std::string(1, char(byte)) : "?";
        if (++column_ == kColumns) {
            column_ = 0;
            LineFeed();
        }
    }

    void LineFeed() {
        if (row_ + 1 < kRows) {
            ++row_;
            return;
        }
        cells_.erase(cells_.begin());
        cells_.push_back(std::vector<std::string>(kColumns, " "));
    }

    std::vector<std::vector<std::string>> cells_;
    int row_ = 0;
    int column_ = 0;
};

// The help file's lines as the pager shows them: split at LF, CR LF or CR,
// each cut at 255 characters.
std::vector<std::string> HelpLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '\n' || ch == '\r') {
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(line);
            line.clear();
        } else if (line.size() < 255) {
            line += ch;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

int ClearCount(const std::string& output) {
    int count = 0;
    for (std::size_t at = output.find("\x1b[2J"); at != std::string::npos; at = output.find("\x1b[2J", at + 1))
        ++count;
    return count;
}

// Pages through `help` one key at a time. Each page must end with the
// screen's rows that `compared` selects as the model says and the cursor
// where the model puts it; the last key leads to the parameter screen.
void PageThrough(const std::string& help, const std::function<bool(const std::string&)>& compared) {
    std::vector<std::string> lines = HelpLines(help);
    ASSERT_GT(lines.size(), std::size_t(2 * kHelpPageLines)) << "too short to page";
    Terminal t(WithHelp(help));
    ScreenModel model;
    int page = 0;
    for (std::size_t first = 0; first < lines.size(); first += kHelpPageLines) {
        ++page;
        model.HelpTitle();
        for (std::size_t i = first; i < std::min(lines.size(), first + kHelpPageLines); ++i) model.Write(lines[i]);
        auto pageShown = [&] {
            if (ClearCount(t.Output()) != page || t.Cursor() != model.Cursor()) return false;
            for (int row = 1; row <= t.Rows(); ++row)
                if (compared(model.Row(row)) && t.Row(row) != model.Row(row)) return false;
            return true;
        };
        ASSERT_TRUE(t.WaitUntil(pageShown, "help page " + std::to_string(page) + " whole"))
            << "expected cursor at row " << model.Cursor().row << " column " << model.Cursor().column;
        t.Send(" ");
    }
    ASSERT_TRUE(AtFirstPrompt(t)) << "after " << page << " pages";
    EXPECT_EQ(ClearCount(t.Output()), page + 3) << "one clear per page, then the usage and parameter titles";
}

// Random bytes in lines of random length (some past 255), with random
// line ends; the last line of every page is a known marker, so that each
// page's end can be recognised.
std::string RandomHelpFile() {
    std::mt19937 random(20240613);
    const char* const ends[] = {"\n", "\r\n", "\r"};
    std::string help;
    for (int line = 1; line <= 3 * kHelpPageLines + 5; ++line) {
        if (line % kHelpPageLines == 0) {
            help += "-- page end " + std::to_string(line / kHelpPageLines) + " --";
        } else {
            std::size_t length = random() % 400;
            for (std::size_t i = 0; i < length; ++i) {
                char byte = static_cast<char>(random() & 0xFF);
                if (byte != '\r' && byte != '\n' && byte != '\x1a') help += byte;  // Ctrl-Z would end the text
            }
        }
        help += ends[random() % 3];
    }
    return help + "-- the last line --";
}

// Control bytes and undefined bytes are drawn as single glyphs: the
// pages keep the model's layout, the markers their rows.
TEST(HostileHelpFile, RandomBytesArePagedInStep) {
    PageThrough(RandomHelpFile(), [](const std::string& row) { return row.starts_with("--"); });
}

// Lines of up to 10000 characters show their first 255, wrapping over
// rows and scrolling the page.
TEST(HostileHelpFile, VeryLongLinesAreCutAndPaged) {
    const std::size_t lengths[] = {300, 80, 255, 256, 10000, 79, 81, 0, 160, 1000};
    std::string help;
    for (int line = 0; line < 4 * kHelpPageLines; ++line) {
        std::size_t length = lengths[std::size_t(line) % std::size(lengths)];
        for (std::size_t i = 0; i < length; ++i) help += char('a' + (i + std::size_t(line)) % 26);
        help += '\n';
    }
    PageThrough(help, [](const std::string&) { return true; });
}

}  // namespace
