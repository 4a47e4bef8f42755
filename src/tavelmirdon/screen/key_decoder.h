// Key decoding: the bytes a terminal sends for one key, to a console key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace keys {

// Console codes of keys without a character, as delivered after the 0.
enum Code : std::uint8_t {
    kF1 = 59, kF10 = 68, kF11 = 133, kF12 = 134,
    kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77,
    kEnd = 79, kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83,
    kKeypadSlash = 53, kShiftTab = 15, kCtrlAt = 3,
};

enum class Kind {
    Pending,     // the bytes so far start a key that is not complete yet
    Ignored,     // consumed, but no key (unknown sequence, foreign character)
    Character,   // a key with a Windows-1250 character or control code
    Extended,    // a key without a character: `code` is its key code
    // Replies from the terminal, which share the input with the keys.
    StringReply, // an operating system command string: `text` holds it
    Attributes,  // device attributes
    Position,    // cursor position: `row` and `column`
};

struct Decoded {
    Kind kind;
    std::uint8_t code;
    std::size_t length;  // bytes consumed; 0 for Pending
    int row = 0;         // Position only
    int column = 0;
    std::string_view text{};  // StringReply only: the bytes between its ends
};

// Decodes the key at the start of `bytes` (not empty). `complete` says that no
// more bytes follow soon (the Esc wait ran out, or input ended): a partial
// sequence is then taken as what it is and never left pending.
// `positionAwaited` says that a cursor position reply is owed: its bytes are
// a modified F3 key otherwise.
Decoded Decode(std::string_view bytes, bool complete, bool positionAwaited = false);

}  // namespace keys
