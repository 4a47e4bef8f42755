// Arithmetic modulo any m from 1 to 2^128, on residues held in 128 bits.
//
// A power of two is reduced by masking (2^128 by the natural wrap of
// unsigned 128-bit arithmetic); a modulus below 2^64 by one division of the
// 128-bit product by 64 bits; any other by the 256-bit product and a
// two-digit long division in base 2^64.
#pragma once

#include <cstdint>

#include "lcg/arithmetic/natural.h"

namespace lcg {

// (a·b) mod m for any 1 <= m < 2^128 and a, b below m.
u128 MulMod(u128 a, u128 b, u128 m);

class Modulus {
public:
    explicit Modulus(const Natural& m);  // 1 <= m <= 2^128

    Natural Value() const;
    bool IsPowerOfTwo() const { return powerOfTwo_; }

    // x mod m, for any x below 2^256.
    u128 Reduce(const Natural& x) const;

    // Residues in, residue out: a and b below m.
    u128 Add(u128 a, u128 b) const {
        if (powerOfTwo_) return (a + b) & mask_;
        const u128 room = m_ - a;  // a + b >= m exactly when b >= m - a
        return b >= room ? b - room : a + b;
    }
    u128 Sub(u128 a, u128 b) const {
        if (powerOfTwo_) return (a - b) & mask_;
        return a >= b ? a - b : a + (m_ - b);
    }
    u128 Mul(u128 a, u128 b) const {
        if (powerOfTwo_) return (a * b) & mask_;
        if (small_) return MulModSmall(static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b), static_cast<std::uint64_t>(m_));
        return MulMod(a, b, m_);
    }

    // (a·b) mod m for m below 2^64: one multiplication and one division
    // of 128 by 64 bits, which the quotient (below m) fits.
    static std::uint64_t MulModSmall(std::uint64_t a, std::uint64_t b, std::uint64_t m) {
#if defined(__x86_64__)
        std::uint64_t quotient, remainder;
        __asm__("mulq %3\n\tdivq %4" : "=a"(quotient), "=&d"(remainder) : "a"(a), "rm"(b), "rm"(m) : "cc");
        return remainder;
#else
        return static_cast<std::uint64_t>((u128{a} * b) % m);
#endif
    }

private:
    u128 m_;     // the modulus, or 0 for 2^128
    u128 mask_;  // m - 1 for a power of two
    bool powerOfTwo_;
    bool small_;  // below 2^64
};

}  // namespace lcg
