// The number and expression reader: a scanner over the text and three
// levels of precedence, each a loop, so that no input can recurse deeply.
#include "lcg/arithmetic/number_expression.h"

#include <utility>
#include <vector>

namespace lcg {
namespace {

// Exponent of the narrow reader's limit. NumberLimit is 2^128, and Raise refuses any larger
// exponent for a base of 2 or more, since 2^129 already passes the limit.
constexpr unsigned kLimitBits = 128;

// kPower stands for both "^" and "**". kNone is any other character, or the end of the text.
enum class Operator { kNone, kPlus, kMinus, kTimes, kPower };

// A value of the reader: a natural, or exactly 2^256 (full), which the wide
// reader meets on its way to 2^256 - 1.
struct Value {
    Natural n;
    // When full is set, n is 0 in every Value the reader builds. Taking a full value from a full
    // value relies on this and yields 0.
    bool full = false;
};

// 2^256 - 1, the largest natural.
Natural WideMax() { return (Natural::PowerOfTwo(255) - Natural(1)) * Natural(2) + Natural(1); }

// a + b, or nothing above 2^256.
std::optional<Value> Sum(const Value& a, const Value& b) {
    // A full operand gives 2^256 only when the other is exactly 0 and not full. Any more passes
    // 2^256.
    if (a.full || b.full) {
        if ((a.full && b.n.IsZero() && !b.full) || (b.full && a.n.IsZero() && !a.full)) return Value{Natural(0), true};
        return std::nullopt;
    }
    if (auto sum = CheckedAdd(a.n, b.n)) return Value{*sum};
    // CheckedAdd overflowed, so a.n is at least 1 and a.n - 1 cannot underflow. The sum is exactly
    // 2^256 when a - 1 equals (2^256 - 1) - b. Example: a = b = 2^255 gives 2^255 - 1 on both
    // sides.
    if (a.n - Natural(1) == WideMax() - b.n) return Value{Natural(0), true};
    return std::nullopt;
}

// a·b, or nothing above 2^256.
std::optional<Value> Product(const Value& a, const Value& b) {
    // Multiplying by a full value: 0 stays 0, 1 gives 2^256 again, and anything larger, or a
    // second full value, passes 2^256.
    if (a.full || b.full) {
        const Value& other = a.full ? b : a;
        if (other.full) return std::nullopt;
        if (other.n.IsZero()) return Value{Natural(0)};
        if (other.n == Natural(1)) return Value{Natural(0), true};
        return std::nullopt;
    }
    if (auto product = CheckedMul(a.n, b.n)) return Value{*product};
    // CheckedMul overflowed. A product of exactly 2^256 has only the prime factor 2, so both
    // operands must be powers of two whose exponents sum to 256, such as 2^100·2^156.
    const auto ea = a.n.PowerOfTwoExponent();
    const auto eb = b.n.PowerOfTwoExponent();
    if (ea && eb && *ea + *eb == 256) return Value{Natural(0), true};
    return std::nullopt;
}

// A fault as a value, so that each level can hand it up unchanged.
struct Fault {
    ExpressionFault fault;
    std::size_t position;
};

// One pass over the text from position_. Each level reads its operands through the level below and
// stops at the first operator it does not take, leaving position_ on it. wide_ changes only the
// limits.
class Reader {
public:
    Reader(std::string_view text, bool wide) : text_(text), wide_(wide) {}

    // expression := term { ("+" | "-") term }
    std::optional<Value> Expression() {
        auto sum = Term();
        while (sum) {
            // The operator's own offset, so a fault of this step points at the "+" or "-".
            const std::size_t at = position_;
            const Operator op = PeekOperator();
            if (op != Operator::kPlus && op != Operator::kMinus) break;
            Consume(op);
            auto term = Term();
            // The level below has already recorded the fault.
            if (!term) return std::nullopt;
            if (op == Operator::kPlus) {
                sum = Sum(*sum, *term);
                if (!sum || TooLarge(*sum)) return Fail(ExpressionFault::kTooLarge, at);
            } else {
                // 2^256 taken from anything smaller is negative.
                if (term->full && !sum->full) return Fail(ExpressionFault::kNegative, at);
                if (sum->full && !term->full) {
                    // 2^256 - t is formed as (2^256 - 1) - t + 1 so every step stays in range;
                    // "2^256-1" comes out as 2^256 - 1. With t = 0 the value stays full.
                    sum = term->n.IsZero() ? *sum : Value{WideMax() - term->n + Natural(1)};
                } else {
                    // Both operands are ordinary, or both are full; two full values both have n =
                    // 0 and give 0.
                    if (term->n > sum->n) return Fail(ExpressionFault::kNegative, at);
                    sum = Value{sum->n - term->n};
                }
            }
        }
        return sum;
    }

