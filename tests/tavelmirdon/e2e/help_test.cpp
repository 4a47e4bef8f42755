// End-to-end tests of the help pager: pages and their waits, the help file's
// format on screen, where the file is found, the missing-file message and
// the fatal read failure.
#include <sys/stat.h>

#include <cctype>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program.h"

namespace {

namespace fs = std::filesystem;
using e2e::Options;
using e2e::Position;
using e2e::Terminal;

using e2e::kBlack;
using e2e::kHelpTitleRow;
using e2e::kMissingFile;
using e2e::kWhite;
using e2e::WithHelp;

// "line 01" ... : numbered lines that tell pages apart.
std::vector<std::string> NumberedLines(int first, int last) {
    std::vector<std::string> lines;
    for (int i = first; i <= last; ++i) lines.push_back((i < 10 ? "line 0" : "line ") + std::to_string(i));
    return lines;
}

std::string FileOf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A help page: the tagged title, `lines` from row 3, the cursor below them.
::testing::AssertionResult ShowsPage(Terminal& t, const std::vector<std::string>& lines) {
    auto page = [&] {
        if (t.Row(1) != kHelpTitleRow || !t.Row(2).empty()) return false;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (t.Row(3 + int(i)) != lines[i]) return false;
        int below = 3 + int(lines.size());
        return t.Row(below).empty() && t.Cursor() == Position{below, 1};
    };
    return t.WaitUntil(page, "the help page beginning with \"" + lines.front() + "\"");
}

// The parameter screen follows, and the program takes its first answer
// from new typing: had a wait been missing, a page-turning key sent before
// would stand in the answer; had one been too many, "5" would turn a page.
::testing::AssertionResult GoesOnWithNoKeyLeft(Terminal& t) {
    if (auto shown = t.WaitForRow(3, "b (>0):"); !shown) return shown;
    t.Send("5\r");
    if (auto next = t.WaitForRow(4, "c (>0):"); !next) return next;
    if (t.Row(3) != "b (>0):5") return ::testing::AssertionFailure() << "the first answer read\n" << t.Screen();
    return ::testing::AssertionSuccess();
}

// "$" and eight hexadecimal digits at `at`, then a line end (the terminal's
// own: carriage return and line feed).
bool LocationAt(std::string_view text, std::size_t at) {
    if (text.size() < at + 11 || text[at] != '$' || text.substr(at + 9, 2) != "\r\n") return false;
    for (std::size_t i = at + 1; i < at + 9; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i])) || std::islower(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// The whole of `text` is the runtime error report: its first line, one or
// more location lines, an empty line.
bool IsReport(std::string_view text) {
    const std::string_view first = "Runtime error 5 at ";
    if (!text.starts_with(first) || !LocationAt(text, first.size())) return false;
    std::size_t at = first.size() + 11;
    int locations = 0;
    for (; text.substr(at, 3) == "  $" && LocationAt(text, at + 2); at += 13) ++locations;
    return locations > 0 && text.substr(at) == "\r\n";
}

// The built program copied alone into `dir`, so nothing stands beside it.
fs::path CopyOfProgram(const fs::path& dir) {
    fs::path copy = dir / "tavelmirdon";
    fs::copy_file(TAVELMIRDON_BINARY, copy);
    fs::permissions(copy, fs::perms::owner_all);
    return copy;
}

TEST(HelpPager, FortyLinesMakePagesOfEighteenEighteenAndFourEachWithAWait) {
    Terminal t(WithHelp(FileOf(NumberedLines(1, 40))));
    ASSERT_TRUE(ShowsPage(t, NumberedLines(1, 18)));
    t.Send("1");
    ASSERT_TRUE(ShowsPage(t, NumberedLines(19, 36)));
    t.Send("2");
    ASSERT_TRUE(ShowsPage(t, NumberedLines(37, 40)));
    t.Send("3");
    EXPECT_TRUE(GoesOnWithNoKeyLeft(t));
}

TEST(HelpPager, EighteenLinesMakeOnePageWithOneWait) {
    Terminal t(WithHelp(FileOf(NumberedLines(1, 18))));
    ASSERT_TRUE(ShowsPage(t, NumberedLines(1, 18)));
    t.Send("1");
    EXPECT_TRUE(GoesOnWithNoKeyLeft(t));
}

TEST(HelpPager, ArrowKeyAtAWaitTurnsTwoPages) {
    Terminal t(WithHelp(FileOf(NumberedLines(1, 40))));
    ASSERT_TRUE(ShowsPage(t, NumberedLines(1, 18)));
    t.Send(e2e::keys::kUp);
    ASSERT_TRUE(ShowsPage(t, NumberedLines(37, 40)));
    t.Send("3");
    EXPECT_TRUE(GoesOnWithNoKeyLeft(t));
}

TEST(HelpPager, NoTextMeansNoWait) {
    for (const char* file : {"", "\x1A" "hidden\n"}) {
        SCOPED_TRACE(::testing::PrintToString(file));
        Terminal t(WithHelp(file));
        EXPECT_TRUE(GoesOnWithNoKeyLeft(t));
        EXPECT_EQ(t.Output().find("hidden"), std::string::npos);
        EXPECT_NE(t.Output().find("[tájékoztató]"), std::string::npos) << "the tagged title";
    }
}

// No help file in the current directory, beside the program or (on a
// machine where it is not installed) in the data directory; a directory
// by the file's name counts as no file.
TEST(HelpPager, MissingFileGivesTheBrightMessageAndWaitsForOneKey) {
    struct Case {
        const char* name;
        bool directory;
    };
    for (Case c : {Case{"no file", false}, Case{"a directory by that name", true}}) {
        SCOPED_TRACE(c.name);
        e2e::TempDir programDir;
        Options options;
        options.executable = CopyOfProgram(programDir.Path());
        options.helpFile = std::nullopt;
        if (c.directory) options.prepare = [](const fs::path& dir) { fs::create_directory(dir / "Tavelmirdon.hlp"); };
        Terminal t(options);
        ASSERT_TRUE(t.WaitUntil([&] { return t.Row(1) == kHelpTitleRow && t.Row(3) == kMissingFile; },
                                "the missing-file message"));
        EXPECT_TRUE(t.WaitForCursor(4, 1));
        for (int column = 3; column <= 33; ++column)
            EXPECT_EQ(t.Foreground(3, column), kWhite) << "column " << column;
        t.Send("1");
        EXPECT_TRUE(GoesOnWithNoKeyLeft(t));
        EXPECT_EQ(t.Background(3, 1), kBlack) << "light grey on black after the message";
    }
}

TEST(HelpPager, LongLineShowsItsFirst255CharactersAcrossRows) {
    Terminal t(WithHelp(std::string(255, 'a') + std::string(45, 'b') + "\nnext\n"));
    ASSERT_TRUE(t.WaitForRow(7, "next"));
    for (int row = 3; row <= 5; ++row) EXPECT_EQ(t.Row(row), std::string(80, 'a')) << "row " << row;
    EXPECT_EQ(t.Row(6), std::string(15, 'a'));
    EXPECT_EQ(t.Output().find('b'), std::string::npos) << "the cut part of the line";
    EXPECT_EQ(t.Cursor(), (Position{8, 1}));
}

TEST(HelpPager, LineEndsAndCtrlZ) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> page;
    };
    const std::vector<Case> cases = {
        {"lone carriage return", "first\rsecond\r\nthird", {"first", "second", "third"}},
        {"text after Ctrl-Z", "shown\n\x1A" "hidden\nhidden too\n", {"shown"}},
        {"Ctrl-Z inside a line", "shown\x1A" "hidden\n", {"shown"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t(WithHelp(c.file));
        ASSERT_TRUE(ShowsPage(t, c.page));
        t.Send("1");
        EXPECT_TRUE(GoesOnWithNoKeyLeft(t));
        EXPECT_EQ(t.Output().find("hidden"), std::string::npos);
    }
}

// Escape sequences in the text must not clear the screen or set the title:
// every control byte is a glyph, a bell does nothing.
TEST(HelpPager, ControlBytesInTheTextAreShownNotObeyed) {
    Terminal t(WithHelp("A\x1B[2JB\x07" "C\tD\n\x1B]0;title\x07" "E\n"));
    ASSERT_TRUE(ShowsPage(t, {"A←[2JBC○D", "←]0;titleE"}));
    EXPECT_EQ(t.Output().find("\x1B]0;"), std::string::npos) << "an OSC reached the terminal";
    EXPECT_EQ(t.Output().find("\t"), std::string::npos) << "a tab reached the terminal";
}

TEST(HelpPager, FileBesideTheProgramIsFoundFromAnotherDirectory) {
    e2e::TempDir programDir;
    Options options;
    options.executable = CopyOfProgram(programDir.Path());
    options.helpFile = std::nullopt;
    {
        std::ofstream file(programDir.Path() / "Tavelmirdon.hlp", std::ios::binary);
        file << "beside the program\n";
    }
    Terminal t(options);
    ASSERT_TRUE(ShowsPage(t, {"beside the program"}));
    t.Send("1");
    EXPECT_TRUE(GoesOnWithNoKeyLeft(t));
}

TEST(HelpPager, FileInTheCurrentDirectoryComesFirst) {
    e2e::TempDir programDir;
    Options options = WithHelp("in the current directory\n");
    options.executable = CopyOfProgram(programDir.Path());
    {
        std::ofstream file(programDir.Path() / "Tavelmirdon.hlp", std::ios::binary);
        file << "beside the program\n";
    }
    Terminal t(options);
    EXPECT_TRUE(ShowsPage(t, {"in the current directory"}));
}

// A help file that opens and then fails on its first read: the screen so
// far, the terminal given back, the report, and the error number (EIO).
TEST(HelpPager, ReadFailureEndsTheProgramWithARuntimeErrorReport) {
    Options options;
    options.helpFile = std::nullopt;
    options.prepare = [](const fs::path& dir) { fs::create_symlink("/proc/self/mem", dir / "Tavelmirdon.hlp"); };
    Terminal t(options);
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_TRUE(e2e::ExitedWith(t.Exit(), 5));
    EXPECT_TRUE(e2e::SameModes(t.ModesAtStart(), t.Modes()));
    EXPECT_EQ(t.PenForeground(), e2e::kDefaultColour);
    EXPECT_EQ(t.PenBackground(), e2e::kDefaultColour);

    const std::string& output = t.Output();
    std::size_t start = output.find("Runtime error 5 at $");
    ASSERT_NE(start, std::string::npos) << ::testing::PrintToString(output);
    EXPECT_TRUE(IsReport(output.substr(start))) << ::testing::PrintToString(output.substr(start));
    EXPECT_LT(output.find("[tájékoztató]"), start) << "the title came first";
    EXPECT_EQ(t.Row(1), kHelpTitleRow);
    EXPECT_EQ(t.Row(3).substr(0, 20), "Runtime error 5 at $");
}

}  // namespace
