// Fuzz target: the key decoder over arbitrary byte streams, driven the way
// the keyboard drives it, with the bytes arriving in pieces.
//
// Input: one byte of settings (low three bits all set: a single-byte
// terminal codeset, else UTF-8; bit 3: a cursor position reply is awaited),
// one byte seeding how the stream is cut into reads and where the Esc wait
// runs out, then the stream itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "property.h"
#include "tavelmirdon/screen/code_page.h"
#include "tavelmirdon/screen/key_decoder.h"

namespace {

// The longest a key may stay pending: the decoder's bound on a CSI or a
// command string.
constexpr std::size_t kLongestPending = 64;

// Picks the terminal codeset only when it changes: building it is slow.
void UseCodeset(bool singleByte) {
    static int current = -1;
    if (current == static_cast<int>(singleByte)) return;
    codepage::UseCodeset(singleByte ? "ISO-8859-2" : "UTF-8");
    current = singleByte;
}

// A small generator for the read sizes and the waits that run out.
struct Cuts {
    std::uint32_t state;
    std::uint32_t Next() {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    }
};

bool positionAwaited = false;

// Decodes from a copy of exactly the waiting bytes, so that a read past
// them is caught by the address sanitizer.
keys::Decoded DecodeExact(std::string_view waiting, bool complete) {
    std::unique_ptr<char[]> copy(new char[waiting.size()]);
    std::memcpy(copy.get(), waiting.data(), waiting.size());
    keys::Decoded key = keys::Decode(std::string_view(copy.get(), waiting.size()), complete, positionAwaited);
    if (!key.text.empty()) {
        property::Require(key.text.data() >= copy.get() + 2 &&
                              key.text.data() + key.text.size() <= copy.get() + key.length,
                          "a reply's text lies inside the bytes it consumed");
        key.text = {};
    }
    return key;
}

// A reply is no key: it has no code, and a position only while one is awaited.
bool ReplyHonest(const keys::Decoded& key) {
    switch (key.kind) {
    case keys::Kind::StringReply:
    case keys::Kind::Attributes:
        return key.code == 0;
    case keys::Kind::Position:
        return key.code == 0 && positionAwaited && key.row > 0 && key.column > 0;
    default:
        return key.text.empty() && key.row == 0 && key.column == 0;
    }
}

// A control code may only come from the byte that is that code, or from
// the forms of Enter, Backspace and Esc.
bool ControlCodeHonest(std::string_view bytes, const keys::Decoded& key) {
    if (key.kind != keys::Kind::Character || (key.code >= 0x20 && key.code != 0x7F)) return true;
    std::string_view taken = bytes.substr(0, key.length);
    if (taken.size() == 1 && static_cast<std::uint8_t>(taken[0]) == key.code) return true;
    if (key.code == '\r') return taken == "\n" || taken == "\r\n" || taken == "\x1bOM";
    if (key.code == '\b') return taken == "\x7f";
    return false;
}

// A text key from bytes above ASCII is a Windows-1250 letter, never ASCII.
bool TextStaysText(std::string_view bytes, const keys::Decoded& key) {
    if (key.kind != keys::Kind::Character || static_cast<std::uint8_t>(bytes[0]) < 0x80) return true;
    return key.code >= 0x80;
}

// One decoding step with every property of its result checked.
keys::Decoded CheckedDecode(std::string_view waiting, bool complete) {
    keys::Decoded key = DecodeExact(waiting, complete);
    if (key.kind == keys::Kind::Pending) {
        property::Require(!complete, "no key is pending once the input is complete");
        property::Require(key.length == 0, "a pending key consumes nothing");
        property::Require(waiting.size() <= kLongestPending, "a pending key is bounded in length");
        return key;
    }
    property::Require(key.length > 0, "a decoded key consumes at least one byte");
    property::Require(key.length <= waiting.size(), "a decoded key consumes only bytes it was given");
    property::Require(key.kind != keys::Kind::Character || key.code != 0,
                      "no character has code 0, which announces a key without one");
    property::Require(ControlCodeHonest(waiting, key), "a control code comes only from its own byte");
    property::Require(TextStaysText(waiting, key), "bytes above ASCII never decode to ASCII");
    property::Require(ReplyHonest(key), "a reply is never a key, a position only while awaited");
    if (!complete) {
        keys::Decoded again = DecodeExact(waiting, true);
        property::Require(again.kind == key.kind && again.code == key.code && again.length == key.length,
                          "completeness changes only what was pending");
    }
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    UseCodeset((data[0] & 7) == 7);
    positionAwaited = (data[0] & 8) != 0;
    Cuts cuts{data[1] * 2654435761u};
    std::string_view stream(reinterpret_cast<const char*>(data + 2), size - 2);

    std::string bytes;  // read so far
    std::size_t next = 0;
    std::size_t consumed = 0;
    bool complete = false;
    for (;;) {
        std::string_view waiting = std::string_view(bytes).substr(next);
        if (!waiting.empty()) {
            keys::Decoded key = CheckedDecode(waiting, complete);
            if (key.kind != keys::Kind::Pending) {
                next += key.length;
                consumed += key.length;
                complete = false;
                continue;
            }
        }
        if (bytes.size() == stream.size()) {
            if (waiting.empty()) break;
            complete = true;  // input ended inside a key
            continue;
        }
        std::uint32_t roll = cuts.Next();
        if (!waiting.empty() && roll % 8 == 0) {
            complete = true;  // the Esc wait ran out
            continue;
        }
        std::size_t count = std::min<std::size_t>(1 + roll % 9, stream.size() - bytes.size());
        bytes.append(stream.substr(bytes.size(), count));
    }
    property::Require(consumed == stream.size() && next == bytes.size(), "every byte is consumed exactly once");
    return 0;
}
