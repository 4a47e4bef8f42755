// Signed integers of the lattice work: a sign and a magnitude below 2^256.
//
// Lattice vectors have integer coordinates of either sign. The shortest
// dual vectors the reports name have coordinates below 2^65 in magnitude,
// but a reduced basis may hold a vector as long as the modulus (2^128), so
// the magnitude is a Natural. Zero is never negative.
#pragma once

#include <string>
#include <vector>

#include "lcg/arithmetic/natural.h"

namespace lcg {

__extension__ typedef __int128 i128;

struct SignedInteger {
    bool negative = false;
    Natural magnitude;

    static SignedInteger FromI128(i128 value);

    bool IsZero() const { return magnitude.IsZero(); }
    std::string ToDecimal() const;  // "-" before a negative value

    friend bool operator==(const SignedInteger&, const SignedInteger&) = default;
    friend bool operator<(const SignedInteger& a, const SignedInteger& b);
};

using LatticeVector = std::vector<SignedInteger>;

// -v when the first nonzero entry of v is negative: of v and -v the one
// whose first nonzero entry is positive.
void Orient(LatticeVector& v);

// Signed values compared entry by entry, the first difference deciding
// (vectors of one length): the order in which the reports pick one vector
// among equals, whatever library found them.
bool LexicographicallyLess(const LatticeVector& a, const LatticeVector& b);

}  // namespace lcg
