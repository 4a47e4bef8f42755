// The multiple recursive generator (MRG) of order k modulo m:
//
//   x(n) = (a1·x(n-1) + a2·x(n-2) + ... + ak·x(n-k)) mod m.
//
// Its state is the column (x(n-k+1), ..., x(n)), oldest first. One step is
// the k×k companion matrix
//
//       | 0  1  0 ...  0 |
//   A = | 0  0  1 ...  0 |        (each row moves the state up one place,
//       | ...            |         the last row is the recurrence)
//       | ak ...    a2 a1|
//
// acting on that column, so that N steps are A^N (mod m), the matrix
// streams libraries print for their jumps. A^N is computed by squaring, in
// at most 2·256 matrix products for N below 2^256.
//
// Contract: 1 <= k <= kMaxMrgOrder, 2 <= m <= 2^128, coefficients are
// residues (reduced mod m by CheckMrg's caller or by Reduced) and ak != 0
// mod m. A state has k residues. Everything is exact; nothing is shared.
#pragma once

#include <vector>

#include "lcg/arithmetic/natural.h"

namespace lcg {

inline constexpr unsigned kMaxMrgOrder = 8;

struct Mrg {
    Natural m;
    std::vector<Natural> a;  // a1, ..., ak
};

using MrgState = std::vector<Natural>;           // x(n-k+1), ..., x(n)
using ResidueMatrix = std::vector<std::vector<Natural>>;  // rows

// The generator with every coefficient reduced mod m. Throws
// FamilyInputError (family_error.h) naming the fault: m < 2 or above
// 2^128, no coefficients or more than kMaxMrgOrder, ak = 0 mod m.
Mrg CheckedMrg(const Natural& m, const std::vector<Natural>& coefficients);

// Throws FamilyInputError unless the state has k entries below m.
// `allowZero`: the all-zero state is refused unless it is set.
void CheckMrgState(const Mrg& g, const MrgState& state, bool allowZero);

// The next value and the next state.
Natural NextValue(const Mrg& g, const MrgState& state);
MrgState Step(const Mrg& g, const MrgState& state);

ResidueMatrix CompanionMatrix(const Mrg& g);

// A^n mod m, 0 <= n < 2^256.
ResidueMatrix JumpMatrix(const Mrg& g, const Natural& n);

// The matrix applied to the state column, mod m.
MrgState Apply(const Natural& m, const ResidueMatrix& matrix, const MrgState& state);

// The product of two k×k matrices mod m.
ResidueMatrix Multiply(const Natural& m, const ResidueMatrix& left, const ResidueMatrix& right);

}  // namespace lcg
