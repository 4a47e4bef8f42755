// Reading the help text line by line from a byte source.
//
// A line ends at a line feed, at a carriage return followed by a line feed,
// or at a carriage return alone; the last line needs no line end. A line
// keeps its first 255 characters and the rest of it is skipped. A Ctrl-Z
// byte ends the text as if the file ended there. One text is read at a time.
#pragma once

#include <string>

namespace helpfile {

// The longest help line kept; the rest of a longer line is skipped.
inline constexpr std::size_t kMaxLineLength = 255;
// The byte that ends the text wherever it stands.
inline constexpr unsigned char kEndOfText = 0x1A;

// Reads up to `capacity` bytes into `buffer`. Returns the number read, 0 at
// the end of the file, or a negative error number when the read failed.
using ByteSource = int (*)(unsigned char* buffer, int capacity);

// Starts reading a new text from `source`.
void Begin(ByteSource source);

// True at the end of the file and before a Ctrl-Z byte; may read ahead.
// A failed read also ends the text and sets the error number.
bool TextEnded();

// The next line without its line end; empty once the text has ended.
std::string ReadLine();

// The error number of the first failed read, 0 when none failed.
int ErrorNumber();

}  // namespace helpfile
