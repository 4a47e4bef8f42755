// 512-bit two's complement arithmetic on eight 64-bit limbs.
#include "lcg/arithmetic/wide_integer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace lcg {
namespace {

// |r| < 2^62 · d leaves the floor of the long double quotient within one
// of the true quotient; larger remainders lose about 60 bits a round.
constexpr int kMaxDivisionRounds = 16;

}  // namespace

// The value fills limbs 0 and 1; the other six stay zero.
WideInteger WideInteger::FromU128(u128 value) {
    WideInteger w;
    w.limbs_[0] = static_cast<std::uint64_t>(value);
    w.limbs_[1] = static_cast<std::uint64_t>(value >> 64);
    return w;
}

WideInteger WideInteger::FromI128(i128 value) {
    if (value >= 0) return FromU128(static_cast<u128>(value));
    // -(value + 1) cannot overflow, even for -2^127. Adding 1 back in u128 gives the magnitude
    // 2^127, which is then negated.
    return -FromU128(static_cast<u128>(-(value + 1)) + 1);
}

WideInteger WideInteger::FromNatural(const Natural& value) {
    WideInteger w = FromU128(value.Low());
    w.limbs_[2] = static_cast<std::uint64_t>(value.High());
    w.limbs_[3] = static_cast<std::uint64_t>(value.High() >> 64);
    return w;
}

WideInteger WideInteger::FromSigned(const SignedInteger& value) {
    const WideInteger magnitude = FromNatural(value.magnitude);
    return value.negative ? -magnitude : magnitude;
}

WideInteger WideInteger::FromLongDouble(long double v) {
    v = std::trunc(v);
    const bool negative = v < 0;
    if (negative) v = -v;
    WideInteger w;
    // Below 2^63 the truncated value fits a 64-bit integer directly.
    if (v < 0x1p63L) {
        w.limbs_[0] = static_cast<std::uint64_t>(v);
    } else {
        int exponent = 0;
        const long double fraction = std::frexp(v, &exponent);  // v = fraction · 2^exponent, fraction in [1/2, 1)
        const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
        // v = mantissa · 2^(exponent - 64); exponent >= 64 here.
        const int shift = exponent - 64;
        const int limb = shift / 64, bit = shift % 64;
        // Example: v = 2^70 gives fraction 1/2, exponent 71, mantissa 2^63 and shift 7. Limb 0
        // gets 2^63 << 7, which is 0, and limb 1 gets 2^63 >> 57 = 64, so the value is 64·2^64 =
        // 2^70.
        if (limb < 8) w.limbs_[limb] = mantissa << bit;
        // bit = 0 is skipped because a shift by 64 is undefined.
        if (bit != 0 && limb + 1 < 8) w.limbs_[limb + 1] = mantissa >> (64 - bit);
    }
    return negative ? -w : w;
}

bool WideInteger::IsZero() const {
    return std::all_of(limbs_.begin(), limbs_.end(), [](std::uint64_t limb) { return limb == 0; });
}

long double WideInteger::ToLongDouble() const {
    if (IsNegative()) return -(-*this).ToLongDouble();
    long double v = 0;
    // Horner's rule from the top limb, rounding to long double precision.
    for (int i = 7; i >= 0; --i) v = v * 0x1p64L + static_cast<long double>(limbs_[i]);
    return v;
}

bool WideInteger::FitsU128() const {
    // The upper six limbs must be zero, so every negative value fails.
    return std::all_of(limbs_.begin() + 2, limbs_.end(), [](std::uint64_t limb) { return limb == 0; });
}

Natural WideInteger::Magnitude() const {
    if (IsNegative()) return (-*this).Magnitude();
    // Only limbs 2 and 3 form the high part; limbs 4 to 7 are ignored.
    const u128 high = (u128{limbs_[3]} << 64) | limbs_[2];
    return Natural::PowerOfTwo(128) * Natural(high) + Natural(LowU128());
}

std::string WideInteger::ToDecimal() const {
    std::string text = IsNegative() ? "-" : "";
    text += Magnitude().ToDecimal();
    return text;
}

WideInteger operator+(const WideInteger& a, const WideInteger& b) {
    WideInteger sum;
    unsigned carry = 0;
    for (int i = 0; i < 8; ++i) {
        // The carry out of limb 7 is dropped, so the sum wraps modulo 2^512.
        const u128 s = u128{a.limbs_[i]} + b.limbs_[i] + carry;
        sum.limbs_[i] = static_cast<std::uint64_t>(s);
        carry = static_cast<unsigned>(s >> 64);
    }
    return sum;
}

WideInteger operator-(const WideInteger& a) {
    WideInteger complement;
    for (int i = 0; i < 8; ++i) complement.limbs_[i] = ~a.limbs_[i];
    // Two's complement: invert every bit and add one.
    return complement + WideInteger::FromU128(1);
}

WideInteger operator-(const WideInteger& a, const WideInteger& b) { return a + (-b); }

WideInteger operator*(const WideInteger& a, const WideInteger& b) {
    WideInteger product;
    for (int i = 0; i < 8; ++i) {
        if (a.limbs_[i] == 0) continue;
        std::uint64_t carry = 0;
        // Only terms landing below limb 8 are kept, so the product wraps modulo 2^512. p fits a
        // u128, since (2^64 - 1)^2 + 2·(2^64 - 1) = 2^128 - 1.
        for (int j = 0; i + j < 8; ++j) {
            const u128 p = u128{a.limbs_[i]} * b.limbs_[j] + product.limbs_[i + j] + carry;
            product.limbs_[i + j] = static_cast<std::uint64_t>(p);
            carry = static_cast<std::uint64_t>(p >> 64);
        }
    }
    return product;
}

bool operator<(const WideInteger& a, const WideInteger& b) {
    // Of two different signs the negative value is less. Of one sign, the limbs compared as
    // unsigned from the top give the order.
    if (a.IsNegative() != b.IsNegative()) return a.IsNegative();
    for (int i = 7; i >= 0; --i)
        if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i];
    return false;
}

WideInteger FloorDivide(const WideInteger& n, const WideInteger& d) {
    if (d.IsZero()) throw std::domain_error("FloorDivide: division by zero");
    // floor(n/d) = floor(-n/-d), so the loop below only ever sees d > 0.
    if (d.IsNegative()) return FloorDivide(-n, -d);
    // n = q·d + r throughout; done when 0 <= r < d.
    WideInteger q;
    WideInteger r = n;
    const long double divisor = d.ToLongDouble();
    for (int round = 0; round < kMaxDivisionRounds; ++round) {
        if (!r.IsNegative() && r < d) return q;
        // The estimate may be off by rounding, but the exact correction r -= step·d keeps n = q·d
        // + r. Example: n = -7, d = 2 gives floor(-3.5) = -4, so q = -4 and r = 1.
        long double estimate = std::floor(r.ToLongDouble() / divisor);
        // An estimate of 0 with r outside 0..d-1 would never move, so it steps by one towards that
        // range.
        if (estimate == 0) estimate = r.IsNegative() ? -1 : 1;
        const WideInteger step = WideInteger::FromLongDouble(estimate);
        q += step;
        r -= step * d;
    }
    throw std::logic_error("FloorDivide did not converge");
}

// ceil(n/d) = -floor(-n/d): n = 7, d = 2 gives -floor(-3.5) = 4.
WideInteger CeilDivide(const WideInteger& n, const WideInteger& d) { return -FloorDivide(-n, d); }

}  // namespace lcg
