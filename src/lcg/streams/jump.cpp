// The affine map raised to a 256-bit power by squaring.
#include "lcg/streams/jump.h"

#include "lcg/period/cycle_length.h"
#include "lcg/period/modulus.h"

namespace lcg {

JumpConstants Jump(const Generator& g, const Natural& n) {
    const Modulus modulus(g.m);
    AffineMap power{modulus.Reduce(g.b), modulus.Reduce(g.c)};
    // result starts as the identity map (1, 0), so n = 0 returns (1 mod M, 0).
    AffineMap result{modulus.Reduce(Natural(1)), 0};
    const unsigned bits = n.BitWidth();
    for (unsigned i = 0; i < bits; ++i) {
        // power holds f^(2^i). All powers of f commute, so composition order does not matter; for
        // n = 5 result becomes f^4∘f.
        if (n.Bit(i)) result = Compose(modulus, power, result);
        // The last squaring is skipped because no later bit would use it.
        if (i + 1 < bits) power = Compose(modulus, power, power);
    }
    return {Natural(result.multiplier), Natural(result.increment)};
}

Natural JumpFrom(const Generator& g, const Natural& n, const Natural& x) {
    const Modulus modulus(g.m);
    const JumpConstants k = Jump(g, n);
    return Natural(Apply(modulus, {k.a.Low(), k.c.Low()}, modulus.Reduce(x)));
}

}  // namespace lcg
