// Factoring by size: powers of two off, then machine words below 2^64 and
// FactoriseWide above.
#include "lcg/factoring/factorisation.h"

#include <cstdint>
#include <stdexcept>

#include "lcg/factoring/wide_factoring.h"
#include "lcg/factoring/word_factoring.h"

namespace lcg {

Factorisation Factorise(const Natural& n) {
    if (n.IsZero() || n > Natural::PowerOfTwo(128)) throw std::domain_error("factoring outside 1..2^128");
    if (n == Natural::PowerOfTwo(128)) return {{2, 128}};
    const u128 value = n.Low();
    if ((value >> 64) == 0) return FactoriseWord(static_cast<std::uint64_t>(value));
    unsigned twos = 0;
    u128 odd = value;
    while ((odd & 1) == 0) {
        odd >>= 1;
        ++twos;
    }
    Factorisation result;
    if (twos != 0) result.push_back({2, twos});
    if ((odd >> 64) == 0) {
        for (const PrimePower& factor : FactoriseWord(static_cast<std::uint64_t>(odd))) result.push_back(factor);
    } else {
        for (const PrimePower& factor : FactoriseWide(odd)) result.push_back(factor);
    }
    return result;
}

ModulusFactors FactoriseModulus(const Natural& m) {
    ModulusFactors factors;
    for (const PrimePower& pe : Factorise(m)) {
        ModulusPrime prime{pe.prime, pe.exponent, {}};
        if (pe.prime != 2) prime.primeMinusOne = Factorise(Natural(pe.prime - 1));
        factors.primes.push_back(prime);
    }
    return factors;
}

Natural PrimePowerValue(u128 prime, unsigned exponent) {
    Natural value(1);
    for (unsigned i = 0; i < exponent; ++i) value *= Natural(prime);
    return value;
}

}  // namespace lcg
