// Plain text: CR LF to LF, no spaces at the end of a line.
#include "tavelmirdon/screen/plain_text.h"

namespace plaintext {
namespace {

// Writes what was held before a byte that is neither a space nor a line end.
void Release(std::string& out, Held& held) {
    if (held.carriageReturn) out += '\r';
    out.append(static_cast<std::size_t>(held.spaces), ' ');
    held = Held{};
}

}  // namespace

void Append(std::string& out, std::string_view bytes, Held& held) {
    for (char byte : bytes) {
        switch (byte) {
        case ' ':
            if (held.carriageReturn) {
                out += '\r';
                held.carriageReturn = false;
            }
            ++held.spaces;
            break;
        case '\r':
            if (held.carriageReturn) out += '\r';
            held.spaces = 0;  // they ended a line
            held.carriageReturn = true;
            break;
        case '\n':
            held = Held{};  // a carriage return before a line feed goes too
            out += '\n';
            break;
        default:
            Release(out, held);
            out += byte;
            break;
        }
    }
}

void Finish(std::string& out, Held& held) {
    if (held.carriageReturn) out += '\r';
    held = Held{};
}

}  // namespace plaintext
