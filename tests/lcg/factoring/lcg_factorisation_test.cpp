// Factoring by size on numbers whose factors are known: products of known
// primes up to 2^128, with the powers of two taken off first, odd parts
// below 2^64 in machine words and those above through PARI (linked into
// the tests directly). Run in a fresh process, the first of these also
// covers the small prime table PARI starts with, the later ones the grown
// table.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "lcg/factoring/factorisation.h"

namespace {

using lcg::Natural;
using lcg::u128;

// Primes of every size: small, at word edges, Mersenne, and 127-bit.
const u128 kPrimes[] = {
    2, 3, 5, 7, 11, 13, 65537, 1000003, 2147483647, 4294967291ULL, 4294967311ULL,
    2305843009213693951ULL,  // 2^61 - 1
    18446744073709551557ULL, // the largest prime below 2^64
    (u128{1} << 64) + 13,    // the smallest prime above 2^64
    (u128{1} << 89) - 1,
    (u128{1} << 127) - 1,
};

TEST(FactoriseTest, ProductsOfKnownPrimes) {
    std::mt19937_64 random(99);
    for (int round = 0; round < 400; ++round) {
        lcg::Factorisation expected;
        Natural n(1);
        for (u128 p : kPrimes) {
            if (random() % 3 != 0) continue;
            unsigned e = 0;
            for (unsigned k = 1 + static_cast<unsigned>(random() % 4); k > 0; --k) {
                auto next = lcg::CheckedMul(n, Natural(p));
                if (!next || *next > Natural::PowerOfTwo(128)) break;
                n = *next;
                ++e;
            }
            if (e != 0) expected.push_back({p, e});
        }
        EXPECT_EQ(lcg::Factorise(n), expected) << n.ToDecimal();
    }
}

TEST(FactoriseTest, EdgesOfTheRange) {
    EXPECT_EQ(lcg::Factorise(Natural(1)), lcg::Factorisation{});
    EXPECT_EQ(lcg::Factorise(Natural::PowerOfTwo(128)), (lcg::Factorisation{{2, 128}}));
    const lcg::Factorisation fermat{{3, 1}, {5, 1}, {17, 1}, {257, 1}, {641, 1}, {65537, 1}, {274177, 1},
                                    {6700417, 1}, {67280421310721ULL, 1}};
    EXPECT_EQ(lcg::Factorise(Natural(~u128{0})), fermat);  // 2^128 - 1
    EXPECT_THROW(lcg::Factorise(Natural(0)), std::domain_error);
    EXPECT_THROW(lcg::Factorise(Natural::PowerOfTwo(128) + Natural(1)), std::domain_error);
}

TEST(FactoriseModulusTest, PrimesOfOneLessThanEachPrime) {
    const lcg::ModulusFactors factors = lcg::FactoriseModulus(Natural((u128{1} << 127) - 1));
    ASSERT_EQ(factors.primes.size(), 1u);
    // 2^127 - 2 = 2 * 3^3 * 7^2 * 19 * 43 * 73 * 127 * 337 * 5419 * 92737 * 649657 * 77158673929
    const lcg::Factorisation expected{{2, 1},      {3, 3},     {7, 2},      {19, 1},     {43, 1},
                                      {73, 1},     {127, 1},   {337, 1},    {5419, 1},   {92737, 1},
                                      {649657, 1}, {77158673929ULL, 1}};
    EXPECT_EQ(factors.primes[0].primeMinusOne, expected);
    EXPECT_TRUE(lcg::FactoriseModulus(Natural::PowerOfTwo(64)).primes[0].primeMinusOne.empty());
}

}  // namespace
