// Integer tokens as typed at the parameter prompts.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tavelmirdon/screen/number_token.h"

namespace {

// A nullopt value marks a token that Convert must reject.
struct Case {
    const char* token;
    std::optional<std::int32_t> value;
};

// $, x, X, 0x and 0X start hex, % binary and & octal, and a sign may come before the prefix.
// Prefixed forms fill all 32 bits, so "$FFFFFFFF" is -1, while decimal must fit the int32 range as
// written.
TEST(NumberToken, Forms) {
    const std::vector<Case> cases = {
        {"0", 0}, {"007", 7}, {"+7", 7}, {"-5", -5}, {"65537", 65537},
        {"$1F", 31}, {"x1F", 31}, {"X1f", 31}, {"0x1F", 31}, {"0X1f", 31},
        {"%101", 5}, {"&17", 15}, {"-$10", -16}, {"+%1", 1},
        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
        {"$FFFFFFFF", -1}, {"$80000000", INT32_MIN}, {"-$80000000", INT32_MIN}, {"%11111111111111111111111111111111", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(numbertoken::Convert(c.token), c.value) << c.token;
}

// A sign after the prefix, a doubled sign, a digit outside the base or more than 32 bits is
// rejected. An empty token is rejected too.
TEST(NumberToken, Rejected) {
    for (const char* token : {"", "+", "-", "abc", "1e3", "3.5", "12a", "$", "0x", "x", "%", "&", "%102",
                              "&8", "$G", "+-5", "--5", "2147483648", "-2147483649", "$100000000",
                              "99999999999999999999", "0x-1", "1 2"})
        EXPECT_EQ(numbertoken::Convert(token), std::nullopt) << token;
}

}  // namespace
