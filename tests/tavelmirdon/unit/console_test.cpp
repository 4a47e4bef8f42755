// The console model, the toolkit and line input, with the terminal replaced
// by a captured byte stream and a scripted keyboard.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tavelmirdon/screen/code_page.h"
#include "tavelmirdon/screen/console.h"
#include "tavelmirdon/screen/keyboard.h"
#include "tavelmirdon/screen/line_input.h"
#include "tavelmirdon/screen/toolkit.h"
#include "tavelmirdon/screen/window.h"

namespace {

std::string sent;
std::vector<std::string> flushes;
std::string typed;
std::size_t typedNext = 0;

void Capture(std::string_view bytes) {
    sent.append(bytes);
    flushes.emplace_back(bytes);
}

// A pause in the typing, long enough to end an Esc.
constexpr char kPause = '\xFF';
// The window changes size here.
constexpr char kResize = '\xFE';

// Hands out the scripted keys one byte a call, so sequences span reads.
int Script(unsigned char* buffer, int, int) {
    if (typedNext == typed.size()) return 0;  // the test never runs out
    char next = typed[typedNext++];
    if (next == kPause) return keyboard::kTimedOut;
    if (next == kResize) return keyboard::kResized;
    buffer[0] = static_cast<unsigned char>(next);
    return 1;
}

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        codepage::UseCodeset("UTF-8");
        console::Start({80, 25}, console::Output::Terminal, Capture);
        keyboard::Start(Script);
        sent.clear();
        flushes.clear();
        typed.clear();
        typedNext = 0;
        lineinput::InputStatus();
        lineinput::FinishLine();
    }
    void Type(std::string keys) { typed += keys; }
    std::string Flushed() {
        console::Flush();
        return std::exchange(sent, {});
    }
};

TEST(Centre, PadsToExactWidth) {
    std::string prompt = toolkit::Centre("Folytassuk? (.../Esc)", 80);
    EXPECT_EQ(prompt, std::string(29, ' ') + "Folytassuk? (.../Esc)" + std::string(30, ' '));
    EXPECT_EQ(toolkit::Centre(std::string(20, 'x'), 80), std::string(30, ' ') + std::string(20, 'x') + std::string(30, ' '));
    EXPECT_EQ(toolkit::Centre("ab", 5), " ab  ");
    EXPECT_EQ(toolkit::Centre("abcde", 5), "abcde");
    EXPECT_EQ(toolkit::Replicate('-', 3), "---");
    EXPECT_EQ(toolkit::Replicate('-', 0), "");
}

TEST_F(ConsoleTest, AttributeOperations) {
    console::SetForeground(7);
    EXPECT_EQ(console::Attribute(), 0x07);
    console::SetForeground(0x8E);  // yellow, blinking
    EXPECT_EQ(console::Attribute(), 0x8E);
    console::Dim();  // yellow loses its intensity: brown, blink cleared
    EXPECT_EQ(console::Attribute(), 0x06);
    console::Brighten();
    EXPECT_EQ(console::Attribute(), 0x0E);
    console::SetBackground(1);
    EXPECT_EQ(console::Attribute(), 0x1E);
    console::ResetColours();
    EXPECT_EQ(console::Attribute(), 0x07);
}

TEST_F(ConsoleTest, LastColumnWrapsAtOnce) {
    console::WriteText(std::string(80, 'x'), 0);
    EXPECT_EQ(console::CursorColumn(), 1);
    EXPECT_EQ(console::CursorRow(), 2);
    console::EndLine();
    EXPECT_EQ(console::CursorRow(), 3);  // an empty row between
    std::string out = Flushed();
    EXPECT_NE(out.find(std::string(80, 'x') + "\r\n\r\n"), std::string::npos);
}

