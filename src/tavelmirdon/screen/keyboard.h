// The keyboard: single keys with their console codes, and the terminal's
// replies to queries, which arrive among the keys.
//
// A key with a character gives its Windows-1250 code. A key without one
// (arrows, function keys) gives 0, and its key code on the next call, which
// does not wait. Ctrl-C and end of input end the program (the session
// decides how).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace keyboard {

// What a byte source returns besides a count of bytes read.
inline constexpr int kTimedOut = 0;     // `timeoutMs` passed without input
inline constexpr int kEndOfInput = -1;
inline constexpr int kResized = -2;     // the window changed size

// Where key bytes come from. Returns the number of bytes read or one of the
// values above; a negative `timeoutMs` waits forever.
using ByteSource = int (*)(unsigned char* buffer, int capacity, int timeoutMs);
// Called at a wait for a key after the window changed size.
using ResizeHandler = void (*)();
// Milliseconds on a clock that never goes back, for the waits for replies.
// The default is the system's monotonic clock; a test that feeds its own
// bytes gives its own clock, so that where a wait ends does not depend on
// how fast the machine ran.
using MonotonicClock = std::int64_t (*)();

void Start(ByteSource source, ResizeHandler onResize = nullptr, MonotonicClock clock = nullptr);

std::uint8_t GetKey();

// True when a key code is pending or undecoded bytes or keys wait: the
// next GetKey will not block.
bool KeyWaiting();

// ---- Replies to queries ----

// What the terminal answered to the last query.
struct Replies {
    bool fenced = false;              // its device attributes reply came
    std::optional<std::string> text;  // an operating system command reply
    std::optional<std::pair<int, int>> position;  // row and column
};

// A query was sent, followed by a device attributes query that fences it:
// replies come in the order asked, so once the fence's reply is in, no
// earlier reply will come. `position` says that it asked for the cursor
// position.
void ExpectReplies(bool position);

// Reads input until the last query is answered (its fence or its position
// came) or `timeoutMs` passed. Keys typed meanwhile are kept, in order, for
// GetKey; replies that come later still never become keys.
void AwaitReplies(int timeoutMs);

const Replies& LastReplies();

}  // namespace keyboard
