// Natural numbers below 2^256 as two unsigned 128-bit halves.
#include "lcg/arithmetic/natural.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>

namespace lcg {
namespace {

constexpr u128 kAllOnes = ~u128{0};
constexpr u128 kLow64 = (u128{1} << 64) - 1;

// Bits needed to write x, 0 for 0: countl_zero of a zero word is 64, so the last line gives 64 -
// 64.
unsigned BitWidth128(u128 x) {
    const auto high = static_cast<std::uint64_t>(x >> 64);
    if (high != 0) return 128 - static_cast<unsigned>(std::countl_zero(high));
    return 64 - static_cast<unsigned>(std::countl_zero(static_cast<std::uint64_t>(x)));
}

// Four 64-bit limbs, least significant first, for division by a small
// number.
std::array<std::uint64_t, 4> Limbs(const Natural& n) {
    return {static_cast<std::uint64_t>(n.Low()), static_cast<std::uint64_t>(n.Low() >> 64),
            static_cast<std::uint64_t>(n.High()), static_cast<std::uint64_t>(n.High() >> 64)};
}

Natural FromLimbs(const std::array<std::uint64_t, 4>& limbs) {
    const Natural high = (u128{limbs[3]} << 64) | limbs[2];
    const Natural low = (u128{limbs[1]} << 64) | limbs[0];
    return (high << 128) + low;
}

// Long division by one limb: the quotient replaces n, the remainder is
// returned.
std::uint64_t DivideBySmall(std::array<std::uint64_t, 4>& limbs, std::uint64_t divisor) {
    // The remainder stays below the divisor, below 2^64, so (remainder << 64) | limb fits 128 bits
    // and each quotient limb fits 64 bits.
    u128 remainder = 0;
    for (int i = 3; i >= 0; --i) {
        const u128 current = (remainder << 64) | limbs[static_cast<std::size_t>(i)];
        limbs[static_cast<std::size_t>(i)] = static_cast<std::uint64_t>(current / divisor);
        remainder = current % divisor;
    }
    return static_cast<std::uint64_t>(remainder);
}

}  // namespace

Natural Natural::PowerOfTwo(unsigned exponent) {
    if (exponent >= 256) throw std::overflow_error("2^k with k >= 256");
    // From 128 on the bit lies in the high half; for exponent 200 that half is 1 << 72.
    if (exponent >= 128) return Natural(u128{1} << (exponent - 128), 0);
    return Natural(u128{1} << exponent);
}

unsigned Natural::BitWidth() const { return high_ != 0 ? 128 + BitWidth128(high_) : BitWidth128(low_); }

bool Natural::Bit(unsigned index) const {
    if (index >= 256) return false;
    return index >= 128 ? ((high_ >> (index - 128)) & 1) != 0 : ((low_ >> index) & 1) != 0;
}

std::optional<unsigned> Natural::PowerOfTwoExponent() const {
    const unsigned width = BitWidth();
    // A power of two has only its top bit set, and that bit is at width - 1; zero has width 0 and
    // gives nullopt.
    if (width == 0 || *this != PowerOfTwo(width - 1)) return std::nullopt;
    return width - 1;
}

// Nineteen decimal digits at a time.
std::string Natural::ToDecimal() const {
    if (IsZero()) return "0";
    // 10^19 is the largest power of ten below 2^64. Each chunk gives 19 digits, lowest first and
    // zero-padded, except the most significant chunk, which stops at its top nonzero digit: 10^19
    // gives chunk 0 (nineteen '0') then chunk 1 ("1"), reversed to "1" and nineteen zeros.
    constexpr std::uint64_t kChunk = 10'000'000'000'000'000'000ULL;
    auto limbs = Limbs(*this);
    std::string digits;
    while (limbs[0] != 0 || limbs[1] != 0 || limbs[2] != 0 || limbs[3] != 0) {
        std::uint64_t chunk = DivideBySmall(limbs, kChunk);
        const bool last = limbs[0] == 0 && limbs[1] == 0 && limbs[2] == 0 && limbs[3] == 0;
        for (int i = 0; i < 19 && (!last || chunk != 0); ++i) {
            digits.push_back(static_cast<char>('0' + chunk % 10));
            chunk /= 10;
        }
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::strong_ordering operator<=>(const Natural& a, const Natural& b) {
    if (a.high_ != b.high_) return a.high_ <=> b.high_;
    return a.low_ <=> b.low_;
}

std::optional<Natural> CheckedAdd(const Natural& a, const Natural& b) {
    const u128 low = a.low_ + b.low_;
    // The low halves wrapped exactly when their sum is smaller than an addend.
    const u128 carry = low < a.low_ ? 1 : 0;
    // Overflow when the high halves alone, or their sum plus the carry, pass 2^128 - 1.
    if (a.high_ > kAllOnes - b.high_ || a.high_ + b.high_ > kAllOnes - carry) return std::nullopt;
    return Natural(a.high_ + b.high_ + carry, low);
}

Natural operator+(const Natural& a, const Natural& b) {
    auto sum = CheckedAdd(a, b);
    if (!sum) throw std::overflow_error("natural sum above 2^256");
    return *sum;
}

Natural operator-(const Natural& a, const Natural& b) {
    // A negative difference throws instead of wrapping.
    if (a < b) throw std::overflow_error("natural difference below 0");
    const u128 borrow = a.low_ < b.low_ ? 1 : 0;
    return Natural(a.high_ - b.high_ - borrow, a.low_ - b.low_);
}

WideProduct MultiplyWide(u128 a, u128 b) {
    const u128 a0 = a & kLow64, a1 = a >> 64, b0 = b & kLow64, b1 = b >> 64;
    const u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // The middle column: three terms below 2^64 each, so no overflow.
    const u128 middle = (p00 >> 64) + (p01 & kLow64) + (p10 & kLow64);
    const u128 low = (middle << 64) | (p00 & kLow64);
    // Cannot overflow: the full product of two 128-bit numbers is below 2^256.
    const u128 high = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
    return {high, low};
}

std::optional<Natural> CheckedMul(const Natural& a, const Natural& b) {
    // Both high halves nonzero means a product of at least 2^256.
    if (a.high_ != 0 && b.high_ != 0) return std::nullopt;
    // One high half at most: a.low*b.low + (a.high*b.low + a.low*b.high)·2^128.
    const WideProduct lowProduct = MultiplyWide(a.low_, b.low_);
    const WideProduct cross = a.high_ != 0 ? MultiplyWide(a.high_, b.low_) : MultiplyWide(a.low_, b.high_);
    // A nonzero high half of the cross term would land at 2^256 or above, and its low half must
    // not carry out when added to the high half of the low product.
    if (cross.high != 0 || cross.low > kAllOnes - lowProduct.high) return std::nullopt;
    return Natural(lowProduct.high + cross.low, lowProduct.low);
}

Natural operator*(const Natural& a, const Natural& b) {
    auto product = CheckedMul(a, b);
    if (!product) throw std::overflow_error("natural product above 2^256");
    return *product;
}

Natural operator<<(const Natural& a, unsigned shift) {
    if (shift == 0) return a;
    if (shift >= 256) return Natural();
    if (shift >= 128) return Natural(a.low_ << (shift - 128), 0);
    // For 0 < shift < 128 the top bits of the low half move into the high half.
    return Natural((a.high_ << shift) | (a.low_ >> (128 - shift)), a.low_ << shift);
}

Natural operator>>(const Natural& a, unsigned shift) {
    if (shift == 0) return a;
    if (shift >= 256) return Natural();
    if (shift >= 128) return Natural(0, a.high_ >> (shift - 128));
    return Natural(a.high_ >> shift, (a.low_ >> shift) | (a.high_ << (128 - shift)));
}

// Native division when both fit in 128 bits, one limb at a time for a
// small divisor, and bit by bit otherwise (only values past 2^128 take that
// way, and they are rare).
Division Divide(const Natural& dividend, const Natural& divisor) {
    if (divisor.IsZero()) throw std::domain_error("division by zero");
    if (dividend.FitsU128() && divisor.FitsU128())
        return {Natural(dividend.Low() / divisor.Low()), Natural(dividend.Low() % divisor.Low())};
    // Past 2^128 with a divisor below 2^64, four limb divisions replace the bit loop.
    if (divisor.FitsU128() && divisor.Low() <= kLow64) {
        auto limbs = Limbs(dividend);
        const std::uint64_t remainder = DivideBySmall(limbs, static_cast<std::uint64_t>(divisor.Low()));
        return {FromLimbs(limbs), Natural(remainder)};
    }
    // With bit 255 set the divisor is at least 2^255, so the dividend, below 2^256, is under twice
    // it; the bit loop could also not double a remainder that large without passing 2^256.
    if (divisor.Bit(255))  // the quotient is 0 or 1
        return dividend >= divisor ? Division{Natural(1), dividend - divisor} : Division{Natural(), dividend};
    Natural quotient;
    Natural remainder;
    // Shift and subtract from the top bit down; the remainder stays below the divisor after each
    // step.
    for (int bit = static_cast<int>(dividend.BitWidth()) - 1; bit >= 0; --bit) {
        remainder = (remainder << 1) + Natural(dividend.Bit(static_cast<unsigned>(bit)) ? 1 : 0);
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient += Natural::PowerOfTwo(static_cast<unsigned>(bit));
        }
    }
    return {quotient, remainder};
}

Natural operator/(const Natural& a, const Natural& b) { return Divide(a, b).quotient; }
Natural operator%(const Natural& a, const Natural& b) { return Divide(a, b).remainder; }

Natural Gcd(Natural a, Natural b) {
    // Euclid's algorithm; Gcd(a, 0) is a and Gcd(0, 0) is 0.
    while (!b.IsZero()) {
        Natural r = a % b;
        a = b;
        b = r;
    }
    return a;
}

Natural Lcm(const Natural& a, const Natural& b) {
    if (a.IsZero() || b.IsZero()) return Natural();
    // Dividing before multiplying keeps the intermediate no larger than the result; the product
    // still throws if the lcm passes 2^256.
    return a / Gcd(a, b) * b;
}

}  // namespace lcg
