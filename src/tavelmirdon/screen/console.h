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

// Where the output goes, and so what it may hold.
enum class Output {
    Terminal,       // escape sequences for colours, clearing and cursor moves
    PlainTerminal,  // a terminal that takes none (TERM=dumb): text and CR LF
    Text,           // a file or a pipe: text with LF line ends, no trailing spaces
};

// Where flushed output goes; the default writes to the terminal.
using Sink = void (*)(std::string_view bytes);

// Resets the model: size, cursor in column 1 of row 1, attribute light grey
// on the terminal's own background.
void Start(Size size, Output output, Sink sink);

// A light terminal: the console's black is taken as the background from
// here on, so that its colours look as they do on a black console.
void UseBlackBackground();

// True when escape sequences may be sent.
bool SendsEscapes();

Size ScreenSize();

// The window has a new size; the cursor is kept, clamped to it.
void Resize(Size size);
// The cursor is where the terminal says it is (clamped to the screen).
void PlaceCursor(int row, int column);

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

// What was written since the cursor last went to column 1 by a line end,
// a carriage return or a clear: a typed line's prompt (at most 255 bytes).
std::string_view LineLead();

// Shows one byte as its glyph even when it is a control code: the echo of a
// typed character, which always takes one cell.
void WriteGlyph(std::uint8_t byte);

// Moves the cursor one cell back; from column 1 it goes to the last column
// of the row above (line editing across rows). Returns false at the top.
bool CursorBack();

// Erases from the cursor to the end of the screen, in the current colours.
void EraseBelow();

// Sends a control sequence that draws nothing (a query), and flushes.
void SendControl(std::string_view sequence);

void PauseMs(int ms);

// Sends everything buffered in one write.
void Flush();

// Colours back to the terminal's own, sent and flushed (leaving or stopping).
void ReleaseColours();
// The output ends: colours released, and whatever plain text held back
// at the end of the last line written (a carriage return) is sent.
void Close();
// The terminal's colour state is unknown again (after a stop); the next
// character resends its colour.
void ForgetSentColour();

}  // namespace console
