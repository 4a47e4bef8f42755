// Windows-1250 to Unicode and to the terminal's encoding, both ways.
#include "tavelmirdon/screen/code_page.h"

#include <array>
#include <iconv.h>

namespace codepage {
namespace {

// Upper half of Windows-1250; 0 marks the five bytes it leaves undefined.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// Control bytes drawn as the classic console draws them.
constexpr std::array<char16_t, 32> kControlGlyphs = {
    0x2400, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
// DEL has no glyph in kControlGlyphs, so it is drawn separately as this.
constexpr char16_t kDeleteGlyph = 0x2302;     // ⌂
// This is shown for each upper-half byte whose table entry is 0.
constexpr char16_t kUndefinedGlyph = 0x00BF;  // ¿

// All conversion state: the encoded form of every byte, both directions.
struct Tables {
    // This starts as UTF-8, with every output entry empty until one of the Build functions fills
    // the table.
    bool utf8 = true;
    std::array<std::string, 256> output;
    // Read only for a single-byte codeset; -1 means the input byte has no Windows-1250 byte.
    std::array<std::int16_t, 256> input{};
};
Tables tables;

// Fills the output table in UTF-8; input then goes through a UTF-8 decoder.
void BuildUtf8Tables() {
    // `input` is left as it is, because InputByte never reads it while `utf8` is set.
    tables.utf8 = true;
    for (int b = 0; b < 256; ++b) {
        tables.output[b].clear();
        AppendUtf8(tables.output[b], GlyphOf(static_cast<std::uint8_t>(b)));
    }
}

// Converts one UTF-8 character into `codeset` with iconv; empty on failure.
std::string ConvertOne(iconv_t cd, const std::string& from) {
    char out[16];
    char* in = const_cast<char*>(from.data());
    std::size_t inLeft = from.size();
    char* outPtr = out;
    std::size_t outLeft = sizeof out;
    // Resets iconv's shift state, so that a failed conversion cannot affect the next character.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return {};
    return std::string(out, outPtr);
}

// Builds both tables through iconv; false when iconv does not know `codeset`.
bool BuildIconvTables(const std::string& codeset) {
    iconv_t toTerminal = iconv_open(codeset.c_str(), "UTF-8");
    // iconv_open reports failure as (iconv_t)-1, not as null.
    if (toTerminal == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_t fromTerminal = iconv_open("UTF-8", codeset.c_str());
    if (fromTerminal == reinterpret_cast<iconv_t>(-1)) {
        iconv_close(toTerminal);
        return false;
    }
    tables.utf8 = false;
    for (int b = 0; b < 256; ++b) {
        std::string glyph;
        AppendUtf8(glyph, GlyphOf(static_cast<std::uint8_t>(b)));
        std::string shown = ConvertOne(toTerminal, glyph);
        // A glyph the codeset cannot show, or one that becomes a single control byte the terminal
        // would act on, is shown as "?".
        tables.output[b] = shown.empty() || (shown.size() == 1 && static_cast<unsigned char>(shown[0]) < 32)
                               ? std::string("?")
                               : shown;
        // Input works the other way round: the terminal's byte goes to UTF-8, is decoded, and then
        // goes to its Windows-1250 byte through ByteOf.
        std::string typed = ConvertOne(fromTerminal, std::string(1, static_cast<char>(b)));
        char32_t character = 0;
        bool decoded = !typed.empty() && DecodeUtf8(typed, character) > 0;
        // Input bytes below 32 and characters outside Windows-1250 are stored as -1.
        tables.input[b] = static_cast<std::int16_t>(decoded && b >= 32 ? ByteOf(character) : -1);
    }
    iconv_close(toTerminal);
    iconv_close(fromTerminal);
    return true;
}

}  // namespace

char32_t GlyphOf(std::uint8_t byte) {
    // Bytes 0-31 become visible symbols through kControlGlyphs, printable ASCII stays as it is,
    // and the upper half goes through kUpperHalf; for example, 0x81 is 0 there and so becomes ¿.
    if (byte < 32) return kControlGlyphs[byte];
    if (byte == 127) return kDeleteGlyph;
    if (byte < 128) return byte;
    char16_t upper = kUpperHalf[byte - 128];
    return upper ? upper : kUndefinedGlyph;
}

int ByteOf(char32_t character) {
    if (character >= 32 && character < 127) return static_cast<int>(character);
    // The undefined upper-half entries hold 0, so without this check character 0 would match the
    // first of them and return 0x81.
    if (character == 0) return -1;
    // This is a linear search of the upper half only, so the control glyphs map back to -1; for
    // example, U+00E9 is found at index 0x69 and gives 0xE9.
    for (int i = 0; i < 128; ++i)
        if (kUpperHalf[i] == character) return 128 + i;
    return -1;
}

// The encoding depends on the range. For example, U+0151 (0x151) gives 0xC0|5 = 0xC5, then
// 0x80|0x11 = 0x91.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int DecodeUtf8(std::string_view bytes, char32_t& character) {
    if (bytes.empty()) return 0;
    auto lead = static_cast<unsigned char>(bytes[0]);
    int length;
    char32_t value;
    char32_t smallest;
    if (lead < 0x80) {
        character = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        // A character cut short by the end of the buffer gives 0, so the key decoder can wait for
        // more bytes; bytes past the end are never checked.
        if (i >= static_cast<int>(bytes.size())) return 0;
        auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) return -1;
        value = (value << 6) | (next & 0x3F);
    }
    // This rejects overlong forms (such as C2 80 is fine but E0 80 80 is not), values above
    // U+10FFFF and surrogates. For example, E2 82 AC decodes to U+20AC with length 3.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
    character = value;
    return length;
}

void UseCodeset(std::string_view codeset) {
    std::string name(codeset);
    // The names are compared exactly as written, so any other spelling goes through iconv instead.
    bool plainUtf8 = name == "UTF-8" || name == "utf-8" || name == "UTF8" || name == "utf8";
    // The C locale names ASCII; a terminal there is taken to be UTF-8.
    bool plainC = name.empty() || name == "ANSI_X3.4-1968" || name == "ASCII" || name == "US-ASCII";
    // A codeset that iconv cannot open also falls back to UTF-8 output.
    if (plainUtf8 || plainC || !BuildIconvTables(name)) BuildUtf8Tables();
}

bool TerminalIsUtf8() { return tables.utf8; }

std::string_view TerminalBytes(std::uint8_t byte) {
    // Each built entry holds at least one byte, so an empty entry means no table has been built
    // yet, and the UTF-8 tables are built here on first use.
    if (tables.output[byte].empty()) BuildUtf8Tables();
    return tables.output[byte];
}

// While the terminal is UTF-8 this is always -1, because the key decoder then decodes UTF-8 itself
// and does not call this.
int InputByte(std::uint8_t byte) { return tables.utf8 ? -1 : tables.input[byte]; }

}  // namespace codepage
