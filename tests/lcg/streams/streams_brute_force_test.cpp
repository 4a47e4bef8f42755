// Jumps and distances against walking the generator step by step, for
// every modulus up to 2^10.
//
// Up to M = 24 every B, C, X and Y; above, every modulus with generators of
// each kind (B ≡ 0 and B ≡ 1 mod a prime of M, a random B and C, the
// multiplicative C = 0) and all Y from a random X. The walk records the first
// step at which the run from X meets each value; a value it never meets is
// on a cycle or not, by walking from the value itself.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "lcg/factoring/factorisation.h"
#include "lcg/streams/distance.h"
#include "lcg/streams/jump.h"

namespace {

using lcg::Natural;

constexpr unsigned kAllPairsUpTo = 24;
constexpr unsigned kLargestModulus = 1024;

// first[y]: the least n with f^n(x) = y, or -1.
std::vector<long> FirstVisits(unsigned b, unsigned c, unsigned m, unsigned x) {
    std::vector<long> first(m, -1);
    for (long n = 0; first[x] < 0; ++n) {
        first[x] = n;
        x = static_cast<unsigned>((static_cast<unsigned long>(b) * x + c) % m);
    }
    return first;
}

bool OnCycleByWalk(unsigned b, unsigned c, unsigned m, unsigned y) {
    unsigned x = y;
    for (unsigned n = 0; n < m; ++n) {
        x = static_cast<unsigned>((static_cast<unsigned long>(b) * x + c) % m);
        if (x == y) return true;
    }
    return false;
}

void CheckFrom(const lcg::StreamGenerator& g, unsigned b, unsigned c, unsigned m, unsigned x) {
    const std::vector<long> first = FirstVisits(b, c, m, x);
    for (unsigned y = 0; y < m; ++y) {
        const lcg::Distance d = lcg::StepsBetween(g, Natural(x), Natural(y));
        if (first[y] >= 0) {
            ASSERT_TRUE(d.steps) << "B=" << b << " C=" << c << " M=" << m << " X=" << x << " Y=" << y;
            ASSERT_EQ(*d.steps, Natural(static_cast<lcg::u128>(first[y])))
                << "B=" << b << " C=" << c << " M=" << m << " X=" << x << " Y=" << y;
        } else {
            ASSERT_FALSE(d.steps) << "B=" << b << " C=" << c << " M=" << m << " X=" << x << " Y=" << y;
            const lcg::Unreached expected =
                OnCycleByWalk(b, c, m, y) ? lcg::Unreached::kAnotherCycle : lcg::Unreached::kTailNotPassed;
            ASSERT_EQ(d.reason, expected) << "B=" << b << " C=" << c << " M=" << m << " X=" << x << " Y=" << y;
        }
    }
}

TEST(StreamsBruteForce, EveryGeneratorAndPairUpTo24) {
    for (unsigned m = 1; m <= kAllPairsUpTo; ++m) {
        const lcg::ModulusFactors factors = lcg::FactoriseModulus(Natural(m));
        for (unsigned b = 0; b < m; ++b)
            for (unsigned c = 0; c < m; ++c) {
                const lcg::StreamGenerator g = lcg::PrepareStreams({Natural(b), Natural(c), Natural(m)}, factors);
                for (unsigned x = 0; x < m; ++x) CheckFrom(g, b, c, m, x);
            }
    }
}

// Generators of every kind for m: B ≡ 0 and B ≡ 1 modulo each prime of m
// (the rest random), C = 0, and random ones.
std::vector<std::pair<unsigned, unsigned>> GeneratorsFor(unsigned m, const lcg::ModulusFactors& factors,
                                                         std::mt19937_64& random) {
    std::uniform_int_distribution<unsigned> any(0, m - 1);
    std::vector<std::pair<unsigned, unsigned>> generators{{any(random), any(random)}, {any(random), 0}};
    for (const lcg::ModulusPrime& prime : factors.primes) {
        const auto p = static_cast<unsigned>(prime.prime);
        const unsigned k = any(random) / p;
        generators.push_back({(k * p) % m, any(random)});
        generators.push_back({(k * p + 1) % m, any(random)});
    }
    return generators;
}

TEST(StreamsBruteForce, EveryModulusUpTo1024) {
    std::mt19937_64 random(25);
    for (unsigned m = kAllPairsUpTo + 1; m <= kLargestModulus; ++m) {
        const lcg::ModulusFactors factors = lcg::FactoriseModulus(Natural(m));
        std::uniform_int_distribution<unsigned> any(0, m - 1);
        for (const auto& [b, c] : GeneratorsFor(m, factors, random)) {
            const lcg::StreamGenerator g = lcg::PrepareStreams({Natural(b), Natural(c), Natural(m)}, factors);
            CheckFrom(g, b, c, m, any(random));
        }
    }
}

// A_N and C_N against the map composed with itself N times, N up to 3M.
TEST(StreamsBruteForce, JumpConstantsUpTo3M) {
    std::mt19937_64 random(26);
    for (unsigned m = 1; m <= kLargestModulus; ++m) {
        std::uniform_int_distribution<unsigned> any(0, m - 1);
        const unsigned b = any(random);
        const unsigned c = any(random);
        const lcg::Generator g{Natural(b), Natural(c), Natural(m)};
        unsigned long a = 1 % m;
        unsigned long k = 0;
        for (unsigned n = 0; n <= 3 * m; ++n) {
            const lcg::JumpConstants jump = lcg::Jump(g, Natural(n));
            ASSERT_EQ(jump.a, Natural(a)) << "B=" << b << " C=" << c << " M=" << m << " N=" << n;
            ASSERT_EQ(jump.c, Natural(k)) << "B=" << b << " C=" << c << " M=" << m << " N=" << n;
            a = a * b % m;
            k = (k * b + c) % m;
        }
    }
}

}  // namespace
