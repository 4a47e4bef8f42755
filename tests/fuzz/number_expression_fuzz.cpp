// Fuzz target: lcg-period's numbers and expressions, checked against a
// plain reference evaluator written with schoolbook big integers (base
// 2^32 limbs) and its own recursive grammar.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "../lcg/arithmetic/schoolbook_natural.h"
#include "lcg/arithmetic/number_expression.h"
#include "property.h"

namespace {

using schoolbook::Add;
using schoolbook::Big;
using schoolbook::Compare;
using schoolbook::FromNatural;
using schoolbook::Multiply;
using schoolbook::Subtract;

// Limbs run least significant first, so a 1 in the fifth limb stands for 2^128; Within accepts a
// value equal to it.
const Big kLimit{0, 0, 0, 0, 1};  // 2^128

// Recursive descent with Sum above Product above Power above Literal; any fault returns nullopt,
// and no spaces, parentheses or signs before a number are accepted.
class ReferenceEvaluator {
public:
    explicit ReferenceEvaluator(std::string_view text) : text_(text) {}

    std::optional<Big> Evaluate() {
        auto value = Sum();
        // Trailing text rejects the whole input: for "12z", Sum stops with at_ at 2 of 3.
        if (!value || at_ != text_.size()) return std::nullopt;
        return value;
    }

private:
    bool Within(const Big& value) const { return Compare(value, kLimit) <= 0; }

    std::optional<Big> Sum() {
        auto left = Product();
        // Left to right, so "7-2-3" is (7-2)-3, which is 2.
        while (left && at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
            const char op = text_[at_++];
            auto right = Product();
            if (!right) return std::nullopt;
            if (op == '+') {
                left = Add(*left, *right);
                if (!Within(*left)) return std::nullopt;
            } else {
                // A negative partial result rejects, so "1-2+5" fails even though it would end at
                // 4.
                if (Compare(*left, *right) < 0) return std::nullopt;
                left = Subtract(*left, *right);
            }
        }
        return left;
    }

    // "**" is a power sign, so Product must not read its first star as a multiplication.
    bool PowerSignAt(std::size_t at) const {
        return at < text_.size() &&
               (text_[at] == '^' || (text_[at] == '*' && at + 1 < text_.size() && text_[at + 1] == '*'));
    }

    std::optional<Big> Product() {
        auto left = Power();
        while (left && at_ < text_.size() && text_[at_] == '*' && !PowerSignAt(at_)) {
            ++at_;
            auto right = Power();
            if (!right) return std::nullopt;
            left = Multiply(*left, *right);
            if (!Within(*left)) return std::nullopt;
        }
        return left;
    }

    // Right to left by recursion.
    std::optional<Big> Power() {
        auto base = Literal();
        if (!base || !PowerSignAt(at_)) return base;
        // Steps over "^" or over both stars of "**".
        at_ += text_[at_] == '^' ? 1 : 2;
        // The recursion makes power right-associative: "2**3**2" is 2^9, which is 512.
        auto exponent = Power();
        if (!exponent) return std::nullopt;
        // An exponent with no limbs gives 1, whatever the base.
        if (exponent->empty()) return Big{1};
        // A base of 0 or 1 is its own power, so a huge exponent needs no loop.
        if (Compare(*base, Big{1}) <= 0) return base;
        // With a base of at least 2, an exponent above 128 passes 2^128, so it is rejected without
        // looping; below that, limb 0 holds the whole exponent.
        if (Compare(*exponent, Big{128}) > 0) return std::nullopt;
        Big result{1};
        for (std::uint32_t i = 0; i < (*exponent)[0]; ++i) {
            result = Multiply(result, *base);
            if (!Within(result)) return std::nullopt;
        }
        return result;
    }

    std::optional<Big> Literal() {
        unsigned base = 10;
        // A prefix with no digit after it, such as "0x+1", reaches digits == 0 and fails.
        if (text_.substr(at_, 2) == "0x" || text_.substr(at_, 2) == "0X") base = 16;
        if (text_.substr(at_, 2) == "0b" || text_.substr(at_, 2) == "0B") base = 2;
        if (base != 10) at_ += 2;
        Big value;
        std::size_t digits = 0;
        while (at_ < text_.size()) {
            const char ch = text_[at_];
            unsigned digit = 99;
            if (ch >= '0' && ch <= '9') digit = static_cast<unsigned>(ch - '0');
            // Letters count only in base 16; elsewhere digit >= base ends the literal, so "12a"
            // leaves 'a' for Evaluate to reject.
            if (ch >= 'a' && ch <= 'f') digit = static_cast<unsigned>(ch - 'a' + 10);
            if (ch >= 'A' && ch <= 'F') digit = static_cast<unsigned>(ch - 'A' + 10);
            if (digit >= base) break;
            value = Add(Multiply(value, Big{base}), Big{digit});
            if (!Within(value)) return std::nullopt;
            ++at_;
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        return value;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const lcg::ExpressionResult got = lcg::EvaluateExpression(text);
    const std::optional<Big> want = ReferenceEvaluator(text).Evaluate();
    property::Require(got.value.has_value() == want.has_value(), "the reader accepts what the reference accepts");
    property::Require(!got.value || FromNatural(*got.value) == *want, "the reader gives the reference's value");
    // The fault position is checked only when the text is rejected.
    property::Require(got.value || got.error.position <= size, "a fault lies within the text");
    property::Require(!got.value || *got.value <= lcg::NumberLimit(), "a value is at most 2^128");
    return 0;
}
