// Splitting a generator over the prime powers of its modulus.
#include "lcg/period/generator.h"

namespace lcg {

std::vector<PrimePowerGenerator> Localise(const Generator& g, const ModulusFactors& factors) {
    std::vector<PrimePowerGenerator> parts;
    parts.reserve(factors.primes.size());
    for (const ModulusPrime& prime : factors.primes) parts.push_back(Localise(prime, g.b, g.c));
    return parts;
}

}  // namespace lcg
