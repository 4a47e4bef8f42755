// Plain text for files and pipes: the console's output with its line ends
// as a text file has them.
//
// A carriage return and line feed become a line feed alone, and spaces that
// end a line are left out. Output comes in pieces, so what may still turn
// out to end a line (spaces, a carriage return) is held until the next
// piece shows what follows it.
#pragma once

#include <string>
#include <string_view>

namespace plaintext {

// What is held back between pieces.
struct Held {
    int spaces = 0;
    bool carriageReturn = false;
};

// Appends `bytes` to `out` as plain text; `held` carries over to the next piece.
void Append(std::string& out, std::string_view bytes, Held& held);

// The output ends: a held carriage return is written, held spaces are not.
void Finish(std::string& out, Held& held);

}  // namespace plaintext
