// Windows-1250 at the terminal's edge.
#include <gtest/gtest.h>

#include <iconv.h>
#include <string>

#include "tavelmirdon/screen/code_page.h"

namespace {

// The system's own converter as the reference for every defined byte.
TEST(CodePage, AgreesWithIconvOnEveryDefinedByte) {
    // iconv_open gives (iconv_t)-1 when the system lacks either encoding, and the assertion stops
    // the test there.
    iconv_t cd = iconv_open("UTF-32LE", "CP1250");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // The loop covers bytes 0x20 to 0xFF and leaves out DEL, which the control-byte test covers.
    for (int b = 0x20; b < 0x100; ++b) {
        if (b == 0x7F) continue;
        char in = static_cast<char>(b);
        char out[4] = {};
        char* inPtr = &in;
        char* outPtr = out;
        std::size_t inLeft = 1, outLeft = 4;
        // Calling iconv with null arguments resets the converter's state, so one byte's failure
        // cannot affect the next byte.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // iconv returns (size_t)-1 for a byte it cannot convert. For such a byte, GlyphOf must
        // give U+00BF instead.
        bool defined = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
        if (!defined) {
            EXPECT_EQ(codepage::GlyphOf(static_cast<std::uint8_t>(b)), U'\u00BF') << b;
            continue;
        }
        // The code point is assembled from the little-endian output, and only the low three bytes
        // can be set for any Unicode value. For example, 0xE1 yields E1 00 00 00, which is U+00E1.
        char32_t expected = static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8 |
                            static_cast<unsigned char>(out[2]) << 16;
        EXPECT_EQ(codepage::GlyphOf(static_cast<std::uint8_t>(b)), expected) << b;
        // Checking ByteOf makes every converted byte round-trip through its code point.
        EXPECT_EQ(codepage::ByteOf(expected), b) << b;
    }
    iconv_close(cd);
}

// No sampled byte, including Esc and DEL, may reach the terminal as a byte below 0x20. Esc is
// shown as a left arrow instead.
TEST(CodePage, ControlBytesAreVisibleGlyphs) {
    codepage::UseCodeset("UTF-8");
    for (int b : {0, 1, 9, 0x1A, 0x1B, 0x7F, 0x81, 0x98}) {
        std::string_view shown = codepage::TerminalBytes(static_cast<std::uint8_t>(b));
        ASSERT_FALSE(shown.empty());
        for (char ch : shown) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << b;
    }
    EXPECT_EQ(codepage::TerminalBytes(0x1B), "\xE2\x86\x90");  // ←
}

// The ASCII codeset and unknown names both fall back to UTF-8. ISO-8859-2 gets single bytes, with
// '?' for characters it lacks, and InputByte maps a typed Latin-2 byte back to Windows-1250. The
// test ends on UTF-8 again for whatever runs next.
TEST(CodePage, TerminalEncodings) {
    codepage::UseCodeset("UTF-8");
    EXPECT_EQ(codepage::TerminalBytes(0xE1), "\xC3\xA1");  // á
    codepage::UseCodeset("ANSI_X3.4-1968");  // the C locale: shown as UTF-8
    EXPECT_TRUE(codepage::TerminalIsUtf8());
    EXPECT_EQ(codepage::TerminalBytes(0xF5), "\xC5\x91");  // ő
    codepage::UseCodeset("ISO-8859-2");
    EXPECT_FALSE(codepage::TerminalIsUtf8());
    EXPECT_EQ(codepage::TerminalBytes(0xF5), "\xF5");
    EXPECT_EQ(codepage::TerminalBytes(0x80), "?");  // no euro sign there
    EXPECT_EQ(codepage::InputByte(0xB1), 0xB9);     // ą
    codepage::UseCodeset("NO-SUCH-CODESET");
    EXPECT_TRUE(codepage::TerminalIsUtf8());
    codepage::UseCodeset("UTF-8");
}

// The result is the count of bytes used. It is 0 for a sequence cut short, and -1 for an overlong
// form, a surrogate or a stray continuation byte.
TEST(CodePage, Utf8Decoding) {
    char32_t c = 0;
    EXPECT_EQ(codepage::DecodeUtf8("\xC3\xA9", c), 2);
    EXPECT_EQ(c, U'\u00E9');
    EXPECT_EQ(codepage::DecodeUtf8("\xC3", c), 0);
    EXPECT_EQ(codepage::DecodeUtf8("\xC0\x80", c), -1);      // overlong
    EXPECT_EQ(codepage::DecodeUtf8("\xED\xA0\x80", c), -1);  // surrogate
    EXPECT_EQ(codepage::DecodeUtf8("\x80", c), -1);
}

}  // namespace
