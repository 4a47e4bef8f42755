// Powers of affine maps and cycle lengths from a known multiple.
#include "lcg/period/cycle_length.h"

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

namespace {

// map raised to every prime power of multiple[first, last).
AffineMap PowerByPrimes(const Modulus& modulus, AffineMap map, const Factorisation& multiple, std::size_t first,
                        std::size_t last) {
    for (std::size_t i = first; i < last; ++i)
        for (unsigned k = 0; k < multiple[i].exponent; ++k) map = Power(modulus, map, multiple[i].prime);
    return map;
}

// The cycle length of x, known to divide the product of multiple[first,
// last), as the product of its parts on the two halves of those primes.
Natural CycleLengthWithin(const Modulus& modulus, const AffineMap& map, u128 x, const Factorisation& multiple,
                          std::size_t first, std::size_t last) {
    if (last - first == 1) {
        const u128 r = multiple[first].prime;
        AffineMap t = map;
        Natural length(1);
        for (unsigned found = 0; Apply(modulus, t, x) != x; ++found) {
            if (found == multiple[first].exponent) throw std::logic_error("cycle length does not divide the multiple");
            t = Power(modulus, t, r);
            length *= Natural(r);
        }
        return length;
    }
    const std::size_t middle = first + (last - first) / 2;
    return CycleLengthWithin(modulus, PowerByPrimes(modulus, map, multiple, middle, last), x, multiple, first, middle) *
           CycleLengthWithin(modulus, PowerByPrimes(modulus, map, multiple, first, middle), x, multiple, middle, last);
}

}  // namespace

// A fixed point, the one cycle of every contracting part and of many
// classes, is seen in one step.
Natural CycleLength(const Modulus& modulus, const AffineMap& map, u128 x, const Factorisation& multiple) {
    if (Apply(modulus, map, x) == x) return Natural(1);
    // The empty multiple is 1: then x must be fixed.
    if (multiple.empty()) throw std::logic_error("cycle length does not divide the multiple");
    return CycleLengthWithin(modulus, map, x, multiple, 0, multiple.size());
}

}  // namespace lcg
