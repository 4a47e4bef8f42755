// Powers of affine maps and cycle lengths from a known multiple.
#include "lcg/cycle_length.h"

#include <stdexcept>

namespace lcg {

AffineMap Compose(const Modulus& modulus, const AffineMap& outer, const AffineMap& inner) {
    // a·(b·x + d) + c = (a·b)·x + (a·d + c)
    return {modulus.Mul(outer.multiplier, inner.multiplier),
            modulus.Add(modulus.Mul(outer.multiplier, inner.increment), outer.increment)};
}

AffineMap Power(const Modulus& modulus, AffineMap map, u128 exponent) {
    AffineMap result{modulus.Reduce(Natural(1)), 0};
    while (exponent != 0) {
        if ((exponent & 1) != 0) result = Compose(modulus, map, result);
        exponent >>= 1;
        if (exponent != 0) map = Compose(modulus, map, map);
    }
    return result;
}

u128 Apply(const Modulus& modulus, const AffineMap& map, u128 x) {
    return modulus.Add(modulus.Mul(map.multiplier, x), map.increment);
}

Natural CycleLength(const Modulus& modulus, const AffineMap& map, u128 x, const Factorisation& multiple) {
    Natural length(1);
    for (std::size_t i = 0; i < multiple.size(); ++i) {
        // T = map^(N / r^a): every other prime power of N applied in turn.
        AffineMap t = map;
        for (std::size_t j = 0; j < multiple.size(); ++j) {
            if (j == i) continue;
            for (unsigned k = 0; k < multiple[j].exponent; ++k) t = Power(modulus, t, multiple[j].prime);
        }
        const u128 r = multiple[i].prime;
        unsigned found = 0;
        while (Apply(modulus, t, x) != x) {
            if (found == multiple[i].exponent) throw std::logic_error("cycle length does not divide the multiple");
            t = Power(modulus, t, r);
            ++found;
        }
        for (unsigned k = 0; k < found; ++k) length *= Natural(r);
    }
    // The empty multiple is 1: then x must be fixed.
    if (multiple.empty() && Apply(modulus, map, x) != x)
        throw std::logic_error("cycle length does not divide the multiple");
    return length;
}

}  // namespace lcg
