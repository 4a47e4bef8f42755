// Fuzz target: typed integer tokens, checked against a plain reference
// conversion written digit by digit.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "property.h"
#include "tavelmirdon/screen/number_token.h"

namespace {

// The value of a digit in any base up to 16, or -1.
int DigitOf(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

// Sign, base mark, at least one digit; decimal in the signed 32-bit range,
// marked values within 32 bits as two's complement; the sign negates.
std::optional<std::int32_t> Reference(std::string_view token) {
    std::size_t at = 0;
    bool negative = false;
    if (at < token.size() && (token[at] == '-' || token[at] == '+')) negative = token[at++] == '-';
    int base = 10;
    std::string_view rest = token.substr(at);
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        base = 16;
        at += 2;
    } else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        base = 16;
        ++at;
    } else if (!rest.empty() && rest[0] == '%') {
        base = 2;
        ++at;
    } else if (!rest.empty() && rest[0] == '&') {
        base = 8;
        ++at;
    }
    if (at == token.size()) return std::nullopt;
    // Exact magnitude up to 2^40; beyond that it only says "too big".
    std::int64_t magnitude = 0;
    bool tooBig = false;
    for (; at < token.size(); ++at) {
        int digit = DigitOf(token[at]);
        if (digit < 0 || digit >= base) return std::nullopt;
        if (!tooBig) magnitude = magnitude * base + digit;
        if (magnitude > (std::int64_t{1} << 40)) tooBig = true;
    }
    if (tooBig) return std::nullopt;
    std::int64_t value;
    if (base == 10) {
        value = negative ? -magnitude : magnitude;
        if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
        return static_cast<std::int32_t>(value);
    }
    if (magnitude > 0xFFFFFFFF) return std::nullopt;
    value = magnitude >= 0x80000000 ? magnitude - 0x100000000 : magnitude;
    if (negative) value = -value;
    if (value > INT32_MAX) value -= 0x100000000;  // -(-2^31) wraps to itself
    return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view token(reinterpret_cast<const char*>(data), size);
    std::optional<std::int32_t> got = numbertoken::Convert(token);
    std::optional<std::int32_t> want = Reference(token);
    property::Require(got.has_value() == want.has_value(), "the conversion accepts what the reference accepts");
    property::Require(!got || *got == *want, "the conversion gives the reference's value");
    return 0;
}
