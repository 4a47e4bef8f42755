// Windows-1250, the program's code page, and the terminal's encoding.
//
// The program's texts are Windows-1250 bytes. At the edge each byte becomes
// its character in the terminal's encoding (the locale's codeset, UTF-8 for
// the plain C locale), and typed characters become Windows-1250 bytes again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace codepage {

// The Unicode character a console shows for a byte: its Windows-1250
// character, a visible glyph for control bytes and undefined bytes.
char32_t GlyphOf(std::uint8_t byte);

// The Windows-1250 byte of a character, or -1 when it has none.
int ByteOf(char32_t character);

// Appends a character in UTF-8.
void AppendUtf8(std::string& out, char32_t character);

// Decodes the UTF-8 character at the start of `bytes`: its length, 0 when
// the bytes end inside it, -1 when the first byte starts no valid character.
int DecodeUtf8(std::string_view bytes, char32_t& character);

// Picks the terminal's encoding: "UTF-8", a single-byte codeset that iconv
// knows, or anything else (shown as UTF-8).
void UseCodeset(std::string_view codeset);

// True when the terminal's encoding is UTF-8.
bool TerminalIsUtf8();

// The terminal's bytes for one Windows-1250 byte (after UseCodeset).
std::string_view TerminalBytes(std::uint8_t byte);

// For a single-byte terminal encoding: the Windows-1250 byte of one input
// byte, or -1.
int InputByte(std::uint8_t byte);

}  // namespace codepage
