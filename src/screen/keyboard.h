// The keyboard: single keys with their console codes.
//
// A key with a character gives its Windows-1250 code. A key without one
// (arrows, function keys) gives 0, and its key code on the next call, which
// does not wait. Ctrl-C ends the program with status 130; end of input ends
// it with status 0.
#pragma once

#include <cstdint>

namespace keyboard {

// Where key bytes come from. Returns the number of bytes read, 0 when
// `timeoutMs` passed without input (a negative timeout waits forever), -1
// at end of input.
using ByteSource = int (*)(unsigned char* buffer, int capacity, int timeoutMs);

void Start(ByteSource source);

std::uint8_t GetKey();

// True when a key code is pending or decoded bytes wait: the next GetKey
// will not block.
bool KeyWaiting();

}  // namespace keyboard
