// Factoring through PARI: powers of two are taken off here, the odd part
// below 2^128 goes to PARI's integer factoring.
#include "lcg/factorisation.h"

#include <pari/pari.h>

#include <cstdint>
#include <mutex>
#include <stdexcept>

namespace lcg {
namespace {

constexpr std::size_t kStackBytes = std::size_t{1} << 23;
constexpr std::size_t kStackLimitBytes = std::size_t{1} << 30;
constexpr ulong kFirstPrimeTable = 1 << 16;
constexpr ulong kLargePrimeTable = 1 << 19;
constexpr int kFactoringsBeforeGrowth = 64;

// PARI's defaults and stack, without its signal handlers or threads. The
// prime table starts small: PARI's full set-up of primes takes longer than
// a whole small case. Once a run has factored enough numbers to pay for
// it, the table grows to the size gp uses, which factors a quarter faster.
void StartPari() {
    static std::once_flag started;
    std::call_once(started, [] {
        pari_init_opts(kStackBytes, 0, INIT_DFTm | INIT_noIMTm | INIT_noPRIMEm);
        initprimetable(kFirstPrimeTable);
        paristack_setsize(kStackBytes, kStackLimitBytes);
    });
    static int factorings = 0;
    if (++factorings == kFactoringsBeforeGrowth) pari_init_primes(kLargePrimeTable);
}

u128 ToU128(GEN integer) {
    const long words = lgefint(integer) - 2;
    if (words > 2) throw std::logic_error("PARI returned a prime above 2^128");
    u128 value = 0;
    for (long i = words - 1; i >= 0; --i) value = (value << 64) | static_cast<ulong>(*int_W(integer, i));
    return value;
}

// The odd part, below 2^128, handed to factoru below 2^64 and to Z_factor
// above. A PARI error comes back
// through its own long jump; only C values live in between.
Factorisation FactoriseOdd(u128 odd) {
    Factorisation result;
    if (odd == 1) return result;
    StartPari();
    constexpr std::size_t kMaxPrimes = 40;  // an odd number below 2^128 has at most 30 distinct primes
    PrimePower found[kMaxPrimes];
    long count = 0;
    bool failed = false;
    const pari_sp top = avma;
    pari_CATCH(CATCH_ALL) { failed = true; }
    pari_TRY {
        if ((odd >> 64) == 0) {
            // One word: factoru works on machine words throughout.
            GEN pair = factoru(static_cast<ulong>(odd));
            GEN primes = gel(pair, 1);
            GEN exponents = gel(pair, 2);
            count = lg(primes) - 1;
            for (long i = 0; i < count && i < static_cast<long>(kMaxPrimes); ++i)
                found[i] = {static_cast<ulong>(primes[i + 1]), static_cast<unsigned>(exponents[i + 1])};
        } else {
            GEN matrix = Z_factor(uutoi(static_cast<ulong>(odd >> 64), static_cast<ulong>(odd)));
            GEN primes = gel(matrix, 1);
            GEN exponents = gel(matrix, 2);
            count = lg(primes) - 1;
            for (long i = 0; i < count && i < static_cast<long>(kMaxPrimes); ++i)
                found[i] = {ToU128(gel(primes, i + 1)), static_cast<unsigned>(itou(gel(exponents, i + 1)))};
        }
    }
    pari_ENDCATCH;
    set_avma(top);
    if (failed) throw std::runtime_error("PARI could not factor the number");
    if (count > static_cast<long>(kMaxPrimes)) throw std::logic_error("too many primes from PARI");
    result.assign(found, found + count);
    return result;
}

}  // namespace

Factorisation Factorise(const Natural& n) {
    if (n.IsZero() || n > Natural::PowerOfTwo(128)) throw std::domain_error("factoring outside 1..2^128");
    if (n == Natural::PowerOfTwo(128)) return {{2, 128}};
    u128 odd = n.Low();
    unsigned twos = 0;
    while ((odd & 1) == 0) {
        odd >>= 1;
        ++twos;
    }
    Factorisation result;
    if (twos != 0) result.push_back({2, twos});
    for (const PrimePower& factor : FactoriseOdd(odd)) result.push_back(factor);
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
