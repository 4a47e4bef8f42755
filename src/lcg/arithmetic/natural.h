// Natural numbers below 2^256, the values of the analysis.
//
// Every quantity the analysis reports lies between 0 and a little above
// 2^128 (a modulus of 2^128, a period of 2^128, steps of 2^128 + 1), so a
// fixed width of 256 bits holds them all with room for one product of two
// operands up to 2^128 - 1. Arithmetic is exact: a result that does not fit
// throws std::overflow_error, a division by zero std::domain_error. Those
// are faults of the caller, never of the input: the parser checks its
// ranges with the Checked* functions, which report instead of throwing.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace lcg {

__extension__ typedef unsigned __int128 u128;

class Natural {
public:
    constexpr Natural() = default;
    constexpr Natural(u128 value) : low_(value) {}  // NOLINT: a natural is a u128 widened

    static Natural PowerOfTwo(unsigned exponent);  // exponent < 256

    bool FitsU128() const { return high_ == 0; }
    u128 Low() const { return low_; }    // the value mod 2^128
    u128 High() const { return high_; }  // the value div 2^128
    bool IsZero() const { return high_ == 0 && low_ == 0; }
    unsigned BitWidth() const;  // 0 for zero
    bool Bit(unsigned index) const;

    // k when the value is exactly 2^k.
    std::optional<unsigned> PowerOfTwoExponent() const;

    std::string ToDecimal() const;

    friend bool operator==(const Natural&, const Natural&) = default;
    friend std::strong_ordering operator<=>(const Natural& a, const Natural& b);

    friend Natural operator+(const Natural& a, const Natural& b);
    friend Natural operator-(const Natural& a, const Natural& b);  // a >= b
    friend Natural operator*(const Natural& a, const Natural& b);
    friend Natural operator/(const Natural& a, const Natural& b);
    friend Natural operator%(const Natural& a, const Natural& b);
    friend Natural operator<<(const Natural& a, unsigned shift);  // bits shifted out are lost
    friend Natural operator>>(const Natural& a, unsigned shift);

    Natural& operator+=(const Natural& b) { return *this = *this + b; }
    Natural& operator-=(const Natural& b) { return *this = *this - b; }
    Natural& operator*=(const Natural& b) { return *this = *this * b; }
    Natural& operator/=(const Natural& b) { return *this = *this / b; }

private:
    constexpr Natural(u128 high, u128 low) : low_(low), high_(high) {}
    friend std::optional<Natural> CheckedAdd(const Natural& a, const Natural& b);
    friend std::optional<Natural> CheckedMul(const Natural& a, const Natural& b);

    u128 low_ = 0;
    u128 high_ = 0;
};

// The sum and product, or nothing when they pass 2^256 - 1.
std::optional<Natural> CheckedAdd(const Natural& a, const Natural& b);
std::optional<Natural> CheckedMul(const Natural& a, const Natural& b);

// Quotient and remainder in one division; the divisor is not zero.
struct Division {
    Natural quotient;
    Natural remainder;
};
Division Divide(const Natural& dividend, const Natural& divisor);

Natural Gcd(Natural a, Natural b);  // Gcd(0, 0) = 0
Natural Lcm(const Natural& a, const Natural& b);  // Lcm(x, 0) = 0

// The full 256-bit product of two 128-bit values.
struct WideProduct {
    u128 high;
    u128 low;
};
WideProduct MultiplyWide(u128 a, u128 b);

}  // namespace lcg
