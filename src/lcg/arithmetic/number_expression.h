// Numbers as the user writes them: a literal or an exact expression.
//
//   expression := term { ("+" | "-") term }          left to right
//   term       := power { "*" power }                left to right
//   power      := literal [ ("^" | "**") power ]     right to left: 2^3^2 = 2^9
//   literal    := decimal | ("0x" | "0X") hex digits | ("0b" | "0B") binary digits
//
// No spaces, signs, brackets or other characters. Every literal and every
// intermediate value lies between 0 and 2^128 inclusive: 2^128 is allowed,
// 2^129/2 is not, nor is 1-2+3. 0^0 is 1.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "lcg/arithmetic/natural.h"

namespace lcg {

enum class ExpressionFault {
    kEmpty,            // nothing at all
    kNumberExpected,   // an operator, or the end, where a number must stand
    kNotADigit,        // a character that is no digit of the literal's base
    kEmptyLiteral,     // "0x" or "0b" without digits
    kNegative,         // a leading minus, or a difference below 0
    kTooLarge,         // a literal or an intermediate value above 2^128
};

struct ExpressionError {
    ExpressionFault fault;
    std::size_t position;  // byte offset into the text of the fault
};

struct ExpressionResult {
    std::optional<Natural> value;
    ExpressionError error{ExpressionFault::kEmpty, 0};  // when there is no value
};

// The value of `text`, or the first fault in it.
ExpressionResult EvaluateExpression(std::string_view text);

// The same for the one number that may pass 2^128, a count of steps:
// literals below 2^256, intermediate values up to 2^256, the value up to
// 2^256 - 1 (so "2^256-1" is read).
ExpressionResult EvaluateWideExpression(std::string_view text);

// The largest value a number may take: 2^128.
Natural NumberLimit();

}  // namespace lcg
