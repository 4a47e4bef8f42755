// The keyboard: bytes from the terminal, decoded to console keys.
#include "screen/keyboard.h"

#include <string>

#include "screen/console.h"
#include "screen/key_decoder.h"
#include "screen/session.h"
#include "screen/terminal.h"

namespace keyboard {
namespace {

// How long the rest of a key's bytes may take after an Esc: long enough for
// a key's bytes that a slow link sends apart, short enough that a lone Esc
// is taken within 50 ms, scheduling included.
constexpr int kEscWaitMs = 40;
constexpr std::uint8_t kCtrlC = 3;
constexpr int kReadSize = 4096;

int ReadTerminal(unsigned char* buffer, int capacity, int timeoutMs);

// All of the keyboard's state: undecoded bytes and the owed key code.
struct State {
    ByteSource source = ReadTerminal;
    std::string bytes;
    std::size_t next = 0;
    int owedCode = -1;
};
State state;

// The terminal as a byte source; signals end the program here, where it waits.
int ReadTerminal(unsigned char* buffer, int capacity, int timeoutMs) {
    for (;;) {
        int count = 0;
        switch (terminal::ReadInput(buffer, capacity, timeoutMs, count)) {
        case terminal::Wait::Bytes:
            return count;
        case terminal::Wait::Timeout:
            return 0;
        case terminal::Wait::EndOfInput:
            return -1;
        case terminal::Wait::Signalled:
            session::End(128 + terminal::PendingSignal());
        case terminal::Wait::Stopped:
            session::Suspend();
            break;
        }
    }
}

// Reads more bytes; false at end of input.
bool ReadMore(int timeoutMs, bool& timedOut) {
    unsigned char buffer[kReadSize];
    console::Flush();
    int count = state.source(buffer, kReadSize, timeoutMs);
    timedOut = count == 0;
    if (count > 0) {
        if (state.next == state.bytes.size()) {
            state.bytes.clear();
            state.next = 0;
        }
        state.bytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count));
    }
    return count >= 0;
}

// The next decoded key, waiting as long as it takes.
keys::Decoded NextKey() {
    bool complete = false;
    for (;;) {
        std::string_view waiting(state.bytes);
        waiting.remove_prefix(state.next);
        if (!waiting.empty()) {
            keys::Decoded key = keys::Decode(waiting, complete);
            if (key.kind != keys::Kind::Pending) {
                state.next += key.length;
                complete = false;
                if (key.kind != keys::Kind::Ignored) return key;
                continue;
            }
        }
        bool timedOut = false;
        if (!ReadMore(waiting.empty() ? -1 : kEscWaitMs, timedOut)) {
            if (waiting.empty()) session::End(0);
            complete = true;  // input ended inside a key
        }
        if (timedOut) complete = true;
    }
}

}  // namespace

void Start(ByteSource source) {
    state = State{};
    if (source) state.source = source;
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
    if (key.code == kCtrlC) session::End(130);
    return key.code;
}

bool KeyWaiting() { return state.owedCode >= 0 || state.next < state.bytes.size(); }

}  // namespace keyboard