TEST_F(ConsoleTest, ControlBytesMoveAsOnAConsole) {
    console::WriteText("ab\b", 0);
    EXPECT_EQ(console::CursorColumn(), 2);
    console::WriteText("\r\b\a", 0);
    EXPECT_EQ(console::CursorColumn(), 1);  // backspace stops at column 1
    console::WriteText("\t\x1b", 0);       // shown as glyphs
    EXPECT_EQ(console::CursorColumn(), 3);
    console::WriteText("\n", 0);
    EXPECT_EQ(console::CursorColumn(), 3);
    EXPECT_EQ(console::CursorRow(), 2);
    std::string out = Flushed();
    EXPECT_EQ(out.find('\x1b', out.find("\xE2\x97\x8B")), std::string::npos) << "no raw Esc after the tab glyph";
    EXPECT_EQ(out.find('\a'), std::string::npos);
}

TEST_F(ConsoleTest, BottomRowScrolls) {
    for (int i = 0; i < 30; ++i) console::EndLine();
    EXPECT_EQ(console::CursorRow(), 25);
}

TEST_F(ConsoleTest, ColourSentOnlyWhenAVisibleCharacterNeedsIt) {
    console::SetForeground(7);
    console::WriteText("a", 0);
    console::SetForeground(15);
    console::WriteText("   ", 0);  // spaces show no foreground
    console::WriteText("1", 0);
    console::SetForeground(14);
    console::WriteText("  2", 0);
    console::SetForeground(14);
    console::WriteText("3", 0);
    EXPECT_EQ(Flushed(), "\x1b[37ma   \x1b[97m1  \x1b[93m23");
}

TEST_F(ConsoleTest, BackgroundIsTheTerminalsOwnUntilSet) {
    console::SetForeground(0x87);  // blink: bright background
    console::WriteText("a", 0);
    console::SetForeground(7);
    console::WriteText("b", 0);
    console::ResetColours();  // black asked for explicitly
    console::WriteText(" ", 0);
    console::ReleaseColours();
    EXPECT_EQ(Flushed(), "\x1b[37;100ma\x1b[49mb\x1b[40m \x1b[0m");
}

TEST_F(ConsoleTest, ClearScreenHomesTheCursor) {
    console::WriteText("abc\r\n", 0);
    console::ClearScreen();
    EXPECT_EQ(console::CursorColumn(), 1);
    EXPECT_EQ(console::CursorRow(), 1);
    EXPECT_EQ(Flushed(), "\x1b[37mabc\r\n\x1b[H\x1b[2J");
}

TEST_F(ConsoleTest, TitleCentredBrightThenDimmed) {
    console::SetForeground(7);
    toolkit::ShowTitle("Tavelmirdon v\xE9letlensz\xE1m-gener\xE1tor -- param\xE9terek\r\n", 0);
    EXPECT_EQ(console::CursorRow(), 3);
    EXPECT_EQ(console::CursorColumn(), 1);
    EXPECT_EQ(console::Attribute(), 0x07);
    std::string out = Flushed();
    EXPECT_NE(out.find(std::string(15, ' ') + "\x1b[97mTavelmirdon v\xC3\xA9"), std::string::npos) << out;
}

TEST_F(ConsoleTest, WaitingTitleConsumesTheKey) {
    Type("q");
    toolkit::ShowTitle("T\r\n", -1);
    EXPECT_FALSE(keyboard::KeyWaiting());
}

TEST_F(ConsoleTest, ExtendedKeyGivesZeroThenItsCode) {
    Type("\x1b[A");
    EXPECT_EQ(keyboard::GetKey(), 0);
    EXPECT_TRUE(keyboard::KeyWaiting());
    EXPECT_EQ(keyboard::GetKey(), 72);
}

TEST_F(ConsoleTest, OutputFlushedOnceBeforeEachWait) {
    console::WriteText("b (>0):", 0);
    Type("5\r");
    EXPECT_EQ(lineinput::ReadIntToken(), 5);
    ASSERT_GE(flushes.size(), 1u);
    EXPECT_EQ(flushes[0], "\x1b[37mb (>0):");
}