    // After the expression: the end, or a character that fits nowhere.
    bool AtEnd() const { return position_ == text_.size(); }
    std::size_t Position() const { return position_; }
    const std::optional<Fault>& Failure() const { return fault_; }

private:
    // term := power { "*" power }
    std::optional<Value> Term() {
        auto product = Power();
        while (product && PeekOperator() == Operator::kTimes) {
            const std::size_t at = position_;
            Consume(Operator::kTimes);
            auto factor = Power();
            if (!factor) return std::nullopt;
            auto next = Product(*product, *factor);
            if (!next || TooLarge(*next)) return Fail(ExpressionFault::kTooLarge, at);
            product = next;
        }
        return product;
    }

    // power := literal [ ("^" | "**") power ], folded from the right.
    std::optional<Value> Power() {
        // The whole chain is collected first and folded by a loop rather than by recursion, so a
        // long chain of powers adds no stack depth. The stored offset is that of the operator
        // after the base, or the end.
        std::vector<std::pair<Value, std::size_t>> chain;  // each base and the operator after it
        for (;;) {
            auto base = Literal();
            if (!base) return std::nullopt;
            chain.emplace_back(Value{*base}, position_);
            if (PeekOperator() != Operator::kPower) break;
            Consume(Operator::kPower);
        }
        Value value = chain.back().first;
        // Folds from the next-to-last base down to the first. For 2^3^2 it computes 3^2 = 9, then
        // 2^9 = 512.
        for (std::size_t i = chain.size() - 1; i-- > 0;) {
            auto next = Raise(chain[i].first, value);
            // The fault points at the power operator that follows base i.
            if (!next) return Fail(ExpressionFault::kTooLarge, chain[i].second);
            value = *next;
        }
        return value;
    }

    // base^exponent, or nothing above the limit.
    std::optional<Value> Raise(const Value& base, const Value& exponent) const {
        // An exponent of 2^256: bases 0 and 1 keep their value, and any larger base passes every
        // limit.
        if (exponent.full) return base.full || base.n > Natural(1) ? std::nullopt : std::optional<Value>(base);
        // This also covers 0^0 = 1 and a full base.
        if (exponent.n.IsZero()) return Value{Natural(1)};
        // Without this, a base of 0 or 1 with an exponent above the limit would be refused by the
        // next check.
        if (!base.full && base.n <= Natural(1)) return base;
        // The base is 2 or more, or full, so the result is at least 2^e and passes 2^LimitBits
        // once e does. This also bounds the loop to 256 rounds and makes Low() the whole exponent.
        if (exponent.n > Natural(LimitBits())) return std::nullopt;
        Value result{Natural(1)};
        // Stops at the first step beyond the limit. In the wide reader TooLarge is false, so only
        // Product can refuse.
        for (u128 i = 0; i < exponent.n.Low(); ++i) {
            auto next = Product(result, base);
            if (!next || TooLarge(*next)) return std::nullopt;
            result = *next;
        }
        return result;
    }

    // The wide reader allows exponents up to 256, so 2^256 itself can be formed as a full value.
    unsigned LimitBits() const { return wide_ ? 256 : kLimitBits; }
    // Above 2^128, or for the wide reader above 2^256.
    bool TooLarge(const Value& v) const { return !wide_ && (v.full || v.n > NumberLimit()); }

