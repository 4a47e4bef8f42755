// Integer tokens as typed: decimal, $ x X 0x 0X hexadecimal, % binary,
// & octal, with an optional sign.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace numbertoken {

// The token's value, or nothing when it is not an integer. A decimal value
// must lie in the signed 32-bit range; a value with a base mark must fit in
// 32 bits and is read as two's complement.
std::optional<std::int32_t> Convert(std::string_view token);

}  // namespace numbertoken
