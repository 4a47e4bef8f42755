// The modulus of the lattice a generator's points lie on.
//
// The spectral test belongs to the multiplier B and a modulus M' (Knuth,
// TAOCP vol. 2, 3.3.4). M' = M/4 for a multiplicative generator (C = 0 mod
// M) with M = 2^e, e >= 3, and B odd: its run from an odd start stays in
// one residue class mod 4, and its points lie on the lattice of modulus
// M/4. Otherwise M' = M.
#pragma once

#include "lcg/arithmetic/natural.h"
#include "lcg/period/generator.h"

namespace lcg {

Natural LatticeModulus(const Generator& g);

}  // namespace lcg