struct LineCase {
    const char* what;
    std::string keys;
    std::string text;
};

TEST_F(ConsoleTest, LineEditing) {
    const std::vector<LineCase> cases = {
        {"plain typing", "123\r", "123"},
        {"Left overwrites", "12\x1b[D" "9\r", "19"},
        {"Home overwrites from the start", "123\x1b[H" "9\r", "923"},
        {"End after Home keeps the text", "123\x1b[H\x1b[F" "4\r", "1234"},
        {"Right steps over", "123\x1b[H\x1b[C" "9\r", "193"},
        {"Backspace at the end", "123\x7f\r", "12"},
        {"Ctrl-S is Backspace", "123\x13\r", "12"},
        {"Backspace away from the end does nothing", "123\x1b[D\x7f\r", "123"},
        {"Esc clears the line", std::string("123\x1b[H\x1b") + kPause + "7\r", "7"},
        {"Ctrl-Y clears the line", "123\x19" "8\r", "8"},
        {"Ctrl-Z and other keys without a character are ignored", "1\x1a\x1b[A\x1bOP\x1b[1;5C" "2\r", "12"},
        {"a tab is a character", "1\t2\x01\r", "1\t2\x01"},
        {"keypad slash types a slash", "1\x1bOo" "2\r", "1/2"},
        {"keypad Enter ends the line", "42\x1bOM", "42"},
        {"Enter in the middle ends the whole line", "123\x1b[D\x1b[D\r", "123"},
    };
    for (const LineCase& c : cases) {
        SetUp();
        Type(c.keys);
        EXPECT_EQ(lineinput::ReadLine(), c.text) << c.what;
        EXPECT_EQ(console::CursorColumn(), 1) << c.what;
    }
}

TEST_F(ConsoleTest, LineHoldsAtMost254Characters) {
    Type(std::string(300, '7') + "\r");
    EXPECT_EQ(lineinput::ReadLine(), std::string(254, '7'));
}

TEST_F(ConsoleTest, EditingCrossesRowStartsBothWays) {
    console::WriteText(std::string(75, '.'), 0);
    Flushed();
    Type("1234567890\x7f\x7f\x7f\x7f\x7f\x7f\r");
    EXPECT_EQ(lineinput::ReadLine(), "1234");
    std::string out = Flushed();
    // The fifth character sat in column 80: erasing it goes up a row to column 80.
    EXPECT_NE(out.find("\b \b\x1b[A\x1b[80G \r\n\x1b[A\x1b[80G"), std::string::npos) << out;
}

TEST_F(ConsoleTest, TokensFromTypedLines) {
    Type("abc 5\r");
    EXPECT_EQ(lineinput::ReadIntToken(), 0);
    lineinput::FinishLine();
    EXPECT_EQ(lineinput::InputStatus(), lineinput::kInvalidNumber);
    EXPECT_EQ(lineinput::ReadIntToken(), 5);  // the rest of the same line
    lineinput::FinishLine();
    EXPECT_EQ(lineinput::InputStatus(), 0);
    Type("\r  12 34\r7\r");
    EXPECT_EQ(lineinput::ReadIntToken(), 12);  // the empty line only waits for more
    lineinput::FinishLine();
    EXPECT_EQ(lineinput::ReadIntToken(), 7);  // 34 went with the rest of its line
}

// ---- Terminal replies among the keys ----

const std::string kFence = "\x1b[?1;2c";

// Keys typed before, between and after the replies are all kept, in order.
TEST_F(ConsoleTest, KeysAroundRepliesAreKeptInOrder) {
    Type("12\x1b]11;rgb:ffff/ffff/ffff\x1b\\3" + kFence + "4\r");
    keyboard::ExpectReplies(false);
    keyboard::AwaitReplies(100);
    EXPECT_TRUE(keyboard::LastReplies().fenced);
    EXPECT_EQ(keyboard::LastReplies().text, "11;rgb:ffff/ffff/ffff");
    EXPECT_EQ(Flushed(), "") << "nothing is echoed while replies are awaited";
    EXPECT_EQ(lineinput::ReadLine(), "1234");
}

