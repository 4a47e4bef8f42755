// Key decoding: what real terminals send, to console keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavelmirdon/screen/code_page.h"
#include "tavelmirdon/screen/key_decoder.h"

namespace {

using keys::Kind;

// What one stream of bytes decodes to, as "c65" (character 65) and "x72"
// (extended code 72), with ignored keys left out; the stream is complete.
std::string Keys(std::string_view bytes) {
    // Decode is called with the stream marked complete, so nothing can stay pending. Each decoded
    // key drops its bytes from the front. Keys of other kinds, such as Ignored, add nothing to the
    // output. The leading space of the first entry is cut off at the end.
    std::string out;
    while (!bytes.empty()) {
        keys::Decoded key = keys::Decode(bytes, true);
        // A zero length would leave the bytes unchanged, so every decode must consume at least one
        // byte for the loop to advance.
        EXPECT_GT(key.length, 0u);
        if (key.kind == Kind::Character) out += " c" + std::to_string(key.code);
        if (key.kind == Kind::Extended) out += " x" + std::to_string(key.code);
        bytes.remove_prefix(key.length);
    }
    return out.empty() ? out : out.substr(1);
}

class KeyDecoderTest : public ::testing::Test {
protected:
    // The codeset is global state, and SingleByteTerminalEncoding changes it, so each test sets
    // UTF-8 again first.
    void SetUp() override { codepage::UseCodeset("UTF-8"); }
};

struct Case {
    const char* what;
    std::string bytes;
    std::string keys;
};

TEST_F(KeyDecoderTest, SequencesFromRealTerminals) {
    // The tail cases show how bytes are split. In "\x1b[1\x01b", the broken sequence is dropped
    // and the stray control byte and the b remain as keys c1 and c98. In "\x1bxy", Alt with x is
    // dropped whole and only y is left.
    const std::vector<Case> cases = {
        {"arrows, normal mode", "\x1b[A\x1b[B\x1b[C\x1b[D", "x72 x80 x77 x75"},
        {"arrows, application mode", "\x1bOA\x1bOB\x1bOC\x1bOD", "x72 x80 x77 x75"},
        {"Home and End, xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", "x71 x79 x71 x79"},
        {"Home and End, Linux console, tmux, screen", "\x1b[1~\x1b[4~", "x71 x79"},
        {"Home and End, rxvt", "\x1b[7~\x1b[8~", "x71 x79"},
        {"Insert, Delete, Page Up, Page Down", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "x82 x83 x73 x81"},
        {"F1-F4, xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", "x59 x60 x61 x62"},
        {"F1-F5, VT220", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", "x59 x60 x61 x62 x63"},
        {"F1-F5, Linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "x59 x60 x61 x62 x63"},
        {"F6-F12", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~", "x64 x65 x66 x67 x68 x133 x134"},
        {"keypad application forms", "\x1bOM\x1bOo\x1bOj\x1bOk\x1bOm\x1bOn\x1bOp\x1bOy", "c13 x53 c42 c43 c45 c46 c48 c57"},
        {"modified keys give other codes", "\x1b[1;5A\x1b[1;5D\x1b[1;3B\x1b[15;2~\x1b[1;2P\x1b[24;5~", "x141 x115 x160 x88 x84 x138"},
        {"Shift with an arrow is the arrow", "\x1b[1;2A", "x72"},
        {"unknown and private sequences vanish whole", "\x1b[99~\x1b[?1;2c\x1b[<0;3;4M\x1b[200~x", "c120"},
        {"Alt with a letter vanishes", "\x1bxy", "c121"},
        {"Esc before Esc", "\x1b\x1b[A", "c27 x72"},
        {"lone Esc at the end", "a\x1b", "c97 c27"},
        {"DEL is Backspace, LF and CR LF are Enter", "\x7f\n\r\n\r", "c8 c13 c13 c13"},
        {"control keys pass through", "\x03\x13\x19\x1a\t", "c3 c19 c25 c26 c9"},
        {"Hungarian letters become Windows-1250", "\xC3\xA1\xC3\xA9\xC5\x91\xC5\xB1\xE2\x82\xAC", "c225 c233 c245 c251 c128"},
        {"characters outside Windows-1250 vanish", "\xE2\x98\x83\xF0\x9F\x98\x80z", "c122"},
        {"invalid UTF-8 vanishes byte by byte", "\xC3(\xFF\x80q", "c40 c113"},
        {"NUL is Ctrl-@, a key without a character", std::string("\0", 1), "x3"},
        {"a stray byte breaks a sequence off", "\x1b[1\x01" "b", "c1 c98"},
        {"a Linux console F-key broken off keeps the next sequence", "\x1b[[\x1b[A", "x72"},
    };
    for (const Case& c : cases) EXPECT_EQ(Keys(c.bytes), c.keys) << c.what;
}

TEST_F(KeyDecoderTest, PartialSequencesWaitUntilComplete) {
    // With the second argument false, more bytes may still come, so an unfinished prefix gives
    // Pending with length 0 and the caller keeps its bytes.
    for (std::string_view partial : {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\x1b[[", "\xC3", "\xE2\x82"}) {
        keys::Decoded key = keys::Decode(partial, false);
        EXPECT_EQ(key.kind, Kind::Pending) << partial.size();
        EXPECT_EQ(key.length, 0u);
    }
}

TEST_F(KeyDecoderTest, PartialSequenceTakenWholeWhenNoMoreCome) {
    // When no more bytes come, a lone Esc byte is the Esc key. Longer unfinished prefixes are
    // dropped whole, as Ignored with their full length.
    EXPECT_EQ(keys::Decode("\x1b", true).kind, Kind::Character);
    for (std::string_view partial : {"\x1b[", "\x1b[1;5", "\xE2\x82"}) {
        keys::Decoded key = keys::Decode(partial, true);
        EXPECT_EQ(key.kind, Kind::Ignored);
        EXPECT_EQ(key.length, partial.size());
    }
}

TEST_F(KeyDecoderTest, OverlongSequenceIsConsumedNotLeaked) {
    // 202 bytes with no final byte: the decoder does not wait forever. It gives Ignored even
    // though more may come, and consumes more than 60 bytes at once.
    std::string garbage = "\x1b[" + std::string(200, '1');
    keys::Decoded key = keys::Decode(garbage, false);
    EXPECT_EQ(key.kind, Kind::Ignored);
    EXPECT_GT(key.length, 60u);
}

// length is the number of bytes consumed. Most inputs end with an extra "5", so an exact length
// shows that the decoder stops at the reply's end. For example, "\x1b[12;40R5" consumes 8 bytes
// and leaves the 5.
struct ReplyCase {
    const char* what;
    std::string bytes;
    bool positionAwaited;
    Kind kind;
    std::size_t length;
    std::string text;  // StringReply
    int row = 0, column = 0;  // Position
};

// Terminal replies share the input with the keys: each is consumed whole
// as what it is, and none of its bytes is ever a key.
TEST_F(KeyDecoderTest, RepliesAreTakenWholeAndNeverAsKeys) {
    // ESC followed by a backslash, the string terminator that can replace BEL.
    const std::string st = "\x1b\\";
    // The broken-off strings stop just before the interrupting byte. "\x1b]11;rgb:ff" is 11 bytes,
    // so the typed CR stays in the input as a key. The overlong string is cut after 64 of its 102
    // bytes.
    const std::vector<ReplyCase> cases = {
        {"colour reply ended by BEL", "\x1b]11;rgb:ffff/ffff/ffff\a5", false, Kind::StringReply, 24, "11;rgb:ffff/ffff/ffff"},
        {"colour reply ended by ESC \\", "\x1b]11;rgb:0/0/0" + st + "5", false, Kind::StringReply, 16, "11;rgb:0/0/0"},
        {"device attributes", "\x1b[?62;1;4c5", false, Kind::Attributes, 10, ""},
        {"position while awaited", "\x1b[12;40R5", true, Kind::Position, 8, "", 12, 40},
        {"position without a column is no position", "\x1b[12R", true, Kind::Ignored, 5, ""},
        {"string broken off by a typed Enter", "\x1b]11;rgb:ff\r", false, Kind::Ignored, 11, ""},
        {"string broken off by the next sequence", "\x1b]11;\x1b[A", false, Kind::Ignored, 5, ""},
        {"overlong string", "\x1b]" + std::string(100, 'x'), false, Kind::Ignored, 64, ""},
    };
    for (const ReplyCase& c : cases) {
        // The third argument tells the decoder that a cursor position reply is expected.
        keys::Decoded key = keys::Decode(c.bytes, false, c.positionAwaited);
        EXPECT_EQ(key.kind, c.kind) << c.what;
        EXPECT_EQ(key.length, c.length) << c.what;
        // text is compared as a std::string; it carries the body between the opening ESC ] and the
        // terminator.
        EXPECT_EQ(std::string(key.text), c.text) << c.what;
        EXPECT_EQ(key.row, c.row) << c.what;
        EXPECT_EQ(key.column, c.column) << c.what;
    }
}

// The same bytes as a position reply are Ctrl+F3 when none is awaited.
TEST_F(KeyDecoderTest, PositionShapeIsAKeyWhenNoneIsAwaited) {
    // Keys decodes with no position awaited, so the same shape is the extended code 96. Awaited,
    // it gives row 1 and column 5.
    EXPECT_EQ(Keys("\x1b[1;5R"), "x96");
    keys::Decoded key = keys::Decode("\x1b[1;5R", true, true);
    EXPECT_EQ(key.kind, Kind::Position);
    EXPECT_EQ(key.row, 1);
    EXPECT_EQ(key.column, 5);
}

TEST_F(KeyDecoderTest, UnendedStringWaitsThenIsDropped) {
    // A trailing Esc inside the string may be the start of the ESC-backslash terminator, so that
    // input still waits too.
    for (std::string_view partial : {"\x1b]", "\x1b]11;rgb:ff", "\x1b]11;rgb:ff\x1b"}) {
        EXPECT_EQ(keys::Decode(partial, false).kind, Kind::Pending) << partial.size();
        keys::Decoded key = keys::Decode(partial, true);
        EXPECT_EQ(key.kind, Kind::Ignored) << partial.size();
        EXPECT_EQ(key.length, partial.size());
    }
}

TEST_F(KeyDecoderTest, SingleByteTerminalEncoding) {
    // Single-byte input is mapped to the Windows-1250 code of the same letter, one byte a key.
    codepage::UseCodeset("ISO-8859-2");
    // ISO-8859-2 0xF5 is ő, Windows-1250 0xF5 too; 0xB1 is ą, 0xB9 in Windows-1250.
    EXPECT_EQ(Keys("\xF5\xB1" "a"), "c245 c185 c97");
}

}  // namespace
