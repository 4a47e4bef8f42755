// The keyboard: bytes from the terminal, decoded to console keys, with the
// terminal's replies taken out of the stream.
#include "tavelmirdon/screen/keyboard.h"

#include <chrono>
#include <deque>
#include <string>

#include "tavelmirdon/screen/console.h"
#include "tavelmirdon/screen/key_decoder.h"
#include "tavelmirdon/screen/session.h"
#include "tavelmirdon/screen/terminal.h"

namespace keyboard {
namespace {

// How long the rest of a key's bytes may take after an Esc: long enough for
// a key's bytes that a slow link sends apart, short enough that a lone Esc
// is taken within 50 ms, scheduling included.
constexpr int kEscWaitMs = 40;
constexpr std::uint8_t kCtrlC = 3;
constexpr int kReadSize = 4096;
// Queries whose fence never came are forgotten beyond this many.
constexpr std::size_t kMostOwed = 4;

int ReadTerminal(unsigned char* buffer, int capacity, int timeoutMs);

// A query whose fence has not come back yet.
struct Owed {
    unsigned query;
    bool position;  // its position reply has not come either
};

std::int64_t SystemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// All of the keyboard's state: undecoded bytes, keys decoded ahead, the
// owed key code and the replies owed.
struct State {
    ByteSource source = ReadTerminal;
    ResizeHandler onResize = nullptr;
    MonotonicClock clock = SystemMilliseconds;
    std::string bytes;
    std::size_t next = 0;
    std::deque<keys::Decoded> decoded;  // keys decoded while replies were awaited
    int owedCode = -1;
    std::deque<Owed> owed;
    unsigned lastQuery = 0;
    Replies replies;  // of the last query
    bool askedPosition = false;  // the last query asked for the position
    bool resized = false;
    bool inputEnded = false;
};
State state;

// The terminal as a byte source; a signal that ends the program ends it
// here, where it waits.
int ReadTerminal(unsigned char* buffer, int capacity, int timeoutMs) {
    for (;;) {
        int count = 0;
        switch (terminal::ReadInput(buffer, capacity, timeoutMs, count)) {
        case terminal::Wait::Bytes:
            return count;
        case terminal::Wait::Timeout:
            return kTimedOut;
        case terminal::Wait::EndOfInput:
            return kEndOfInput;
        case terminal::Wait::Resized:
            return kResized;
        case terminal::Wait::Signalled:
            session::End(session::Ending::Signalled, terminal::PendingSignal());
        case terminal::Wait::Stopped:
            session::Suspend();
            break;
        }
    }
}

// Reads more bytes: the source's count, or what it reported instead.
int ReadMore(int timeoutMs) {
    unsigned char buffer[kReadSize];
    console::Flush();
    int count = state.source(buffer, kReadSize, timeoutMs);
    if (count == kResized) state.resized = true;
    if (count == kEndOfInput) state.inputEnded = true;
    if (count > 0) {
        if (state.next == state.bytes.size()) {
            state.bytes.clear();
            state.next = 0;
        }
        state.bytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count));
    }
    return count;
}

bool PositionAwaited() {
    for (const Owed& query : state.owed)
        if (query.position) return true;
    return false;
}

// A reply goes to the query it answers, the oldest one owing it; a reply
// to an earlier query than the last is late, and only taken out.
void TakeReply(const keys::Decoded& reply) {
    switch (reply.kind) {
    case keys::Kind::StringReply:
        if (!state.owed.empty() && state.owed.front().query == state.lastQuery)
            state.replies.text = std::string(reply.text);
        break;
    case keys::Kind::Attributes:
        if (state.owed.empty()) break;
        if (state.owed.front().query == state.lastQuery) state.replies.fenced = true;
        state.owed.pop_front();
        break;
    case keys::Kind::Position:
        for (Owed& query : state.owed) {
            if (!query.position) continue;
            query.position = false;
            if (query.query == state.lastQuery) state.replies.position = {{reply.row, reply.column}};
            break;
        }
        break;
    default:
        break;
    }
}

bool IsKey(const keys::Decoded& key) {
    return key.kind == keys::Kind::Character || key.kind == keys::Kind::Extended;
}

// Decodes what stands at the waiting bytes; replies are taken on the way.
keys::Decoded DecodeWaiting(bool complete) {
    std::string_view waiting(state.bytes);
    waiting.remove_prefix(state.next);
    keys::Decoded key = keys::Decode(waiting, complete, PositionAwaited());
    if (key.kind == keys::Kind::Pending) return key;
    state.next += key.length;
    TakeReply(key);
    key.text = {};
    return key;
}

// Follows a change of the window's size, as often as it changed.
void FollowResizes() {
    while (state.resized) {
        state.resized = false;
        if (state.onResize) state.onResize();
    }
}

// The next decoded key, waiting as long as it takes.
keys::Decoded NextKey() {
    bool complete = false;
    for (;;) {
        FollowResizes();
        if (!state.decoded.empty()) {
            keys::Decoded key = state.decoded.front();
            state.decoded.pop_front();
            return key;
        }
        bool waiting = state.next < state.bytes.size();
        if (waiting) {
            keys::Decoded key = DecodeWaiting(complete);
            if (key.kind != keys::Kind::Pending) {
                complete = false;
                if (IsKey(key)) return key;
                continue;
            }
        }
        if (state.inputEnded) {
            if (!waiting) session::End(session::Ending::InputEnded);
            complete = true;  // input ended inside a key
            continue;
        }
        int count = ReadMore(waiting ? kEscWaitMs : -1);
        if (count == kTimedOut) complete = true;
    }
}

// The last query's replies are in: its fence, or the position it asked for.
bool Answered() {
    return state.replies.fenced || (state.askedPosition && state.replies.position);
}

}  // namespace

void Start(ByteSource source, ResizeHandler onResize, MonotonicClock clock) {
    state = State{};
    if (source) state.source = source;
    state.onResize = onResize;
    if (clock) state.clock = clock;
}

std::uint8_t GetKey() {
    if (state.owedCode >= 0) {
        auto code = static_cast<std::uint8_t>(state.owedCode);
        state.owedCode = -1;
        return code;
    }
    keys::Decoded key = NextKey();
    if (key.kind == keys::Kind::Extended) {
        state.owedCode = key.code;
        return 0;
    }
    if (key.code == kCtrlC) session::End(session::Ending::Interrupted);
    return key.code;
}

bool KeyWaiting() {
    return state.owedCode >= 0 || !state.decoded.empty() || state.next < state.bytes.size();
}

void ExpectReplies(bool position) {
    state.owed.push_back({++state.lastQuery, position});
    if (state.owed.size() > kMostOwed) state.owed.pop_front();
    state.replies = Replies{};
    state.askedPosition = position;
}

void AwaitReplies(int timeoutMs) {
    const std::int64_t deadline = state.clock() + timeoutMs;
    for (;;) {
        while (state.next < state.bytes.size()) {
            keys::Decoded key = DecodeWaiting(false);
            if (key.kind == keys::Kind::Pending) break;
            if (IsKey(key)) state.decoded.push_back(key);
        }
        if (Answered() || state.inputEnded) return;
        const std::int64_t left = deadline - state.clock();
        if (left <= 0) return;
        if (ReadMore(static_cast<int>(left)) == kTimedOut) return;
    }
}

const Replies& LastReplies() { return state.replies; }

}  // namespace keyboard
