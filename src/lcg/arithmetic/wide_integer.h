// Signed integers of 512 bits, two's complement, for the geometry of the
// pictures: cross products of lattice vectors with points of a window,
// each factor up to a little above 2^128, so products up to about 2^260.
//
// Addition, subtraction and multiplication wrap modulo 2^512; the callers
// keep every value far below 2^511 (at most about 2^300), so they are
// exact. FloorDivide is exact too; it estimates the quotient in long
// double and corrects it with exact products, a few rounds at most.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "lcg/arithmetic/natural.h"
#include "lcg/arithmetic/signed_integer.h"

namespace lcg {

class WideInteger {
public:
    constexpr WideInteger() = default;
    static WideInteger FromI128(i128 value);
    static WideInteger FromU128(u128 value);
    static WideInteger FromNatural(const Natural& value);
    static WideInteger FromSigned(const SignedInteger& value);
    // The integer part of v (truncated towards zero); |v| below 2^500.
    static WideInteger FromLongDouble(long double v);

    bool IsNegative() const { return (limbs_[7] >> 63) != 0; }
    bool IsZero() const;
    long double ToLongDouble() const;
    // The value when it lies in 0 .. 2^128 - 1, else nothing is promised;
    // check with FitsU128 first.
    bool FitsU128() const;
    u128 LowU128() const { return (u128{limbs_[1]} << 64) | limbs_[0]; }
    // The magnitude, when it is below 2^256.
    Natural Magnitude() const;
    std::string ToDecimal() const;

    friend WideInteger operator+(const WideInteger& a, const WideInteger& b);
    friend WideInteger operator-(const WideInteger& a, const WideInteger& b);
    friend WideInteger operator-(const WideInteger& a);
    friend WideInteger operator*(const WideInteger& a, const WideInteger& b);
    friend bool operator==(const WideInteger& a, const WideInteger& b) = default;
    friend bool operator<(const WideInteger& a, const WideInteger& b);
    friend bool operator<=(const WideInteger& a, const WideInteger& b) { return !(b < a); }
    friend bool operator>(const WideInteger& a, const WideInteger& b) { return b < a; }
    friend bool operator>=(const WideInteger& a, const WideInteger& b) { return !(a < b); }
    WideInteger& operator+=(const WideInteger& b) { return *this = *this + b; }
    WideInteger& operator-=(const WideInteger& b) { return *this = *this - b; }

private:
    std::array<std::uint64_t, 8> limbs_{};  // least significant first
};

// floor(n / d) and ceil(n / d) for d != 0, exact.
WideInteger FloorDivide(const WideInteger& n, const WideInteger& d);
WideInteger CeilDivide(const WideInteger& n, const WideInteger& d);

}  // namespace lcg