    // literal := decimal | 0x hex | 0b binary
    std::optional<Natural> Literal() {
        // Every fault of a literal is placed at its first character, except a stray character,
        // which is reported at its own offset.
        const std::size_t start = position_;
        if (position_ == text_.size()) return Fail(ExpressionFault::kNumberExpected, start);
        const char first = text_[position_];
        if (first == '-') return Fail(ExpressionFault::kNegative, start);
        // A text starting with an operator, such as "+1" or "2^*3", gives kNumberExpected; one
        // starting with a letter gives kNotADigit.
        if (first < '0' || first > '9') {
            const bool operatorHere = PeekOperator() != Operator::kNone;
            return Fail(operatorHere ? ExpressionFault::kNumberExpected : ExpressionFault::kNotADigit, start);
        }
        unsigned base = 10;
        if (first == '0' && position_ + 1 < text_.size()) {
            const char mark = text_[position_ + 1];
            if (mark == 'x' || mark == 'X') base = 16;
            if (mark == 'b' || mark == 'B') base = 2;
            if (base != 10) {
                position_ += 2;
                // A prefix followed by nothing or by an operator is empty. A prefix followed by
                // another non-digit, such as "0xg", falls through to the stray-character check
                // below.
                if (position_ == text_.size() || PeekOperator() != Operator::kNone)
                    return Fail(ExpressionFault::kEmptyLiteral, start);
            }
        }
        Natural value;
        bool tooLarge = false;
        while (position_ < text_.size()) {
            const int digit = DigitValue(text_[position_], base);
            if (digit < 0) break;
            // Once the value is too large, digits are still skipped so the literal is read to its
            // end. A stray character after it is then reported before kTooLarge.
            if (!tooLarge) {
                auto next = Product(Value{value}, Value{Natural(base)});
                if (next) next = Sum(*next, Value{Natural(static_cast<unsigned>(digit))});
                // A full value is too large even for the wide reader, because literals stay below
                // 2^256.
                tooLarge = !next || next->full || TooLarge(*next);
                if (!tooLarge) value = next->n;
            }
            ++position_;
        }
        // The literal ended at a character that is neither a digit of its base nor an operator,
        // such as "2" in "0b102" at offset 4.
        if (position_ < text_.size() && PeekOperator() == Operator::kNone)
            return Fail(ExpressionFault::kNotADigit, position_);
        if (tooLarge) return Fail(ExpressionFault::kTooLarge, start);
        return value;
    }

    // Letters a-f in either case count as 10-15. A digit not below the base, like '9' in base 2 or
    // 'a' in base 10, gives -1.
    static int DigitValue(char ch, unsigned base) {
        int value = -1;
        if (ch >= '0' && ch <= '9') value = ch - '0';
        if (ch >= 'a' && ch <= 'f') value = ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') value = ch - 'A' + 10;
        return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
    }

    Operator PeekOperator() const {
        if (position_ >= text_.size()) return Operator::kNone;
        switch (text_[position_]) {
            case '+': return Operator::kPlus;
            case '-': return Operator::kMinus;
            case '^': return Operator::kPower;
            case '*':
                // Two stars are one power operator, so "2**3" is 8. A third star then stands where
                // a number must.
                return position_ + 1 < text_.size() && text_[position_ + 1] == '*' ? Operator::kPower
                                                                                   : Operator::kTimes;
            default: return Operator::kNone;
        }
    }

    void Consume(Operator op) {
        // Assumes position_ is on the operator that op was peeked from; "**" takes two characters.
        position_ += op == Operator::kPower && text_[position_] == '*' ? 2 : 1;
    }

    // Keeps only the first fault recorded. Returning nullopt_t lets a level returning either
    // optional type write return Fail(...).
    std::nullopt_t Fail(ExpressionFault fault, std::size_t at) {
        if (!fault_) fault_ = Fault{fault, at};
        return std::nullopt;
    }

    std::string_view text_;
    bool wide_;
    std::size_t position_ = 0;
    std::optional<Fault> fault_;
};

}  // namespace

Natural NumberLimit() { return Natural::PowerOfTwo(kLimitBits); }

namespace {

ExpressionResult Evaluate(std::string_view text, bool wide) {
    if (text.empty()) return {std::nullopt, {ExpressionFault::kEmpty, 0}};
    Reader reader(text, wide);
    auto value = reader.Expression();
    // Every path that yields no value passes through Fail, so the fault is set here.
    if (!value) {
        const auto& fault = reader.Failure();
        return {std::nullopt, {fault->fault, fault->position}};
    }
    // Literal stops only at the end or before an operator, and every
    // operator is taken by some level, so the whole text has been read.
    if (!reader.AtEnd()) return {std::nullopt, {ExpressionFault::kNotADigit, reader.Position()}};
    // Only the wide reader can end at exactly 2^256, as in "2^256". That is reported at offset 0,
    // while "2^256-1" is read.
    if (value->full) return {std::nullopt, {ExpressionFault::kTooLarge, 0}};
    return {value->n, {}};
}

}  // namespace

ExpressionResult EvaluateExpression(std::string_view text) { return Evaluate(text, false); }

ExpressionResult EvaluateWideExpression(std::string_view text) { return Evaluate(text, true); }

}  // namespace lcg
