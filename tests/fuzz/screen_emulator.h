// A small model of the terminal the console draws on: cells, cursor,
// scrolling, deferred wrap, resizing as xterm does (no reflow), and the few
// control sequences the console sends, queries answered. It is strict: any byte the console never sends on purpose (a
// control byte, an unknown sequence, broken UTF-8) breaks a property, since
// it would mean that input bytes reached the terminal.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "property.h"

namespace emulator {

struct Screen {
    int columns = 80;
    int rows = 25;
    bool utf8 = true;
    bool escapes = true;  // sequences allowed at all
    std::vector<std::uint32_t> cells;  // row-major, each a packed glyph; 0 blank
    int row = 1;
    int column = 1;
    bool wrapPending = false;  // a character stands in the last column
    long scrolls = 0;
    std::string partial;  // an escape sequence or character cut by a flush
    // Queries seen, in order: 'n' a cursor position query, 'c' a device
    // attributes query; and the replies a terminal would send to them.
    std::string queries;
    std::vector<std::string> replies;
};

// The bytes of one glyph (at most four) packed into a number.
inline std::uint32_t Pack(std::string_view glyph) {
    std::uint32_t packed = 0;
    for (char ch : glyph) packed = packed << 8 | static_cast<std::uint8_t>(ch);
    return packed;
}

inline std::uint32_t& Cell(Screen& screen, int row, int column) {
    return screen.cells[static_cast<std::size_t>((row - 1) * screen.columns + (column - 1))];
}

inline void Reset(Screen& screen, int columns, int rows, bool utf8, bool escapes) {
    screen = Screen{};
    screen.columns = columns;
    screen.rows = rows;
    screen.utf8 = utf8;
    screen.escapes = escapes;
    screen.cells.assign(static_cast<std::size_t>(columns * rows), 0);
}

// One row down; below the last row everything moves up a row.
inline void LineFeed(Screen& screen) {
    if (screen.row < screen.rows) {
        ++screen.row;
        return;
    }
    screen.cells.erase(screen.cells.begin(), screen.cells.begin() + screen.columns);
    screen.cells.resize(static_cast<std::size_t>(screen.columns * screen.rows));
    ++screen.scrolls;
}

// A visible character: drawn at the cursor, wrapping the way xterm does.
inline void Draw(Screen& screen, std::string_view glyph) {
    if (screen.wrapPending) {
        screen.wrapPending = false;
        screen.column = 1;
        LineFeed(screen);
    }
    Cell(screen, screen.row, screen.column) = Pack(glyph);
    if (screen.column == screen.columns) screen.wrapPending = true;
    else ++screen.column;
}

// A new window size, as xterm takes it: the cells keep their places, cut
// or padded; a cursor below the new last row takes the rows above it
// along, so that it stays on the screen.
inline void Resize(Screen& screen, int columns, int rows) {
    std::vector<std::uint32_t> cells(static_cast<std::size_t>(columns * rows), 0);
    int shift = std::max(0, screen.row - rows);
    for (int row = 1; row <= rows && row + shift <= screen.rows; ++row)
        for (int column = 1; column <= std::min(columns, screen.columns); ++column)
            cells[static_cast<std::size_t>((row - 1) * columns + (column - 1))] = Cell(screen, row + shift, column);
    screen.cells = std::move(cells);
    screen.columns = columns;
    screen.rows = rows;
    screen.row -= shift;
    screen.column = std::min(screen.column, columns);
    screen.wrapPending = false;
}

// The numeric parameters of a control sequence; missing ones are 0.
inline std::vector<int> Parameters(std::string_view text) {
    std::vector<int> values(1, 0);
    for (char ch : text) {
        property::Require((ch >= '0' && ch <= '9') || ch == ';', "sequence parameters are plain numbers");
        if (ch == ';') values.push_back(0);
        else values.back() = std::min(values.back() * 10 + (ch - '0'), 100000);
    }
    return values;
}

// ESC [ parameters final: the moves, the clearing and the colours.
inline void Sequence(Screen& screen, std::string_view parameters, char final) {
    property::Require(!screen.wrapPending, "no cursor move while a wrap is pending");
    std::vector<int> values = Parameters(parameters);
    int first = values[0];
    switch (final) {
    case 'A': screen.row = std::max(1, screen.row - std::max(1, first)); break;
    case 'G': screen.column = std::clamp(first, 1, screen.columns); break;
    case 'H':
        screen.row = std::clamp(first, 1, screen.rows);
        screen.column = std::clamp(values.size() > 1 ? values[1] : 1, 1, screen.columns);
        break;
    case 'J':
        property::Require(first == 2 || first == 0, "only whole-screen and erase-below are sent");
        std::fill(screen.cells.begin() + (first == 2 ? 0 : (screen.row - 1) * screen.columns + screen.column - 1),
                  screen.cells.end(), 0);
        break;
    case 'm': break;
    case 'n':
        property::Require(first == 6, "only the cursor position is asked for");
        screen.queries += 'n';
        screen.replies.push_back("\x1b[" + std::to_string(screen.row) + ";" + std::to_string(screen.column) + "R");
        break;
    case 'c':
        property::Require(first == 0, "only primary device attributes are asked for");
        screen.queries += 'c';
        screen.replies.push_back("\x1b[?1;2c");
        break;
    default: property::Require(false, "only known control sequences are sent");
    }
}

// The length of the UTF-8 character that `lead` starts, or 0.
inline std::size_t Utf8Length(std::uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Takes one piece from the front of `bytes`; false when it is cut short.
inline bool Step(Screen& screen, std::string_view& bytes) {
    auto byte = static_cast<std::uint8_t>(bytes[0]);
    // The console wraps at once, with a carriage return first. Without
    // sequences it cannot move the cursor up, so it loses count on purpose.
    property::Require(!screen.wrapPending || byte == '\r' || !screen.escapes,
                      "a character in the last column is followed by a wrap");
    if (byte == 0x1B) {
        property::Require(screen.escapes, "no escape sequence is sent to a plain output");
        if (bytes.size() < 2) return false;
        property::Require(bytes[1] == '[', "escape sequences are control sequences");
        std::size_t end = 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        if (end == bytes.size()) return false;
        Sequence(screen, bytes.substr(2, end - 2), bytes[end]);
        bytes.remove_prefix(end + 1);
        return true;
    }
    if (byte < 0x20 || byte == 0x7F) {
        property::Require(byte == '\r' || byte == '\n' || byte == '\b', "no control byte reaches the terminal");
        if (byte == '\r') screen.column = 1;
        if (byte == '\n') LineFeed(screen);
        if (byte == '\b') {
            property::Require(!screen.wrapPending || !screen.escapes, "no backspace while a wrap is pending");
            if (screen.column > 1) --screen.column;
        }
        screen.wrapPending = false;
        bytes.remove_prefix(1);
        return true;
    }
    std::size_t length = 1;
    if (screen.utf8) {
        length = Utf8Length(byte);
        property::Require(length > 0, "output text is valid UTF-8");
        if (bytes.size() < length) return false;
        for (std::size_t i = 1; i < length; ++i)
            property::Require((static_cast<std::uint8_t>(bytes[i]) & 0xC0) == 0x80, "output text is valid UTF-8");
        property::Require(length != 2 || byte != 0xC2 || static_cast<std::uint8_t>(bytes[1]) >= 0xA0,
                          "no C1 control reaches the terminal");
    } else {
        property::Require(byte < 0x80 || byte >= 0xA0, "no C1 control reaches the terminal");
    }
    Draw(screen, bytes.substr(0, length));
    bytes.remove_prefix(length);
    return true;
}

// Feeds the bytes the console flushed.
inline void Feed(Screen& screen, std::string_view flushed) {
    screen.partial.append(flushed);
    std::string_view bytes(screen.partial);
    while (!bytes.empty() && Step(screen, bytes)) {
    }
    screen.partial = std::string(bytes);
}

}  // namespace emulator