// Replies that come after the wait gave up arrive among typed keys; none
// of their bytes is typed.
TEST_F(ConsoleTest, LateRepliesNeverBecomeTypedCharacters) {
    keyboard::ExpectReplies(true);
    keyboard::AwaitReplies(100);  // the script is empty: the wait runs out
    EXPECT_FALSE(keyboard::LastReplies().fenced);
    EXPECT_FALSE(keyboard::LastReplies().position);
    Type("1\x1b[5;9R2" + kFence + "3\x1b]11;rgb:0/0/0\a4\r");
    EXPECT_EQ(lineinput::ReadLine(), "1234");
}

// Once the position came, the same shape is Ctrl+F3 again.
TEST_F(ConsoleTest, PositionShapeIsAKeyOnceThePositionCame) {
    Type("\x1b[3;4R");
    keyboard::ExpectReplies(true);
    keyboard::AwaitReplies(100);
    ASSERT_TRUE(keyboard::LastReplies().position);
    EXPECT_EQ(*keyboard::LastReplies().position, std::make_pair(3, 4));
    Type("\x1b[1;5R");
    EXPECT_EQ(keyboard::GetKey(), 0);
    EXPECT_EQ(keyboard::GetKey(), 96);
}

void FollowTo60Columns() { window::Follow({60, 25}, true); }

// After a resize the line is drawn again from a fresh row, after its
// prompt, and the cursor goes back to the edit position.
TEST_F(ConsoleTest, ResizeRedrawsTheLineFromAFreshRow) {
    keyboard::Start(Script, FollowTo60Columns);
    console::WriteText("b (>0):", 0);
    Type(std::string("12345\x1b[D\x1b[D") + kResize + "\x1b[1;11R" + kFence + "9\r");
    EXPECT_EQ(lineinput::ReadLine(), "12395");
    EXPECT_EQ(console::ScreenSize().columns, 60);
    EXPECT_EQ(Flushed(), "\x1b[37mb (>0):12345\b\b\x1b[6n\x1b[c\r\n\x1b[Jb (>0):12345\b\b9\r\n");
}

// Enter from inside a line that goes on to later rows ends below all of it.
TEST_F(ConsoleTest, EnterOnALongLineEndsBelowIt) {
    console::WriteText("b (>0):", 0);
    Type(std::string(150, '1') + "\x1b[H\r");
    EXPECT_EQ(lineinput::ReadLine(), std::string(150, '1'));
    EXPECT_EQ(console::CursorRow(), 3);
    EXPECT_EQ(console::CursorColumn(), 1);
}

// On a line within one row Enter sends what it always sent.
TEST_F(ConsoleTest, EnterInsideAShortLineSendsOnlyTheLineEnd) {
    Type("123\x1b[D\x1b[D\r");
    EXPECT_EQ(lineinput::ReadLine(), "123");
    EXPECT_EQ(Flushed(), "\x1b[37m123\b\b\r\n");
}

// Files and pipes get LF line ends and no padding after the continue prompt.
TEST_F(ConsoleTest, TextOutputForFilesAndPipes) {
    console::Start({80, 25}, console::Output::Text, Capture);
    console::WriteText("\r\n", 0);
    console::WriteText(toolkit::Centre("Folytassuk? (.../Esc)", 80), 0);
    console::EndLine();
    console::Close();
    // Built by appending: GCC 12's -Wrestrict misjudges "..." + a temporary
    // under Debian's hardening flags.
    EXPECT_EQ(sent, std::string("\n").append(29, ' ').append("Folytassuk? (.../Esc)\n\n"));
}

}  // namespace
