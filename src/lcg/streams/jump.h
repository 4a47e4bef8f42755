// Jumping a generator N steps at once.
//
// The n-th power of the affine map f(x) = B·x + C is again affine:
// f^N(x) = A_N·x + C_N with A_N = B^N and C_N = C·(1 + B + ... + B^(N-1)),
// all mod M. Powering the map by squaring takes O(log N) compositions
// (f^(2k) = f^k∘f^k, f^(2k+1) = f∘f^(2k)) and never divides by B - 1,
// which need not be invertible mod M. N may reach 2^256 - 1: it is read a
// bit at a time, and the residues stay below M.
#pragma once

#include "lcg/arithmetic/natural.h"
#include "lcg/period/generator.h"

namespace lcg {

struct JumpConstants {
    Natural a;  // A_N = B^N mod M
    Natural c;  // C_N mod M
};

// The constants of f^n for the generator g; for n = 0 they are (1 mod M, 0).
JumpConstants Jump(const Generator& g, const Natural& n);

// f^n(x) mod M, for x below M.
Natural JumpFrom(const Generator& g, const Natural& n, const Natural& x);

}  // namespace lcg
