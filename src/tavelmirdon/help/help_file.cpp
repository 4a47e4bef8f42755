// Reading the help text line by line from a byte source.
#include "tavelmirdon/help/help_file.h"

#include <array>

namespace helpfile {
namespace {

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;

ByteSource Source = nullptr;
std::array<unsigned char, 4096> Buffer;
int Filled = 0;
int Position = 0;
bool AtEndOfFile = false;
int Error = 0;

// Makes sure a byte is buffered; false at the end of the file or on failure.
bool Fill() {
    if (Position < Filled) return true;
    if (AtEndOfFile || Source == nullptr) return false;
    int count = Source(Buffer.data(), static_cast<int>(Buffer.size()));
    Position = 0;
    Filled = count > 0 ? count : 0;
    if (count < 0) Error = -count;
    if (count <= 0) AtEndOfFile = true;
    return Filled > 0;
}

// The next byte without taking it, or -1 when the text has no more bytes.
int Peek() {
    if (!Fill()) return -1;
    return Buffer[Position];
}

}  // namespace

void Begin(ByteSource source) {
    Source = source;
    Filled = 0;
    Position = 0;
    AtEndOfFile = false;
    Error = 0;
}

bool TextEnded() {
    int next = Peek();
    return next < 0 || next == kEndOfText;
}

std::string ReadLine() {
    std::string line;
    for (int next = Peek(); next >= 0 && next != kEndOfText; next = Peek()) {
        ++Position;
        if (next == kLineFeed) break;
        if (next == kCarriageReturn) {
            // A line feed right after it belongs to the same line end.
            if (Peek() == kLineFeed) ++Position;
            break;
        }
        if (line.size() < kMaxLineLength) line.push_back(static_cast<char>(next));
    }
    return line;
}

int ErrorNumber() {
    return Error;
}

}  // namespace helpfile
