// A second exact engine for the lattice tests: PARI's qflll, then qfminim
// on the integer Gram matrix of the reduced basis, with the squared length
// of the vector it names computed again in integers. And brute force over
// a box, for small moduli.
#pragma once

#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/arithmetic/signed_integer.h"

namespace latticeoracle {

// nu_t^2 of the dual lattice of b modulo m (1 <= m <= 2^128, 1 <= t <= 32)
// through PARI.
lcg::Natural PariShortestNorm2(const lcg::Natural& b, const lcg::Natural& m, unsigned t);

struct BoxMinimum {
    long long nu2;         // the least squared length over the box
    long long fewestPlanes;  // the least plane count over the box
};

// Every s in [-k, k]^t with s1 + s2·b + ... = 0 (mod m), s != 0; m < 2^31.
BoxMinimum BruteForce(long long b, long long m, unsigned t, long long k);

}  // namespace latticeoracle
