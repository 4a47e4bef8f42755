// Conversion of a typed integer token.
#include "tavelmirdon/screen/number_token.h"

namespace numbertoken {
namespace {

// The digit's value, or 99 for a byte that is no digit.
unsigned DigitValue(char ch) {
    // Hex letters count as digits in every base; Convert rejects any digit not below its base, and
    // 99 is above every base TakeBase gives.
    if (ch >= '0' && ch <= '9') return static_cast<unsigned>(ch - '0');
    if (ch >= 'a' && ch <= 'f') return static_cast<unsigned>(ch - 'a' + 10);
    if (ch >= 'A' && ch <= 'F') return static_cast<unsigned>(ch - 'A' + 10);
    return 99;
}

// Strips a base mark and gives the base it names.
unsigned TakeBase(std::string_view& text) {
    // The two-character mark is checked before the one-character ones, so "0x1F" leaves "1F" in
    // base 16.
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        return 16;
    }
    if (text.empty()) return 10;
    switch (text[0]) {
    case '$': case 'x': case 'X': text.remove_prefix(1); return 16;
    case '%': text.remove_prefix(1); return 2;
    case '&': text.remove_prefix(1); return 8;
    default: return 10;
    }
}

}  // namespace

std::optional<std::int32_t> Convert(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    unsigned base = TakeBase(text);
    // A sign or mark alone, such as "-" or "$", leaves no digits and is no number.
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char ch : text) {
        unsigned digit = DigitValue(ch);
        if (digit >= base) return std::nullopt;
        value = value * base + digit;
        // Checked after each digit, so the 64-bit value cannot overflow before the check stops it.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    // Only decimal is range-checked against the sign: "$FFFFFFFF" skips this and gives -1.
    if (base == 10) {
        std::uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
        if (value > limit) return std::nullopt;
    }
    auto bits = static_cast<std::uint32_t>(value);
    // Unsigned negation wraps modulo 2^32; for "-2147483648", 0x80000000 stays 0x80000000, the
    // lowest int32.
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

}  // namespace numbertoken
