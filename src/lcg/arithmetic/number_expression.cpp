// The number and expression reader: a scanner over the text and three
// levels of precedence, each a loop, so that no input can recurse deeply.
#include "lcg/arithmetic/number_expression.h"

#include <utility>
#include <vector>

namespace lcg {
namespace {

constexpr unsigned kLimitBits = 128;

enum class Operator { kNone, kPlus, kMinus, kTimes, kPower };

// A fault as a value, so that each level can hand it up unchanged.
struct Fault {
    ExpressionFault fault;
    std::size_t position;
};

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // expression := term { ("+" | "-") term }
    std::optional<Natural> Expression() {
        auto sum = Term();
        while (sum) {
            const std::size_t at = position_;
            const Operator op = PeekOperator();
            if (op != Operator::kPlus && op != Operator::kMinus) break;
            Consume(op);
            auto term = Term();
            if (!term) return std::nullopt;
            if (op == Operator::kPlus) {
                sum = *sum + *term;
                if (*sum > NumberLimit()) return Fail(ExpressionFault::kTooLarge, at);
            } else {
                if (*term > *sum) return Fail(ExpressionFault::kNegative, at);
                sum = *sum - *term;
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
    std::optional<Natural> Term() {
        auto product = Power();
        while (product && PeekOperator() == Operator::kTimes) {
            const std::size_t at = position_;
            Consume(Operator::kTimes);
            auto factor = Power();
            if (!factor) return std::nullopt;
            auto next = CheckedMul(*product, *factor);
            if (!next || *next > NumberLimit()) return Fail(ExpressionFault::kTooLarge, at);
            product = next;
        }
        return product;
    }

    // power := literal [ ("^" | "**") power ], folded from the right.
    std::optional<Natural> Power() {
        std::vector<std::pair<Natural, std::size_t>> chain;  // each base and the operator after it
        for (;;) {
            auto base = Literal();
            if (!base) return std::nullopt;
            chain.emplace_back(*base, position_);
            if (PeekOperator() != Operator::kPower) break;
            Consume(Operator::kPower);
        }
        Natural value = chain.back().first;
        for (std::size_t i = chain.size() - 1; i-- > 0;) {
            auto next = Raise(chain[i].first, value);
            if (!next) return Fail(ExpressionFault::kTooLarge, chain[i].second);
            value = *next;
        }
        return value;
    }

    // base^exponent, or nothing above 2^128.
    static std::optional<Natural> Raise(const Natural& base, const Natural& exponent) {
        if (exponent.IsZero()) return Natural(1);
        if (base <= Natural(1)) return base;
        if (exponent > Natural(kLimitBits)) return std::nullopt;
        Natural result(1);
        for (u128 i = 0; i < exponent.Low(); ++i) {
            // result and base are each at most 2^128, so the product is at
            // most 2^256: one past the widest natural when both are 2^128.
            auto next = CheckedMul(result, base);
            if (!next || *next > NumberLimit()) return std::nullopt;
            result = *next;
        }
        return result;
    }

    // literal := decimal | 0x hex | 0b binary
    std::optional<Natural> Literal() {
        const std::size_t start = position_;
        if (position_ == text_.size()) return Fail(ExpressionFault::kNumberExpected, start);
        const char first = text_[position_];
        if (first == '-') return Fail(ExpressionFault::kNegative, start);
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
                if (position_ == text_.size() || PeekOperator() != Operator::kNone)
                    return Fail(ExpressionFault::kEmptyLiteral, start);
            }
        }
        Natural value;
        bool tooLarge = false;
        while (position_ < text_.size()) {
            const int digit = DigitValue(text_[position_], base);
            if (digit < 0) break;
            if (!tooLarge) {
                value = value * Natural(base) + Natural(static_cast<unsigned>(digit));
                tooLarge = value > NumberLimit();
            }
            ++position_;
        }
        if (position_ < text_.size() && PeekOperator() == Operator::kNone)
            return Fail(ExpressionFault::kNotADigit, position_);
        if (tooLarge) return Fail(ExpressionFault::kTooLarge, start);
        return value;
    }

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
                return position_ + 1 < text_.size() && text_[position_ + 1] == '*' ? Operator::kPower
                                                                                   : Operator::kTimes;
            default: return Operator::kNone;
        }
    }

    void Consume(Operator op) {
        position_ += op == Operator::kPower && text_[position_] == '*' ? 2 : 1;
    }

    std::nullopt_t Fail(ExpressionFault fault, std::size_t at) {
        if (!fault_) fault_ = Fault{fault, at};
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t position_ = 0;
    std::optional<Fault> fault_;
};

}  // namespace

Natural NumberLimit() { return Natural::PowerOfTwo(kLimitBits); }

ExpressionResult EvaluateExpression(std::string_view text) {
    if (text.empty()) return {std::nullopt, {ExpressionFault::kEmpty, 0}};
    Reader reader(text);
    auto value = reader.Expression();
    if (!value) {
        const auto& fault = reader.Failure();
        return {std::nullopt, {fault->fault, fault->position}};
    }
    // Literal stops only at the end or before an operator, and every
    // operator is taken by some level, so the whole text has been read.
    if (!reader.AtEnd()) return {std::nullopt, {ExpressionFault::kNotADigit, reader.Position()}};
    return {value, {}};
}

}  // namespace lcg
