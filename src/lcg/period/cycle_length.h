// Affine maps x -> a·x + c on residues, their powers, and the length of the
// cycle through a point.
//
// The n-th power of an affine map is again affine, so it is found by
// squaring in O(log n) compositions. For a point x on a cycle, the set of
// n with map^n(x) = x is the set of multiples of the cycle length L. Given
// any multiple N of L with its primes, L is found prime by prime: for a
// prime r with r^a exactly dividing N, the map T = map^(N / r^a) moves x
// round a cycle of length r^(v_r(L)), and that exponent is the least j with
// T^(r^j)(x) = x. The T of all primes come from one tree: the map raised to
// the prime powers of one half of N serves every prime of the other half,
// so the work is O(log N · log k) compositions for k primes, not O(k log N).
#pragma once

#include "lcg/arithmetic/natural.h"
#include "lcg/factoring/factorisation.h"
#include "lcg/period/modulus.h"

namespace lcg {

struct AffineMap {
    u128 multiplier;
    u128 increment;
};

// outer(inner(x)).
AffineMap Compose(const Modulus& modulus, const AffineMap& outer, const AffineMap& inner);

// map^exponent; map^0 is the identity.
AffineMap Power(const Modulus& modulus, AffineMap map, u128 exponent);

u128 Apply(const Modulus& modulus, const AffineMap& map, u128 x);

// The least n >= 1 with map^n(x) = x. `multiple` is the factorisation of a
// multiple of that length; x must lie on a cycle (for a bijection, every
// point does). Throws std::logic_error when the multiple is not one.
Natural CycleLength(const Modulus& modulus, const AffineMap& map, u128 x, const Factorisation& multiple);

}  // namespace lcg
