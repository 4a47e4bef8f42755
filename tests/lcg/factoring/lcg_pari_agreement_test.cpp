// The word-size arithmetic against PARI: primality and factoring on random
// 64-bit numbers, and 100,000 generators with M below 2^64 whose factors,
// tail, period, order and cycle structure must be PARI's. The moduli come
// in kinds, each with its own trap: random numbers, primes, prime powers,
// Carmichael numbers, primes p whose p - 1 has a large prime, products of
// two 32-bit primes, and numbers at the top of the range. PARI makes the
// moduli (its nextprime and isprime), factors them and finds the run by a
// route of its own (pari_oracle.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "lcg/arithmetic/word_primality.h"
#include "lcg/factoring/word_factoring.h"
#include "lcg/period/analysis.h"
#include "pari_oracle.h"

namespace {

using lcg::Natural;
using lcg::u128;
using std::uint64_t;

TEST(PariAgreementTest, PrimalityOnRandomNumbersAndTheTopOfTheRange) {
    std::mt19937_64 random(31);
    for (int i = 0; i < 200'000; ++i) {
        const uint64_t n = (random() >> (random() % 40)) | 1;
        ASSERT_EQ(lcg::IsPrimeWord(n), pari_oracle::IsPrime(n)) << n;
    }
    for (uint64_t n = ~uint64_t{0}; n > ~uint64_t{0} - 20'000; --n) ASSERT_EQ(lcg::IsPrimeWord(n), pari_oracle::IsPrime(n)) << n;
}

TEST(PariAgreementTest, FactoringOnRandomNumbers) {
    std::mt19937_64 random(37);
    for (int i = 0; i < 20'000; ++i) {
        const uint64_t n = std::max<uint64_t>(1, random() >> (random() % 48));
        ASSERT_EQ(lcg::FactoriseWord(n), pari_oracle::Factor(n)) << n;
    }
}

enum class Kind { kRandom, kPrime, kPrimePower, kCarmichael, kLargePrimeBelow, kTwo32BitPrimes, kTop };

struct Batch {
    const char* name;
    Kind kind;
    int count;
};

void PrintTo(const Batch& batch, std::ostream* os) { *os << batch.name; }

// Moduli of one kind, and generators on them of every sort: multiplicative
// ones, full-period ones, multipliers sharing primes with M, increments
// sharing primes with M.
class Cases {
public:
    Cases(Kind kind, std::uint64_t seed) : kind_(kind), random_(seed) {}

    struct Case {
        uint64_t b, c, m, x0;
    };

    Case Next() {
        const uint64_t m = Modulus();
        const lcg::Factorisation primes = pari_oracle::Factor(m);
        uint64_t b = random_() % m;
        switch (random_() % 6) {
            case 0: b = 1 + Radical(m, primes) * (random_() % m) % m; break;  // every prime of M divides B - 1
            case 1: b = Multiple(m, primes); break;                          // B shares a prime with M
            default: break;
        }
        uint64_t c = random_() % m;
        switch (random_() % 4) {
            case 0: c = 0; break;
            case 1: c = Multiple(m, primes); break;
            default: break;
        }
        return {b % m, c, m, random_() % m};
    }

private:
    uint64_t Below(unsigned bits) { return random_() >> (64 - bits); }

    uint64_t Modulus() {
        switch (kind_) {
            case Kind::kRandom: return std::max<uint64_t>(2, random_() >> (random_() % 56));
            case Kind::kPrime: return pari_oracle::NextPrime(random_() >> (random_() % 40) >> 1);
            case Kind::kPrimePower: {
                const unsigned e = 2 + static_cast<unsigned>(random_() % 8);
                const uint64_t p = pari_oracle::NextPrime(std::max<uint64_t>(2, Below(63 / e)));
                uint64_t q = 1;
                for (unsigned i = 0; i < e; ++i) q *= p;
                return q;
            }
            case Kind::kCarmichael: return Carmichael();
            case Kind::kLargePrimeBelow: {
                // p = k·q + 1 prime with q a large prime: p - 1 has it.
                const uint64_t q = pari_oracle::NextPrime((uint64_t{1} << 40) + Below(60 - 4));
                for (uint64_t k = 2;; k += 2) {
                    if (q > (~uint64_t{0} - 1) / k) return q;
                    if (pari_oracle::IsPrime(k * q + 1)) {
                        const uint64_t p = k * q + 1;
                        const uint64_t small = 1 + random_() % 7;
                        return p <= ~uint64_t{0} / small ? p * small : p;
                    }
                }
            }
            case Kind::kTwo32BitPrimes: {
                const uint64_t p = pari_oracle::NextPrime((uint64_t{1} << 31) + Below(31));
                const uint64_t q = random_() % 4 == 0 ? pari_oracle::NextPrime(p + 1 + Below(20))
                                                       : pari_oracle::NextPrime((uint64_t{1} << 31) + Below(31));
                return p * q;
            }
            case Kind::kTop: return ~uint64_t{0} - Below(static_cast<unsigned>(1 + random_() % 24));
        }
        return 2;
    }

    // Chernick's (6k + 1)(12k + 1)(18k + 1) with all three prime, or a
    // known Carmichael number of more primes.
    uint64_t Carmichael() {
        static const uint64_t known[] = {561, 1105, 1729, 2465, 2821, 6601, 8911, 41041, 825265, 321197185,
                                         5394826801ULL, 232250619601ULL, 9746347772161ULL};
        if (random_() % 4 == 0) return known[random_() % std::size(known)];
        for (;;) {
            const uint64_t k = 1 + random_() % 240'000;  // below 2^64
            if (pari_oracle::IsPrime(6 * k + 1) && pari_oracle::IsPrime(12 * k + 1) && pari_oracle::IsPrime(18 * k + 1))
                return (6 * k + 1) * (12 * k + 1) * (18 * k + 1);
        }
    }

    // The product of the distinct primes of m, times 2 when 4 divides m.
    static uint64_t Radical(uint64_t m, const lcg::Factorisation& primes) {
        uint64_t r = 1;
        for (const lcg::PrimePower& pe : primes) r *= static_cast<uint64_t>(pe.prime);
        if (m % 4 == 0) r *= 2;
        return r;
    }

    // A random multiple of one of the primes of m.
    uint64_t Multiple(uint64_t m, const lcg::Factorisation& primes) {
        const uint64_t p = static_cast<uint64_t>(primes[random_() % primes.size()].prime);
        return p * (random_() % (m / p));
    }

    Kind kind_;
    std::mt19937_64 random_;
};

class PariAgreementBatch : public testing::TestWithParam<Batch> {};

TEST_P(PariAgreementBatch, FactorsRunsOrdersAndCyclesArePari) {
    const Batch& batch = GetParam();
    Cases cases(batch.kind, std::hash<std::string>{}(batch.name));
    for (int i = 0; i < batch.count; ++i) {
        const Cases::Case k = cases.Next();
        SCOPED_TRACE(testing::Message() << "B=" << k.b << " C=" << k.c << " M=" << k.m << " X0=" << k.x0);
        const lcg::ModulusFactors factors = lcg::FactoriseModulus(Natural(k.m));
        const lcg::ModulusFactors pariFactors = pari_oracle::FactorModulus(k.m);
        ASSERT_EQ(factors.primes.size(), pariFactors.primes.size());
        for (std::size_t j = 0; j < factors.primes.size(); ++j) {
            ASSERT_EQ(factors.primes[j].prime, pariFactors.primes[j].prime);
            ASSERT_EQ(factors.primes[j].exponent, pariFactors.primes[j].exponent);
            ASSERT_EQ(factors.primes[j].primeMinusOne, pariFactors.primes[j].primeMinusOne);
        }

        lcg::AnalysisRequest request{{Natural(k.b), Natural(k.c), Natural(k.m)}, Natural(k.x0), true, 0};
        const lcg::Analysis ours = lcg::Analyse(request, factors);  // what Analyse(request) does
        const pari_oracle::Run run = pari_oracle::RunFrom(k.b, k.c, k.m, k.x0);
        ASSERT_EQ(ours.run->tail, run.tail);
        ASSERT_EQ(ours.run->period, run.period);
        if (std::gcd(k.b, k.m) == 1 && i % 8 == 0) {
            ASSERT_EQ(ours.verdict.multiplierOrder, Natural(pari_oracle::Order(k.b, k.m)));
        }

        // The structure over all start values, from PARI's factors.
        const lcg::Analysis withPari = lcg::Analyse(request, pariFactors);
        ASSERT_EQ(ours.cycles->cycles, withPari.cycles->cycles);
        ASSERT_EQ(ours.cycles->cycleCount, withPari.cycles->cycleCount);
        ASSERT_EQ(ours.cycles->longestCycle, withPari.cycles->longestCycle);
        ASSERT_EQ(ours.verdict.carmichael, withPari.verdict.carmichael);
    }
}

// 100,000 cases in all, in batches that ctest runs side by side.
const Batch kBatches[] = {
    {"Random1", Kind::kRandom, 15'000},          {"Random2", Kind::kRandom, 18'000},
    {"Random3", Kind::kRandom, 10'000},          {"Primes1", Kind::kPrime, 10'000},
    {"Primes2", Kind::kPrime, 5'000},            {"PrimePowers", Kind::kPrimePower, 10'000},
    {"Carmichael", Kind::kCarmichael, 5'000},    {"LargePrimeInPMinus1", Kind::kLargePrimeBelow, 15'000},
    {"Two32BitPrimes", Kind::kTwo32BitPrimes, 2'000}, {"TopOfTheRange", Kind::kTop, 10'000},
};

INSTANTIATE_TEST_SUITE_P(HundredThousand, PariAgreementBatch, testing::ValuesIn(kBatches),
                         [](const testing::TestParamInfo<Batch>& info) { return std::string(info.param.name); });

}  // namespace
