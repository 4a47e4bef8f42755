// The number and expression reader: values, precedence, and each fault
// with the place it is reported at.
#include <gtest/gtest.h>

#include <string>

#include "lcg/arithmetic/number_expression.h"

namespace {

using lcg::ExpressionFault;
using lcg::Natural;

// One accepted input paired with the exact decimal it must evaluate to; the table below holds
// these rows.
struct Valid {
    const char* text;
    const char* decimal;
};

// Rows cover decimal, 0x and 0b literals, the equal rank of ^ and **, and * above + and -. 2^3^2
// gives 512 because it is 2^9, not 8^2. 2^128 itself is accepted however it is reached.
const Valid kValid[] = {
    {"0", "0"},
    {"007", "7"},
    {"0x1F", "31"},
    {"0Xff", "255"},
    {"0b1011", "11"},
    {"0B0", "0"},
    {"2^31-1", "2147483647"},
    {"2**64", "18446744073709551616"},
    {"3*2^30+1", "3221225473"},
    {"2^3^2", "512"},  // right to left
    {"2**3^2", "512"},
    {"2*3^2", "18"},
    {"1+2*3", "7"},
    {"10-3-2", "5"},  // left to right
    {"0^0", "1"},
    {"0^5", "0"},
    {"1^340282366920938463463374607431768211456", "1"},
    {"2^128", "340282366920938463463374607431768211456"},
    {"340282366920938463463374607431768211456", "340282366920938463463374607431768211456"},
    {"0x100000000000000000000000000000000", "340282366920938463463374607431768211456"},
    {"2^128-1", "340282366920938463463374607431768211455"},
    {"2^127*2", "340282366920938463463374607431768211456"},
    {"2^128*1", "340282366920938463463374607431768211456"},
    {"2^128*0", "0"},
    {"0x5DEECE66D", "25214903917"},
    {"0000000000000000000000000000000000000000000000000001", "1"},
};

TEST(NumberExpressionTest, Values) {
    for (const Valid& v : kValid) {
        const lcg::ExpressionResult result = lcg::EvaluateExpression(v.text);
        // ASSERT ends the test before a missing value would be dereferenced; the text is streamed
        // so the failing row is named.
        ASSERT_TRUE(result.value.has_value()) << v.text;
        EXPECT_EQ(result.value->ToDecimal(), v.decimal) << v.text;
    }
}

// One rejected input: the fault it must raise and the zero-based offset where the reader reports
// it.
struct Invalid {
    const char* text;
    ExpressionFault fault;
    std::size_t position;
};

// A fault is placed at the operator whose result fails, or at the start of the offending literal.
// For "1-2" the '-' is at 1. In "2^2^2^2^2" the powers fold from the right, so the last fold is at
// the first '^', at 1. "2^128+1-1" fails at 5 because no intermediate result may pass 2^128.
// "2^129/2" reports the '/' at 5 rather than the overflow at 1.
const Invalid kInvalid[] = {
    {"", ExpressionFault::kEmpty, 0},
    {"12a", ExpressionFault::kNotADigit, 2},
    {"a", ExpressionFault::kNotADigit, 0},
    {" 1", ExpressionFault::kNotADigit, 0},
    {"1 ", ExpressionFault::kNotADigit, 1},
    {"1.5", ExpressionFault::kNotADigit, 1},
    {"0x1g", ExpressionFault::kNotADigit, 3},
    {"0b102", ExpressionFault::kNotADigit, 4},
    {"0xg", ExpressionFault::kNotADigit, 2},
    {"(1)", ExpressionFault::kNotADigit, 0},
    {"0x", ExpressionFault::kEmptyLiteral, 0},
    {"0b+1", ExpressionFault::kEmptyLiteral, 0},
    {"1+0x", ExpressionFault::kEmptyLiteral, 2},
    {"-1", ExpressionFault::kNegative, 0},
    {"2*-3", ExpressionFault::kNegative, 2},
    {"1-2", ExpressionFault::kNegative, 1},
    {"1-2+3", ExpressionFault::kNegative, 1},
    {"+1", ExpressionFault::kNumberExpected, 0},
    {"1+", ExpressionFault::kNumberExpected, 2},
    {"2^", ExpressionFault::kNumberExpected, 2},
    {"2***3", ExpressionFault::kNumberExpected, 3},
    {"*", ExpressionFault::kNumberExpected, 0},
    {"2^129", ExpressionFault::kTooLarge, 1},
    {"2^128+1", ExpressionFault::kTooLarge, 5},
    {"2^128+1-1", ExpressionFault::kTooLarge, 5},
    {"2^129/2", ExpressionFault::kNotADigit, 5},
    {"2^64*2^64*2", ExpressionFault::kTooLarge, 9},
    {"340282366920938463463374607431768211457", ExpressionFault::kTooLarge, 0},
    {"99999999999999999999999999999999999999999999999999999999999999999999999999999999",
     ExpressionFault::kTooLarge, 0},
    {"1+0x200000000000000000000000000000000", ExpressionFault::kTooLarge, 2},
    {"2^2^2^2^2", ExpressionFault::kTooLarge, 1},  // 2^65536
};

TEST(NumberExpressionTest, FaultsAndTheirPlaces) {
    for (const Invalid& v : kInvalid) {
        const lcg::ExpressionResult result = lcg::EvaluateExpression(v.text);
        // EXPECT rather than ASSERT, so every row is checked and reported even after a failure.
        EXPECT_FALSE(result.value.has_value()) << v.text;
        EXPECT_EQ(result.error.fault, v.fault) << v.text;
        EXPECT_EQ(result.error.position, v.position) << v.text;
    }
}

// At the limit: every operator with 2^128 (or what reaches it) on either
// side gives the exact value or reports the value as too large where the
// operator stands; nothing in between may fail otherwise.
struct Boundary {
    const char* text;
    // When this is null, the row must fail with kTooLarge instead of giving a value.
    const char* decimal;  // nullptr: above 2^128
    // Read only when decimal is null; rows with a value leave it at 0.
    std::size_t position = 0;  // of the fault
};

// Decimal digits of 2^128, the largest value the plain reader accepts; several rows expect it.
constexpr const char* k2To128 = "340282366920938463463374607431768211456";

// Positions count from 0: in "18446744073709551616^3" the 20-digit base puts the '^' at 20.
// "2^128**3" is 2^(128^3), so it fails at the first '^', at 1.
const Boundary kBoundary[] = {
    {"2^64*2^64", k2To128},
    {"18446744073709551616^2", k2To128},
    {"18446744073709551616^3", nullptr, 20},
    {"2^128^1", k2To128},
    {"340282366920938463463374607431768211456^1^5", k2To128},
    {"340282366920938463463374607431768211456^2", nullptr, 39},
    {"340282366920938463463374607431768211456^10", nullptr, 39},
    {"340282366920938463463374607431768211456**340282366920938463463374607431768211456", nullptr, 39},
    {"340282366920938463463374607431768211456^0", "1"},
    {"0^340282366920938463463374607431768211456", "0"},
    {"0x100000000000000000000000000000000^1", k2To128},
    {"2^128*2^128", nullptr, 5},
    {"2^128+2^128", nullptr, 5},
    {"2^128**3", nullptr, 1},
    {"2^128-2^128", "0"},
    {"2^128-1+1", k2To128},
    {"2^128-1+2", nullptr, 7},
    {"340282366920938463463374607431768211455+1", k2To128},
    {"2^127+2^127", k2To128},
    {"2^127*2+1", nullptr, 7},
    {"1*340282366920938463463374607431768211456", k2To128},
    {"340282366920938463463374607431768211456*0", "0"},
    {"4^64", k2To128},
    {"4^65", nullptr, 1},
    {"3^80", "147808829414345923316083210206383297601"},
    {"3^81", nullptr, 1},
    {"0^0", "1"},
    {"1^99999999999999999999999", "1"},
};

TEST(NumberExpressionTest, ValuesAtTheLimit) {
    for (const Boundary& b : kBoundary) {
        const lcg::ExpressionResult result = lcg::EvaluateExpression(b.text);
        // A row either gives the exact value or fails with kTooLarge at its stated position; no
        // other fault is accepted.
        if (b.decimal != nullptr) {
            ASSERT_TRUE(result.value.has_value()) << b.text;
            EXPECT_EQ(result.value->ToDecimal(), b.decimal) << b.text;
        } else {
            EXPECT_FALSE(result.value.has_value()) << b.text;
            EXPECT_EQ(result.error.fault, ExpressionFault::kTooLarge) << b.text;
            EXPECT_EQ(result.error.position, b.position) << b.text;
        }
    }
}

TEST(NumberExpressionTest, NulInsideTheTextIsNoDigit) {
    // The literal is split as "12\0" "3" so the escape stays a lone NUL rather than \03. The
    // explicit length 4 keeps that NUL and the 3 inside the view, and the NUL is reported at
    // offset 2.
    const lcg::ExpressionResult result = lcg::EvaluateExpression(std::string_view("12\0" "3", 4));
    EXPECT_FALSE(result.value.has_value());
    EXPECT_EQ(result.error.fault, ExpressionFault::kNotADigit);
    EXPECT_EQ(result.error.position, 2u);
}

// A long chain of powers is folded without recursion.
TEST(NumberExpressionTest, LongChainsStayShallow) {
    std::string ones = "1";
    // 200,000 powers of 1, each folding back to 1, so only chain length is under test, never size.
    for (int i = 0; i < 200'000; ++i) ones += "^1";
    // Comparing the optional result with Natural(1) fails if no value came back.
    EXPECT_EQ(lcg::EvaluateExpression(ones).value, Natural(1));
    std::string sum = "0";
    // 100,000 left-to-right additions; the total 100,000 stays far below the limit.
    for (int i = 0; i < 100'000; ++i) sum += "+1";
    EXPECT_EQ(lcg::EvaluateExpression(sum).value, Natural(100'000));
}

}  // namespace
