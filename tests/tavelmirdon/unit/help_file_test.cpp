// The help line reader: line ends, long lines, Ctrl-Z and read failures.
#include "tavelmirdon/help/help_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A byte source over a string, handing out at most `Chunk` bytes a read and
// failing with `FailError` once `FailAt` bytes have been read.
std::string Data;
// Count of bytes already handed out; each read copies from Data at this offset, and Start sets it
// back to zero.
std::size_t Taken = 0;
int Chunk = 4096;
// The default npos means the source never fails, because Taken can never reach it.
std::size_t FailAt = std::string::npos;
int FailError = 0;
// Counts every call, failing ones included, so tests can prove that no read happens before a line
// is asked for, or after the text has ended.
int Reads = 0;

// The count is the smallest of the bytes left, the caller's capacity, Chunk and the bytes left
// before FailAt, so it is 0 once Data is used up. For example, with "abcdef\n", Chunk 1, FailAt 3
// and FailError 5, the calls give 1, 1, 1, then -5.
int ReadData(unsigned char* buffer, int capacity) {
    ++Reads;
    // Once FailAt bytes are out, every later call fails again with the negated error, so a reader
    // that tried again would still see the failure.
    if (Taken >= FailAt) return -FailError;
    std::size_t count = std::min({Data.size() - Taken, static_cast<std::size_t>(capacity),
                                  static_cast<std::size_t>(Chunk), FailAt - Taken});
    std::memcpy(buffer, Data.data() + Taken, count);
    Taken += count;
    return static_cast<int>(count);
}

// The source is reset before helpfile::Begin is given ReadData, and Reads is zeroed, so
// ReadsNothingBeforeAsked can check that Begin itself reads nothing.
void Start(std::string data, int chunk, std::size_t failAt = std::string::npos, int error = 0) {
    Data = std::move(data);
    Taken = 0;
    Chunk = chunk;
    FailAt = failAt;
    FailError = error;
    Reads = 0;
    helpfile::Begin(ReadData);
}

// Every line the pager would read: lines while the text has not ended.
std::vector<std::string> AllLines() {
    std::vector<std::string> lines;
    while (!helpfile::TextEnded() && lines.size() < 1000) lines.push_back(helpfile::ReadLine());
    return lines;
}

// One input file and the exact lines the reader must return for it, in order.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

std::string Repeat(char ch, std::size_t count) {
    return std::string(count, ch);
}

// The long cases fix the limit: a line keeps at most 255 characters, and the rest of it is skipped
// up to its line end, which may be CR LF or a lone CR. A Ctrl-Z met while skipping still ends the
// text.
const std::vector<Case> kCases = {
    {"empty file", "", {}},
    {"Ctrl-Z first", "\x1A" "after\n", {}},
    {"one line with line feed", "alpha\n", {"alpha"}},
    {"last line without line end", "alpha\nbeta", {"alpha", "beta"}},
    {"carriage return and line feed", "alpha\r\nbeta\r\n", {"alpha", "beta"}},
    {"lone carriage return", "alpha\rbeta\r", {"alpha", "beta"}},
    {"two carriage returns make an empty line", "a\r\rb", {"a", "", "b"}},
    {"line feed then carriage return", "a\n\rb", {"a", "", "b"}},
    {"empty lines kept", "\n\na\n\n", {"", "", "a", ""}},
    {"line end alone", "\n", {""}},
    {"Ctrl-Z inside a line ends the text", "ab\x1A" "cd\nef\n", {"ab"}},
    {"Ctrl-Z after a line end", "ab\n\x1A" "cd\n", {"ab"}},
    {"Ctrl-Z right after a carriage return", "ab\r\x1A\n", {"ab"}},
    {"control bytes are text", std::string("a\tb\x1B[2J\0c\x07\x08", 11) + "\n",
     {std::string("a\tb\x1B[2J\0c\x07\x08", 11)}},
    {"high bytes are text", "\xE1rv\xED\xFBr\n", {"\xE1rv\xED\xFBr"}},
    {"255 characters kept whole", Repeat('x', 255) + "\nnext", {Repeat('x', 255), "next"}},
    {"256 characters cut to 255", Repeat('x', 256) + "\nnext", {Repeat('x', 255), "next"}},
    {"300 characters cut, rest skipped", Repeat('a', 255) + Repeat('b', 45) + "\r\nnext",
     {Repeat('a', 255), "next"}},
    {"cut line ending with a lone carriage return", Repeat('a', 300) + "\rnext",
     {Repeat('a', 255), "next"}},
    {"Ctrl-Z in the skipped part ends the text", Repeat('a', 260) + "\x1A" "b\nnext",
     {Repeat('a', 255)}},
    {"long line without line end", Repeat('z', 5000), {Repeat('z', 255)}},
};

