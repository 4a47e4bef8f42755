// Multiply-with-carry generators of lag r (Marsaglia), and their
// equivalent multiplicative LCG (Couture and L'Ecuyer, Math. Comp. 66,
// 1997):
//
//   x(n) = (a·x(n-r) + c(n-1)) mod b,   c(n) = floor((a·x(n-r) + c(n-1)) / b).
//
// The state is (x(n-r+1), ..., x(n), c(n)), oldest first, with 0 <= x < b
// and 0 <= c < a (a carry of a or more falls below a within a few steps
// and never returns). Let m = a·b^r - 1 and
//
//   z(n) = c(n) + a·(x(n-r+1) + x(n-r+2)·b + ... + x(n)·b^(r-1)).
//
// With a·x(n-r) + c(n-1) = b·c(n) + x(n):
//   b·z(n) - z(n-1) = (a·b^r - 1)·x(n) = m·x(n),
// so z(n) = b^-1·z(n-1) mod m: the MCG of modulus m and multiplier
// b^-1 = a·b^(r-1) mod m. The map from states to z is one to one onto
// 0..m (the mixed radix digits c < a, x < b); z = 0 and z = m, the states
// of all zeros and of all b - 1 with carry a - 1, are both fixed. So the
// period of a state is the period of z mod m under the MCG.
//
// Contract: a >= 1, b >= 2, 1 <= r <= kMaxMwcLag, m <= 2^128.
#pragma once

#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/families/multiple_recursive.h"

namespace lcg {

inline constexpr unsigned kMaxMwcLag = 64;

struct Mwc {
    Natural a;
    Natural b;
    unsigned lag = 1;
};

struct MwcState {
    std::vector<Natural> x;  // x(n-r+1), ..., x(n)
    Natural carry;           // c(n)
};

// Throws FamilyInputError naming the fault: a < 1, b < 2, a lag of 0 or
// above kMaxMwcLag, a·b^r - 1 above 2^128.
Mwc CheckedMwc(const Natural& a, const Natural& b, unsigned lag);

// Throws FamilyInputError unless the state has r values below b and a
// carry below a.
void CheckMwcState(const Mwc& g, const MwcState& state);

Natural MwcModulus(const Mwc& g);     // a·b^r - 1
Natural MwcMultiplier(const Mwc& g);  // b^-1 mod m

// The equivalent MCG as an MRG of order 1, for its lattice
// (family_lattice.h): the points z/m over every z. m >= 2 (else
// FamilyInputError).
Mrg EquivalentMcg(const Mwc& g);

MwcState Step(const Mwc& g, const MwcState& state);

// z of the state, 0 <= z <= m, and back.
Natural McgValueOf(const Mwc& g, const MwcState& state);
MwcState MwcStateOf(const Mwc& g, const Natural& z);

// The period of the run from the state.
Natural MwcPeriod(const Mwc& g, const MwcState& state);

}  // namespace lcg
