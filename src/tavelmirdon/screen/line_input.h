// Keyboard line input: typed lines with editing and echo, read as
// integer tokens.
#pragma once

#include <cstdint>
#include <string>

namespace lineinput {

// Status set when a token does not convert to an integer.
inline constexpr int kInvalidNumber = 106;
// The most characters a typed line holds.
inline constexpr int kMaxLineLength = 254;

// Reads the next integer token, typing new lines as needed. Sets the
// input status and gives 0 when the token does not convert.
std::int32_t ReadIntToken();

// Discards the rest of the current line unless an input error is pending.
void FinishLine();

// The pending input status (0 for none), cleared by the call.
int InputStatus();

// Types one line with editing and echo: the text without its line end.
std::string ReadLine();

// The program leaves while a line is typed: the cursor goes past the
// line's end when that is on a later row, so that nothing written after
// lands inside the line.
void LeaveLine();

// Draws the line being typed again from a fresh row, after its prompt, with
// the cursor at the edit position: after the window changed size, when
// the terminal may show it wrapped or reflowed anew. Nothing while no line
// is being typed.
void Redraw();

}  // namespace lineinput
