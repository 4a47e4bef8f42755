// The console: a character-cell screen model over the terminal.
//
// The console keeps its own cursor and text attribute and draws on the
// terminal through one output buffer. A character written in the last
// column moves the cursor to column 1 of the next row at once; carriage
// return, line feed, backspace and bell act as on a text console; every
// other byte is shown as its Windows-1250 character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

struct Size {
    int columns;
    int rows;
};

// Where flushed output goes; the default writes to the terminal.
using Sink = void (*)(std::string_view bytes);

// Resets the model: size, cursor in column 1 of row 1, attribute light grey
// on the terminal's own background. `escapes` says whether escape sequences
// (colours, clearing, cursor moves) may be sent at all.
void Start(Size size, bool escapes, Sink sink);

Size ScreenSize();

// Text attribute: bits 0-3 foreground, 4-6 background, 7 blink.
std::uint8_t Attribute();
void SetForeground(int colour);
void SetBackground(int colour);
void Brighten();
void Dim();
void ResetColours();

void ClearScreen();
int CursorColumn();
int CursorRow();

void WriteText(std::string_view text, int width);
void WriteInt(long value, int width);
void EndLine();

// Shows one byte as its glyph even when it is a control code: the echo of a
// typed character, which always takes one cell.
void WriteGlyph(std::uint8_t byte);

// Moves the cursor one cell back; from column 1 it goes to the last column
// of the row above (line editing across rows). Returns false at the top.
bool CursorBack();

void PauseMs(int ms);

// Sends everything buffered in one write.
void Flush();

// Colours back to the terminal's own, sent and flushed (leaving or stopping).
void ReleaseColours();
// The terminal's colour state is unknown again (after a stop); the next
// character resends its colour.
void ForgetSentColour();

}  // namespace console