// The parameter is the Chunk size for ReadData.
class LineReaderTest : public ::testing::TestWithParam<int> {};

// Every case read in one large chunk and in single bytes, so a carriage
// return and its line feed may come in separate reads.
TEST_P(LineReaderTest, SplitsLinesAsTheFormatSays) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // failAt keeps its npos default here, so no read fails.
        Start(c.bytes, GetParam());
        EXPECT_EQ(AllLines(), c.lines);
        EXPECT_EQ(helpfile::ErrorNumber(), 0);
        EXPECT_TRUE(helpfile::TextEnded());
        // A ReadLine after the end gives an empty line.
        EXPECT_EQ(helpfile::ReadLine(), "");
    }
}

// 4096 takes most cases in one read. Sizes 1, 2 and 3 split CR LF pairs, Ctrl-Z bytes and the
// 255-character limit across reads at different offsets.
INSTANTIATE_TEST_SUITE_P(Chunks, LineReaderTest, ::testing::Values(4096, 1, 2, 3));

TEST(LineReader, ReadsNothingBeforeAsked) {
    Start("abc\n", 4096);
    EXPECT_EQ(Reads, 0);
}

TEST(LineReader, StopsReadingAtEndOfFile) {
    Start("abc\n", 4096);
    AllLines();
    // Snapshot of the calls made so far, so any read caused by TextEnded or the final ReadLine
    // would show up.
    int reads = Reads;
    EXPECT_TRUE(helpfile::TextEnded());
    EXPECT_EQ(helpfile::ReadLine(), "");
    EXPECT_EQ(Reads, reads);
}

// linesBefore holds only lines the reader finished before the read that fails.
struct FailureCase {
    const char* name;
    std::string bytes;
    std::size_t failAt;
    int chunk;
    std::vector<std::string> linesBefore;  // complete lines read before the failure
};

// A failed read ends the text at once and keeps the first error number;
// nothing is read after it.
TEST(LineReader, FailedReadEndsTheTextWithItsErrorNumber) {
    // Two cases differ only in what is already known at the failure. With "abc\ndef\n", Chunk 1
    // and FailAt 4, the line feed arrives, so "abc" is complete. With "abc\r\ndef", the fourth
    // byte is the CR, and the read for the byte after it fails, so "abc" is never returned.
    const std::vector<FailureCase> cases = {
        {"first read", "abc\n", 0, 4096, {}},
        {"inside a line", "abcdef\nxyz\n", 3, 1, {}},
        {"after a complete line", "abc\ndef\n", 4, 1, {"abc"}},
        {"looking for the line feed after a carriage return", "abc\r\ndef", 4, 1, {}},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.bytes, c.chunk, c.failAt, 5);
        std::vector<std::string> lines;
        // The loop also stops on an error, because TextEnded alone would hide whether the end came
        // from the data or from the failure.
        while (!helpfile::TextEnded() && helpfile::ErrorNumber() == 0) {
            std::string line = helpfile::ReadLine();
            // The line returned by the call that failed is not counted.
            if (helpfile::ErrorNumber() == 0) lines.push_back(line);
        }
        EXPECT_EQ(lines, c.linesBefore);
        EXPECT_EQ(helpfile::ErrorNumber(), 5);
        // After a failure, neither TextEnded nor ReadLine may call the source again, and the first
        // error number stays.
        int reads = Reads;
        EXPECT_TRUE(helpfile::TextEnded());
        helpfile::ReadLine();
        EXPECT_EQ(Reads, reads);
        EXPECT_EQ(helpfile::ErrorNumber(), 5);
    }
}

TEST(LineReader, BeginForgetsThePreviousText) {
    // FailAt 0 makes the very first read fail, so the second Start checks that Begin clears both
    // the error and the end of the text.
    Start("abc\n", 4096, 0, 5);
    EXPECT_TRUE(helpfile::TextEnded());
    Start("xyz", 4096);
    EXPECT_EQ(helpfile::ErrorNumber(), 0);
    EXPECT_EQ(AllLines(), std::vector<std::string>{"xyz"});
}

}  // namespace
