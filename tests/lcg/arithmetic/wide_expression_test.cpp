// The reader of the one number that may pass 2^128, a count of steps: up
// to 2^256 - 1, by way of 2^256 itself; the plain reader unchanged.
#include <gtest/gtest.h>

#include "lcg/arithmetic/number_expression.h"

namespace {

using lcg::Natural;

Natural Max256() { return (Natural::PowerOfTwo(255) - Natural(1)) * Natural(2) + Natural(1); }

TEST(WideExpression, UpTo2To256Minus1) {
    const Natural top = Max256();
    for (const char* text : {"2^256-1", "4^128-1", "2^128*2^128-1", "16^64-1", "2^255+2^255-1", "2^256-0-1"}) {
        const lcg::ExpressionResult r = lcg::EvaluateWideExpression(text);
        ASSERT_TRUE(r.value) << text;
        EXPECT_EQ(*r.value, top) << text;
    }
    EXPECT_EQ(*lcg::EvaluateWideExpression("2^256-2^255").value, Natural::PowerOfTwo(255));
    EXPECT_EQ(*lcg::EvaluateWideExpression("2^200+5").value, Natural::PowerOfTwo(200) + Natural(5));
    for (const char* text : {"2^256", "2^256+0", "2^256*1", "2^257-1", "2^256*2-1", "2^256+1-2", "3^162"}) {
        const lcg::ExpressionResult r = lcg::EvaluateWideExpression(text);
        EXPECT_FALSE(r.value) << text;
        EXPECT_EQ(r.error.fault, lcg::ExpressionFault::kTooLarge) << text;
    }
    EXPECT_EQ(lcg::EvaluateWideExpression("1-2").error.fault, lcg::ExpressionFault::kNegative);
    EXPECT_EQ(lcg::EvaluateWideExpression("2^255-2^256").error.fault, lcg::ExpressionFault::kNegative);
    // The plain reader still stops at 2^128.
    EXPECT_TRUE(lcg::EvaluateExpression("2^128").value);
    EXPECT_FALSE(lcg::EvaluateExpression("2^128+1").value);
    EXPECT_FALSE(lcg::EvaluateExpression("2^256-1").value);
}

}  // namespace
