// printf into strings, and quoting.
#include "lcg_period/io/text_format.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace lcgperiod {
namespace {

// This is the most bytes of the input that are quoted. A longer text is cut there and marked with
// "..." after the closing quote.
constexpr std::size_t kQuotedBytes = 60;

}  // namespace

std::string Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // vsnprintf uses up a va_list, so a copy is made before the sizing pass and is used for the
    // real print.
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text;
    // When the length is 0, or negative on an encoding error, the result is an empty string.
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(again);
    return text;
}

std::string Quote(std::string_view text) {
    std::string quoted = "\"";
    const bool cut = text.size() > kQuotedBytes;
    // Only the first kQuotedBytes bytes are examined, so the result never exceeds 2 + 4*60 + 3
    // characters.
    for (char ch : text.substr(0, kQuotedBytes)) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte < 0x7F && ch != '"' && ch != '\\') {
            quoted += ch;
        } else {
            // Five bytes hold "\x", two upper-case hex digits and the terminator, so a double
            // quote becomes \x22 and a tab becomes \x09.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            quoted += escaped;
        }
    }
    // The cut mark goes outside the quotes, so a reader can tell it is not part of the text.
    quoted += cut ? "\"..." : "\"";
    return quoted;
}

}  // namespace lcgperiod
