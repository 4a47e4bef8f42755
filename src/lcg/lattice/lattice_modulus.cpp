// M' from the generator alone.
#include "lcg/lattice/lattice_modulus.h"

namespace lcg {

Natural LatticeModulus(const Generator& g) {
    const Natural b = g.b % g.m;
    const bool multiplicative = (g.c % g.m).IsZero();
    const auto exponent = g.m.PowerOfTwoExponent();
    if (multiplicative && exponent && *exponent >= 3 && b.Bit(0)) return g.m >> 2;
    return g.m;
}

}  // namespace lcg
