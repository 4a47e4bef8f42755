// Key decoding through one table of sequences.
//
// The grammar accepted, byte by byte:
//   key      = ESC escape | CR LF | utf8-char | other-byte
//   escape   = "[" csi | "O" ss3 | "]" string
//            | ESC-free byte (Alt+key, ignored) | nothing (Esc)
//   csi      = "[" final                   (Linux console F1-F5: ESC [ [ A)
//            | params intermediates final  (params 0x30-0x3F, intermediates
//                                           0x20-0x2F, final 0x40-0x7E)
//   ss3      = final                       (0x40-0x7E)
//   string   = text* (BEL | ESC "\")       (text 0x20-0x7E and 0x80-0xFF)
// A CSI is looked up by its final byte, or for "~" by its first parameter;
// a second parameter is 1 + the modifier mask (1 Shift, 2 Alt, 4 Ctrl).
// Sequences not in the table, and those with private markers or
// intermediates, are consumed whole and ignored. DEL is Backspace (8), LF
// and CR LF are Enter (13), NUL is Ctrl-@, a key without a character. Text
// is UTF-8, or a single-byte codeset, and a character outside Windows-1250
// is ignored.
//
// Terminal replies come in the same stream and are never keys:
//   ESC ] string              an operating system command (the background
//                             colour), a StringReply; broken off, unended
//                             or too long, it is consumed and ignored
//   ESC [ ? params c          device attributes
//   ESC [ row ; column R      a cursor position, only while one is awaited:
//                             otherwise it is F3 with a modifier
#include "tavelmirdon/screen/key_decoder.h"

#include <array>
#include <string>

#include "tavelmirdon/screen/code_page.h"

