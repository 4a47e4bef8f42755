// Arithmetic modulo any m from 1 to 2^128, on residues held in 128 bits.
//
// A power of two is reduced by masking (2^128 by the natural wrap of
// unsigned 128-bit arithmetic); a modulus below 2^64 by the native 128-bit
// remainder of a product below 2^128; any other by the 256-bit product and
// a two-digit long division in base 2^64.
#pragma once

#include "lcg/natural.h"

namespace lcg {

class Modulus {
public:
    explicit Modulus(const Natural& m);  // 1 <= m <= 2^128

    Natural Value() const;
    bool IsPowerOfTwo() const { return powerOfTwo_; }

    // x mod m, for any x below 2^256.
    u128 Reduce(const Natural& x) const;

    // Residues in, residue out: a and b below m.
    u128 Add(u128 a, u128 b) const;
    u128 Sub(u128 a, u128 b) const;
    u128 Mul(u128 a, u128 b) const;

private:
    u128 m_;     // the modulus, or 0 for 2^128
    u128 mask_;  // m - 1 for a power of two
    bool powerOfTwo_;
};

// (a·b) mod m for any 1 <= m < 2^128 and a, b below m.
u128 MulMod(u128 a, u128 b, u128 m);

}  // namespace lcg
