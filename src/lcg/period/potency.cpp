// The potency from the primes of M and their powers in B - 1.
#include "lcg/period/potency.h"

#include "lcg/period/modulus.h"

namespace lcg {

std::optional<unsigned> Potency(const Generator& g, const ModulusFactors& factors) {
    const Modulus m(g.m);
    const u128 bMinus1 = m.Sub(m.Reduce(g.b), m.Reduce(Natural(1)));
    unsigned potency = 1;
    for (const ModulusPrime& prime : factors.primes) {
        // v: the power of p in B - 1, up to e.
        unsigned v = 0;
        u128 rest = bMinus1;
        while (v < prime.exponent && (rest == 0 || rest % prime.prime == 0)) {
            ++v;
            if (rest != 0) rest /= prime.prime;
        }
        if (v == 0) return std::nullopt;
        potency = std::max(potency, (prime.exponent + v - 1) / v);
    }
    return potency;
}

}  // namespace lcg