namespace keys {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kBell = 0x07;
// A CSI or a string longer than this is garbage: its first this many bytes
// are consumed and ignored, however many more have arrived, so that the
// result does not depend on how the bytes were cut into reads.
constexpr std::size_t kLongestSequence = 64;

// The codes of one key plain and with Shift, Ctrl or Alt held.
struct Codes {
    std::uint8_t plain, shift, ctrl, alt;
};

struct Entry {
    std::string_view sequence;  // after ESC, modifiers removed
    Kind kind;
    Codes codes;
};

constexpr Codes Same(std::uint8_t code) { return {code, code, code, code}; }
constexpr Codes FKey(int n) {  // F1 to F10
    return {static_cast<std::uint8_t>(58 + n), static_cast<std::uint8_t>(83 + n),
            static_cast<std::uint8_t>(93 + n), static_cast<std::uint8_t>(103 + n)};
}

constexpr Codes kUpCodes{kUp, kUp, 141, 152};
constexpr Codes kDownCodes{kDown, kDown, 145, 160};
constexpr Codes kRightCodes{kRight, kRight, 116, 157};
constexpr Codes kLeftCodes{kLeft, kLeft, 115, 155};
constexpr Codes kHomeCodes{kHome, kHome, 119, 151};
constexpr Codes kEndCodes{kEnd, kEnd, 117, 159};
constexpr Codes kPageUpCodes{kPageUp, kPageUp, 132, 153};
constexpr Codes kPageDownCodes{kPageDown, kPageDown, 118, 161};
constexpr Codes kInsertCodes{kInsert, kInsert, 146, 162};
constexpr Codes kDeleteCodes{kDelete, kDelete, 147, 163};
constexpr Codes kF11Codes{kF11, 135, 137, 139};
constexpr Codes kF12Codes{kF12, 136, 138, 140};

constexpr Kind X = Kind::Extended;
constexpr Kind C = Kind::Character;

constexpr std::array kTable = {
    // Cursor keys: normal and application cursor mode.
    Entry{"[A", X, kUpCodes}, Entry{"[B", X, kDownCodes},
    Entry{"[C", X, kRightCodes}, Entry{"[D", X, kLeftCodes},
    Entry{"OA", X, kUpCodes}, Entry{"OB", X, kDownCodes},
    Entry{"OC", X, kRightCodes}, Entry{"OD", X, kLeftCodes},
    // Editing keys: xterm, VT220 (Linux console, screen, tmux), rxvt.
    Entry{"[H", X, kHomeCodes}, Entry{"OH", X, kHomeCodes},
    Entry{"[1~", X, kHomeCodes}, Entry{"[7~", X, kHomeCodes},
    Entry{"[F", X, kEndCodes}, Entry{"OF", X, kEndCodes},
    Entry{"[4~", X, kEndCodes}, Entry{"[8~", X, kEndCodes},
    Entry{"[2~", X, kInsertCodes}, Entry{"[3~", X, kDeleteCodes},
    Entry{"[5~", X, kPageUpCodes}, Entry{"[6~", X, kPageDownCodes},
    Entry{"[Z", X, Same(kShiftTab)},
    // Function keys: xterm SS3 and CSI forms, VT220, Linux console.
    Entry{"OP", X, FKey(1)}, Entry{"OQ", X, FKey(2)},
    Entry{"OR", X, FKey(3)}, Entry{"OS", X, FKey(4)},
    Entry{"[P", X, FKey(1)}, Entry{"[Q", X, FKey(2)},
    Entry{"[R", X, FKey(3)}, Entry{"[S", X, FKey(4)},
    Entry{"[11~", X, FKey(1)}, Entry{"[12~", X, FKey(2)},
    Entry{"[13~", X, FKey(3)}, Entry{"[14~", X, FKey(4)},
    Entry{"[15~", X, FKey(5)}, Entry{"[17~", X, FKey(6)},
    Entry{"[18~", X, FKey(7)}, Entry{"[19~", X, FKey(8)},
    Entry{"[20~", X, FKey(9)}, Entry{"[21~", X, FKey(10)},
    Entry{"[23~", X, kF11Codes}, Entry{"[24~", X, kF12Codes},
    Entry{"[[A", X, FKey(1)}, Entry{"[[B", X, FKey(2)},
    Entry{"[[C", X, FKey(3)}, Entry{"[[D", X, FKey(4)},
    Entry{"[[E", X, FKey(5)},
    // Numeric keypad in application mode.
    Entry{"OM", C, Same('\r')}, Entry{"Oo", X, Same(kKeypadSlash)},
    Entry{"Oj", C, Same('*')}, Entry{"Ok", C, Same('+')},
    Entry{"Ol", C, Same(',')}, Entry{"Om", C, Same('-')},
    Entry{"On", C, Same('.')}, Entry{"OX", C, Same('=')},
    Entry{"Op", C, Same('0')}, Entry{"Oq", C, Same('1')},
    Entry{"Or", C, Same('2')}, Entry{"Os", C, Same('3')},
    Entry{"Ot", C, Same('4')}, Entry{"Ou", C, Same('5')},
    Entry{"Ov", C, Same('6')}, Entry{"Ow", C, Same('7')},
    Entry{"Ox", C, Same('8')}, Entry{"Oy", C, Same('9')},
};

constexpr Decoded Ignore(std::size_t length) { return {Kind::Ignored, 0, length}; }
constexpr Decoded kPending{Kind::Pending, 0, 0};

// The table's key for a normalised sequence, with the modifier applied.
Decoded Lookup(std::string_view sequence, int modifier, std::size_t length) {
    for (const Entry& entry : kTable) {
        if (entry.sequence != sequence) continue;
        int mask = modifier - 1;
        std::uint8_t code = (mask & 2)   ? entry.codes.alt
                            : (mask & 4) ? entry.codes.ctrl
                            : (mask & 1) ? entry.codes.shift
                                         : entry.codes.plain;
        return {entry.kind, code, length};
    }
    return Ignore(length);
}

bool InRange(std::uint8_t byte, std::uint8_t low, std::uint8_t high) { return byte >= low && byte <= high; }

// Reads a decimal parameter; missing or absurd parameters give `fallback`.
int Parameter(std::string_view text, int fallback) {
    if (text.empty() || text.size() > 5) return fallback;
    int value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return fallback;
        value = value * 10 + (ch - '0');
    }
    return value;
}

// ESC [ row ; column R with both numbers present: a position reply.
Decoded PositionReply(std::string_view params, std::size_t length) {
    std::size_t semicolon = params.find(';');
    if (semicolon == std::string_view::npos) return Ignore(length);
    int row = Parameter(params.substr(0, semicolon), 0);
    int column = Parameter(params.substr(semicolon + 1), 0);
    if (row <= 0 || column <= 0) return Ignore(length);
    return {Kind::Position, 0, length, row, column};
}

