// Modular arithmetic up to 2^128.
#include "lcg/period/modulus.h"

#include <bit>
#include <cstdint>
#include <stdexcept>

namespace lcg {
namespace {

constexpr u128 kLow64 = (u128{1} << 64) - 1;

// n / d and n mod d for a quotient below 2^64 (n's top digit below d): one
// machine division, not the library's 128-bit one.
std::uint64_t DivideNarrow(u128 n, std::uint64_t d, std::uint64_t* remainder) {
#if defined(__x86_64__)
    std::uint64_t quotient;
    __asm__("divq %4"
            : "=a"(quotient), "=d"(*remainder)
            : "a"(static_cast<std::uint64_t>(n)), "d"(static_cast<std::uint64_t>(n >> 64)), "rm"(d)
            : "cc");
    return quotient;
#else
    *remainder = static_cast<std::uint64_t>(n % d);
    return static_cast<std::uint64_t>(n / d);
#endif
}

// (r·2^64 + digit) mod v for a normalised v (top bit set) and r < v: one
// step of Knuth's long division, algorithm D, in base 2^64. The quotient
// digit is estimated from the leading digits, corrected at most twice
// against the second divisor digit, and the rare remaining excess of one is
// given back by adding v.
u128 RemainderStep(u128 r, std::uint64_t digit, u128 v) {
    const u128 v1 = v >> 64;
    const u128 v0 = v & kLow64;
    u128 qhat, rhat;
    if ((r >> 64) >= v1) {  // r's top digit equals v1: the estimate would pass 2^64 - 1
        qhat = kLow64;
        rhat = r - qhat * v1;
    } else {
        std::uint64_t remainder = 0;
        qhat = DivideNarrow(r, static_cast<std::uint64_t>(v1), &remainder);
        rhat = remainder;
    }
    while (rhat <= kLow64 && qhat * v0 > ((rhat << 64) | digit)) {
        --qhat;
        rhat += v1;
    }
    // (r, digit) - qhat·v over 192 bits: a top digit and 128 low bits.
    const u128 p0 = qhat * v0;
    const u128 p1 = qhat * v1 + (p0 >> 64);
    const u128 productLow = (p1 << 64) | (p0 & kLow64);
    const u128 productTop = p1 >> 64;
    const u128 numberLow = (r << 64) | digit;
    const u128 numberTop = r >> 64;
    const u128 borrow = numberLow < productLow ? 1 : 0;
    const u128 difference = numberLow - productLow;
    if (numberTop < productTop + borrow) return difference + v;  // one too many; wraps back into [0, v)
    return difference;
}

}  // namespace

u128 MulMod(u128 a, u128 b, u128 m) {
    if (m <= kLow64) return Modulus::MulModSmall(static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b), static_cast<std::uint64_t>(m));
    const WideProduct p = MultiplyWide(a, b);  // p.high < m since a, b < m
    const int shift = std::countl_zero(static_cast<std::uint64_t>(m >> 64));
    const u128 v = m << shift;
    u128 high = p.high;
    u128 low = p.low;
    if (shift != 0) {
        high = (high << shift) | (low >> (128 - shift));
        low <<= shift;
    }
    u128 r = RemainderStep(high, static_cast<std::uint64_t>(low >> 64), v);
    r = RemainderStep(r, static_cast<std::uint64_t>(low), v);
    return r >> shift;
}

Modulus::Modulus(const Natural& m) {
    if (m.IsZero() || m > Natural::PowerOfTwo(128)) throw std::domain_error("modulus outside 1..2^128");
    m_ = m.Low();  // 2^128 wraps to 0
    powerOfTwo_ = m.PowerOfTwoExponent().has_value();
    mask_ = m_ - 1;  // all ones for 2^128
    small_ = m_ != 0 && m_ <= kLow64;
}

Natural Modulus::Value() const { return m_ == 0 ? Natural::PowerOfTwo(128) : Natural(m_); }

u128 Modulus::Reduce(const Natural& x) const {
    if (powerOfTwo_) return x.Low() & mask_;
    if (x.FitsU128()) return x.Low() % m_;
    // x = high·2^128 + low, and 2^128 mod m = (2^128 - m) mod m.
    const u128 twoTo128 = (u128{0} - m_) % m_;
    return Add(MulMod(x.High() % m_, twoTo128, m_), x.Low() % m_);
}

}  // namespace lcg
