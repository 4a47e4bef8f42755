// The word-size number theory against brute force: Montgomery's form
// against plain division, the primality test against a sieve and known
// pseudoprimes, the factoring against trial division and products of
// known primes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "lcg/arithmetic/montgomery.h"
#include "lcg/arithmetic/word_primality.h"
#include "lcg/factoring/word_ecm.h"
#include "lcg/factoring/word_factoring.h"

namespace {

using lcg::u128;
using std::uint64_t;

// Trial division: slow, and plainly right.
lcg::Factorisation TrialDivision(uint64_t n) {
    lcg::Factorisation result;
    for (uint64_t p = 2; p * p <= n; ++p) {
        unsigned e = 0;
        for (; n % p == 0; n /= p) ++e;
        if (e != 0) result.push_back({p, e});
    }
    if (n > 1) result.push_back({n, 1});
    return result;
}

bool PrimeByTrialDivision(uint64_t n) { return n >= 2 && TrialDivision(n) == lcg::Factorisation{{n, 1}}; }

// The primes just below 2^bits, by trial division.
std::vector<uint64_t> PrimesBelowPowerOfTwo(unsigned bits, std::size_t count) {
    std::vector<uint64_t> primes;
    for (uint64_t n = (uint64_t{1} << bits) - 1; primes.size() < count; n -= 2)
        if (PrimeByTrialDivision(n)) primes.push_back(n);
    return primes;
}

uint64_t Power(uint64_t base, unsigned exponent) {
    uint64_t value = 1;
    for (unsigned i = 0; i < exponent; ++i) value *= base;
    return value;
}

TEST(MontgomeryTest, AgreesWithDivisionOnOddModuliOfEverySize) {
    std::mt19937_64 random(17);
    std::vector<uint64_t> moduli{3, 5, 7, 255, 65537, 4294967291ULL, (uint64_t{1} << 63) + 1, ~uint64_t{0},
                                 ~uint64_t{0} - 58};
    for (int i = 0; i < 200; ++i) moduli.push_back((random() >> (random() % 62)) | 1);
    for (uint64_t n : moduli) {
        if (n < 3) continue;
        SCOPED_TRACE(n);
        const lcg::Montgomery mont(n);
        EXPECT_EQ(mont.One(), mont.ToForm(1));
        EXPECT_EQ(mont.FromForm(mont.One()), 1u);
        for (int k = 0; k < 50; ++k) {
            const uint64_t a = random() % n, b = (k == 0 ? n - 1 : random() % n);
            const uint64_t x = mont.ToForm(a), y = mont.ToForm(b);
            ASSERT_EQ(mont.FromForm(x), a);
            ASSERT_EQ(mont.FromForm(mont.Mul(x, y)), static_cast<uint64_t>(u128{a} * b % n));
            ASSERT_EQ(mont.FromForm(mont.Add(x, y)), static_cast<uint64_t>((u128{a} + b) % n));
            ASSERT_EQ(mont.FromForm(mont.Sub(x, y)), static_cast<uint64_t>((u128{a} + n - b) % n));
            const uint64_t e = random() % 1000;
            uint64_t expected = 1 % n;
            for (uint64_t j = 0; j < e; ++j) expected = static_cast<uint64_t>(u128{expected} * a % n);
            ASSERT_EQ(mont.FromForm(mont.Pow(x, e)), expected) << a << "^" << e;
        }
    }
}

TEST(PrimalityTest, AgreesWithASieveBelow2To24) {
    constexpr uint64_t kLimit = uint64_t{1} << 24;
    std::vector<bool> composite(kLimit, false);
    composite[0] = composite[1] = true;
    for (uint64_t p = 2; p * p < kLimit; ++p)
        if (!composite[p])
            for (uint64_t m = p * p; m < kLimit; m += p) composite[m] = true;
    for (uint64_t n = 0; n < kLimit; ++n) ASSERT_EQ(lcg::IsPrimeWord(n), !composite[n]) << n;
}

// Each kind of composite that fools a weaker test, and primes at the edges.
TEST(PrimalityTest, PseudoprimesCarmichaelNumbersSquaresAndEdges) {
    const uint64_t composites[] = {
        // strong pseudoprimes to base 2 (OEIS A001262)
        2047, 3277, 4033, 4681, 8321, 15841, 29341, 42799, 49141, 52633, 65281, 74665, 80581, 85489,
        // strong pseudoprime to every prime base up to 23 (Jaeschke)
        3825123056546413051ULL,
        // strong Lucas pseudoprimes with Selfridge's parameters (OEIS A217255)
        5459, 5777, 10877, 16109, 18971, 22499, 24569, 25199, 40309, 58519,
        // Carmichael numbers (OEIS A002997), small and Chernick's (6k+1)(12k+1)(18k+1)
        561, 1105, 1729, 2465, 2821, 6601, 8911, 10585, 15841, 29341, 41041, 46657, 52633, 62745, 63973,
        172947529ULL, 216821881ULL, 1299963601ULL,
        // squares and a cube of primes, for which no Selfridge parameter exists
        4294967291ULL * 4294967291ULL, 4294967279ULL * 4294967279ULL, 65521ULL * 65521ULL, 2642239ULL * 2642239ULL * 2642239ULL,
        ~uint64_t{0}, ~uint64_t{0} - 1, ~uint64_t{0} - 56,  // 2^64 - 57 = 41·163·269·8807·1165112831
    };
    for (uint64_t n : composites) EXPECT_FALSE(lcg::IsPrimeWord(n)) << n;
    const uint64_t primes[] = {2,           3,           5,           61,          67,
                               4493,        2147483647,  4294967291ULL, 4294967311ULL, 2305843009213693951ULL,
                               ~uint64_t{0} - 58, 18446744073709551533ULL, 9223372036854775783ULL};
    for (uint64_t p : primes) EXPECT_TRUE(lcg::IsPrimeWord(p)) << p;
}

TEST(PrimalityTest, JacobiSymbolAgreesWithEulersCriterion) {
    for (uint64_t n = 1; n < 200; n += 2) {
        for (std::int64_t a = -60; a <= 60; ++a) {
            int expected = 1;  // the product of Legendre symbols over the primes of n
            for (const lcg::PrimePower& pe : TrialDivision(n)) {
                const uint64_t p = static_cast<uint64_t>(pe.prime);
                const uint64_t r = static_cast<uint64_t>(((a % static_cast<std::int64_t>(p)) + static_cast<std::int64_t>(p)) %
                                                         static_cast<std::int64_t>(p));
                uint64_t euler = 1;
                for (uint64_t i = 0; i < (p - 1) / 2; ++i) euler = euler * r % p;
                const int legendre = r == 0 ? 0 : euler == 1 ? 1 : -1;
                for (unsigned i = 0; i < pe.exponent; ++i) expected *= legendre;
            }
            ASSERT_EQ(lcg::Jacobi(a, n), expected) << "(" << a << "/" << n << ")";
        }
    }
}

TEST(WordFactoringTest, EveryNumberUpTo10To6AgreesWithTrialDivision) {
    for (uint64_t n = 1; n <= 1'000'000; ++n) ASSERT_EQ(lcg::FactoriseWord(n), TrialDivision(n)) << n;
}

TEST(WordFactoringTest, ProductsOfKnownPrimesUpTo2To64) {
    const uint64_t known[] = {2,       3,          5,          7,           2039,          2053,
                              65521,   65537,      1000003,    2147483647,  4294967291ULL, 4294967311ULL,
                              1099511627791ULL,    2305843009213693951ULL, ~uint64_t{0} - 58};
    std::mt19937_64 random(23);
    for (int round = 0; round < 20000; ++round) {
        lcg::Factorisation expected;
        uint64_t n = 1;
        for (uint64_t p : known) {
            if (random() % 3 != 0) continue;
            unsigned e = 0;
            for (unsigned k = 1 + static_cast<unsigned>(random() % 4); k > 0 && n <= ~uint64_t{0} / p; --k) {
                n *= p;
                ++e;
            }
            if (e != 0) expected.push_back({p, e});
        }
        ASSERT_EQ(lcg::FactoriseWord(n), expected) << n;
    }
}

// Squares of primes near 2^32 and other prime powers above the trial
// bound: the square and cube checks, and the rho walk on fifth powers.
TEST(WordFactoringTest, PowersOfPrimesAboveTheTrialBound) {
    for (uint64_t p : PrimesBelowPowerOfTwo(32, 200)) ASSERT_EQ(lcg::FactoriseWord(p * p), (lcg::Factorisation{{p, 2}})) << p;
    for (uint64_t p : PrimesBelowPowerOfTwo(21, 50)) {
        ASSERT_EQ(lcg::FactoriseWord(p * p * p), (lcg::Factorisation{{p, 3}})) << p;
        ASSERT_EQ(lcg::FactoriseWord(2 * p * p * p), (lcg::Factorisation{{2, 1}, {p, 3}})) << p;
    }
    for (uint64_t p = 2049; p < 7132; p += 2) {  // 7131^5 < 2^64 < 7132^5
        if (!PrimeByTrialDivision(p)) continue;
        ASSERT_EQ(lcg::FactoriseWord(Power(p, 5)), (lcg::Factorisation{{p, 5}})) << p;
        ASSERT_EQ(lcg::FactoriseWord(Power(p, 4)), (lcg::Factorisation{{p, 4}})) << p;
    }
}

// Two primes of 32 bits: close ones (Fermat's steps) and far ones (rho).
TEST(WordFactoringTest, ProductsOfTwo32BitPrimes) {
    const std::vector<uint64_t> high = PrimesBelowPowerOfTwo(32, 40);
    const std::vector<uint64_t> low = PrimesBelowPowerOfTwo(31, 10);
    for (std::size_t i = 0; i < high.size(); ++i) {
        for (std::size_t j = i + 1; j < high.size(); j += 3) {
            ASSERT_EQ(lcg::FactoriseWord(high[i] * high[j]), (lcg::Factorisation{{high[j], 1}, {high[i], 1}}));
        }
    }
    for (uint64_t p : low) {
        for (std::size_t i = 0; i < high.size(); i += 8) {
            ASSERT_EQ(lcg::FactoriseWord(p * high[i]), (lcg::Factorisation{{p, 1}, {high[i], 1}}));
            const uint64_t d = lcg::SplitComposite(p * high[i]);
            ASSERT_TRUE(d == p || d == high[i]) << d;
        }
    }
}

// The three ways to split a composite: each gives a proper divisor, and
// the curves find the primes near 2^32 they are there for.
TEST(WordFactoringTest, EachWayToSplitGivesAProperDivisor) {
    const std::vector<uint64_t> high = PrimesBelowPowerOfTwo(32, 24);
    const std::vector<uint64_t> mid = PrimesBelowPowerOfTwo(27, 8);
    int foundByCurves = 0, tried = 0;
    for (std::size_t i = 0; i < high.size(); ++i) {
        for (std::size_t j = 0; j < mid.size() + high.size(); j += 3) {
            const uint64_t q = j < mid.size() ? mid[j] : high[j - mid.size()];
            if (q == high[i]) continue;
            const uint64_t n = high[i] * q;
            const uint64_t byCurves = lcg::SplitByCurves(n, 80);
            ASSERT_TRUE(byCurves == 1 || byCurves == q || byCurves == high[i]) << n << ": " << byCurves;
            foundByCurves += byCurves != 1;
            ++tried;
            const uint64_t byShortWalk = lcg::SplitByRho(n, 256);
            ASSERT_TRUE(byShortWalk == 1 || byShortWalk == q || byShortWalk == high[i]) << n;
            const uint64_t byWalk = lcg::SplitComposite(n);
            ASSERT_TRUE(byWalk == q || byWalk == high[i]) << n;
        }
    }
    EXPECT_EQ(foundByCurves, tried);
    // Prime powers above the trial bound reach the curves too.
    for (uint64_t p : PrimesBelowPowerOfTwo(12, 20)) {
        const uint64_t d = lcg::SplitByCurves(Power(p, 5), 80);
        ASSERT_TRUE(d == 1 || (d > 1 && Power(p, 5) % d == 0 && d < Power(p, 5))) << p << ": " << d;
    }
}

}  // namespace