// ESC [ ...: a control sequence, consumed whole whatever it means.
Decoded DecodeCsi(std::string_view bytes, bool complete, bool positionAwaited) {
    if (bytes.size() < 3) return complete ? Ignore(bytes.size()) : kPending;
    auto third = static_cast<std::uint8_t>(bytes[2]);
    if (third == '[') {  // Linux console function keys
        if (bytes.size() < 4) return complete ? Ignore(bytes.size()) : kPending;
        if (!InRange(static_cast<std::uint8_t>(bytes[3]), 0x40, 0x7E)) return Ignore(3);  // broken off
        return Lookup(bytes.substr(1, 3), 1, 4);
    }
    std::size_t end = 2;
    while (end < bytes.size() && InRange(static_cast<std::uint8_t>(bytes[end]), 0x30, 0x3F)) ++end;
    std::size_t paramsEnd = end;
    while (end < bytes.size() && InRange(static_cast<std::uint8_t>(bytes[end]), 0x20, 0x2F)) ++end;
    if (end > kLongestSequence) return Ignore(kLongestSequence);
    if (end == bytes.size()) return complete ? Ignore(end) : kPending;
    auto final = static_cast<std::uint8_t>(bytes[end]);
    if (!InRange(final, 0x40, 0x7E)) return Ignore(end);  // broken off by a stray byte
    std::size_t length = end + 1;
    std::string_view params = bytes.substr(2, paramsEnd - 2);
    if (paramsEnd == end && final == 'c' && params.starts_with('?')) return {Kind::Attributes, 0, length};
    if (paramsEnd != end || (!params.empty() && params[0] >= '<')) return Ignore(length);
    if (final == 'R' && positionAwaited) return PositionReply(params, length);

    std::size_t semicolon = params.find(';');
    std::string_view first = params.substr(0, semicolon);
    int modifier = semicolon == std::string_view::npos ? 1 : Parameter(params.substr(semicolon + 1), 1);
    std::string sequence = "[";
    if (final == '~') {
        sequence += std::to_string(Parameter(first, 0));
    }
    sequence += static_cast<char>(final);
    return Lookup(sequence, modifier, length);
}

// ESC ] ...: a command string ended by BEL or ESC \. Any other control
// byte breaks it off and starts the next key.
Decoded DecodeString(std::string_view bytes, bool complete) {
    std::size_t end = 2;
    for (; end < bytes.size() && end < kLongestSequence; ++end) {
        auto byte = static_cast<std::uint8_t>(bytes[end]);
        if (byte == kBell) return {Kind::StringReply, 0, end + 1, 0, 0, bytes.substr(2, end - 2)};
        if (byte == kEsc) {
            if (end + 1 == bytes.size()) return complete ? Ignore(bytes.size()) : kPending;
            if (bytes[end + 1] == '\\') return {Kind::StringReply, 0, end + 2, 0, 0, bytes.substr(2, end - 2)};
            return Ignore(end);
        }
        if (byte < 0x20 || byte == 0x7F) return Ignore(end);
    }
    if (end == kLongestSequence) return Ignore(end);
    return complete ? Ignore(end) : kPending;
}

// ESC and what follows it.
Decoded DecodeEscape(std::string_view bytes, bool complete, bool positionAwaited) {
    if (bytes.size() == 1) return complete ? Decoded{Kind::Character, kEsc, 1} : kPending;
    auto second = static_cast<std::uint8_t>(bytes[1]);
    if (second == '[') return DecodeCsi(bytes, complete, positionAwaited);
    if (second == ']') return DecodeString(bytes, complete);
    if (second == 'O') {
        if (bytes.size() < 3) return complete ? Ignore(2) : kPending;
        if (!InRange(static_cast<std::uint8_t>(bytes[2]), 0x40, 0x7E)) return Ignore(2);
        return Lookup(bytes.substr(1, 2), 1, 3);
    }
    if (second == kEsc) return {Kind::Character, kEsc, 1};
    return Ignore(2);  // Alt with a key
}

// A typed character in the terminal's encoding, to Windows-1250.
Decoded DecodeText(std::string_view bytes, bool complete) {
    auto first = static_cast<std::uint8_t>(bytes[0]);
    if (!codepage::TerminalIsUtf8()) {
        int byte = codepage::InputByte(first);
        return byte < 0 ? Ignore(1) : Decoded{Kind::Character, static_cast<std::uint8_t>(byte), 1};
    }
    char32_t character = 0;
    int length = codepage::DecodeUtf8(bytes, character);
    if (length == 0) return complete ? Ignore(bytes.size()) : kPending;
    if (length < 0) return Ignore(1);
    int byte = codepage::ByteOf(character);
    if (byte < 0) return Ignore(static_cast<std::size_t>(length));
    return {Kind::Character, static_cast<std::uint8_t>(byte), static_cast<std::size_t>(length)};
}

}  // namespace

Decoded Decode(std::string_view bytes, bool complete, bool positionAwaited) {
    auto first = static_cast<std::uint8_t>(bytes[0]);
    if (first == kEsc) return DecodeEscape(bytes, complete, positionAwaited);
    if (first == '\r') {
        std::size_t length = bytes.size() > 1 && bytes[1] == '\n' ? 2 : 1;
        return {Kind::Character, '\r', length};
    }
    if (first == '\n') return {Kind::Character, '\r', 1};
    if (first == 0x7F) return {Kind::Character, '\b', 1};
    if (first == 0) return {Kind::Extended, kCtrlAt, 1};
    if (first < 0x80) return {Kind::Character, first, 1};
    return DecodeText(bytes, complete);
}

}  // namespace keys
