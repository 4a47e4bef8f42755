// Potency against its definition, and the exact serial correlation
// against the sums over a whole period.
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>

#include "lcg/arithmetic/signed_integer.h"
#include "lcg/lattice/serial_correlation.h"
#include "lcg/period/analysis.h"
#include "lcg/period/potency.h"

namespace {

using lcg::Natural;
using lcg::u128;
using lcg::i128;

// The least s in 1..200 with (b - 1)^s = 0 mod m, by multiplying.
std::optional<unsigned> PotencyByMultiplying(u128 b, u128 m) {
    // Computes b − 1 mod m without going below zero: b % m + m − 1 % m is never negative. For m =
    // 1, 1 % m is 0, so base is 0. For b = 0, m = 8 this gives (0 + 8 − 1) % 8 = 7.
    const u128 base = (b % m + m - 1 % m) % m;
    // power holds base^s at the top of each pass. The zero test comes before the next
    // multiplication, so the s returned is the exponent of the power just tested. With m ≤ 300,
    // base·power stays far inside u128.
    u128 power = base % m;
    for (unsigned s = 1; s <= 200; ++s) {
        // When b ≡ 1 or m = 1, base is 0, so the result is 1 at once. This matches the modulus-one
        // expectation in the large-moduli test.
        if (power == 0) return s;
        power = power * base % m;
    }
    return std::nullopt;
}

// Each modulus is factored once and shared by all of its multipliers. The increment is fixed at 1,
// and the optional results are compared directly, so "no potency" must agree as well.
TEST(PotencyTest, AgreesWithRepeatedMultiplication) {
    for (u128 m = 1; m <= 300; ++m) {
        const lcg::ModulusFactors factors = lcg::FactoriseModulus(Natural(m));
        for (u128 b = 0; b < m; ++b) {
            const lcg::Generator g{Natural(b), Natural(1), Natural(m)};
            EXPECT_EQ(lcg::Potency(g, factors), PotencyByMultiplying(b, m)) << "b = " << static_cast<unsigned>(b)
                                                                            << ", m = " << static_cast<unsigned>(m);
        }
    }
}

// 2^128 does not fit in u128, so these moduli are built as Natural values.
TEST(PotencyTest, LargeModuli) {
    const Natural two128 = Natural::PowerOfTwo(128);
    const auto potency = [](const Natural& b, const Natural& m) {
        return lcg::Potency({b, Natural(1), m}, lcg::FactoriseModulus(m));
    };
    // B - 1 = 4·odd: potency ceil(128/2) = 64; B = 1 + 2^64: 2.
    EXPECT_EQ(potency(Natural(5), two128), 64u);
    // Here B − 1 = 2^64, and (2^64)^2 = 2^128 ≡ 0, while 2^64 itself is nonzero, so the potency is
    // 2.
    EXPECT_EQ(potency(Natural::PowerOfTwo(64) + Natural(1), two128), 2u);
    EXPECT_EQ(potency(Natural(1), two128), 1u);  // B - 1 = 0
    // MMIX: 6364136223846793005 - 1 = 4 · odd, so 32 mod 2^64.
    EXPECT_EQ(potency(Natural(6364136223846793005ull), Natural::PowerOfTwo(64)), 32u);
    // The modulus 2^31 − 1 is prime, and 16806 is a nonzero residue. Its powers are therefore
    // never 0, and there is no potency.
    EXPECT_EQ(potency(Natural(16807), Natural(2147483647)), std::nullopt);
    EXPECT_EQ(potency(Natural(3), Natural(1)), 1u);
}

// The sums over one period of the run, and the reduced fraction.
struct Exact {
    // Both parts are decimal strings, so they compare directly with the fields SerialCorrelationOf
    // returns.
    std::string numerator, denominator;
};

std::string Decimal(i128 value) {
    const bool negative = value < 0;
    // The negation is done in unsigned arithmetic, so even the most negative i128 yields its
    // magnitude.
    u128 magnitude = negative ? u128{0} - static_cast<u128>(value) : static_cast<u128>(value);
    std::string text;
    // A do-while, so a value of 0 still gives "0".
    do {
        text.insert(text.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    return negative ? "-" + text : text;
}

// Walks the cycle from x0 until it comes back, so x0 must lie on a cycle or the loop never ends.
// Over a whole period the successors are the same states, so Σx' = Σx. The numerator is then
// n·Σx·x' − (Σx)² and the denominator n·Σx² − (Σx)². A zero denominator, as when the period is one
// state, gives no value.
std::optional<Exact> BySumming(u128 b, u128 c, u128 m, u128 x0) {
    i128 n = 0, s1 = 0, s2 = 0, s11 = 0;
    u128 x = x0;
    do {
        const u128 next = (b * x + c) % m;
        ++n;
        s1 += static_cast<i128>(x);
        // x < m ≤ 2^20 in every caller, so x·x and x·next cannot wrap in u128.
        s2 += static_cast<i128>(x * x);
        s11 += static_cast<i128>(x * next);
        x = next;
    } while (x != x0);
    i128 numerator = n * s11 - s1 * s1, denominator = n * s2 - s1 * s1;
    if (denominator == 0) return std::nullopt;
    const auto magnitude = [](i128 v) { return static_cast<u128>(v < 0 ? -v : v); };
    // Euclid on |numerator| and the denominator leaves their gcd in a. The sign stays on the
    // numerator. For example, −6/4 divides by 2 and gives "−3" and "2".
    u128 a = magnitude(numerator), d = static_cast<u128>(denominator);
    while (d != 0) {
        const u128 r = a % d;
        a = d;
        d = r;
    }
    const i128 divisor = static_cast<i128>(a == 0 ? 1 : a);
    return Exact{Decimal(numerator / divisor), Decimal(denominator / divisor)};
}

// Runs the full analysis only for its factors and verdict, which SerialCorrelationOf needs.
std::optional<lcg::SerialCorrelation> Computed(u128 b, u128 c, u128 m) {
    const lcg::Generator g{Natural(b), Natural(c), Natural(m)};
    const lcg::Analysis a = lcg::Analyse({g, std::nullopt, false, 0});
    return lcg::SerialCorrelationOf(g, a.factors, a.verdict);
}

TEST(SerialCorrelationTest, FullPeriodGeneratorsAgreeWithTheWholePeriod) {
    std::mt19937_64 random(3);
    int checked = 0;
    for (int round = 0; round < 400 && checked < 60; ++round) {
        const unsigned bits = 1 + static_cast<unsigned>(random() % 20);
        // Even rounds use a power of two. Odd rounds use any modulus from 1 to 2^bits.
        const u128 m = round % 2 == 0 ? u128{1} << bits : 1 + random() % (u128{1} << bits);
        const u128 b = random() % m, c = random() % m;
        const auto computed = Computed(b, c, m);
        const lcg::Generator g{Natural(b), Natural(c), Natural(m)};
        const lcg::Analysis a = lcg::Analyse({g, std::nullopt, false, 0});
        // For generators that are not full-period, only the non-multiplicative ones must have no
        // value. Multiplicative ones are skipped without a check.
        if (!a.verdict.fullPeriod) {
            if (!a.verdict.multiplicative) {
                EXPECT_FALSE(computed);
            }
            continue;
        }
        ++checked;
        // A full period passes through every state, so starting at 0 covers the whole period.
        const auto summed = BySumming(b, c, m, 0);
        SCOPED_TRACE("b = " + Decimal(static_cast<i128>(b)) + ", c = " + Decimal(static_cast<i128>(c)) +
                     ", m = " + Decimal(static_cast<i128>(m)));
        ASSERT_EQ(computed.has_value(), summed.has_value());
        if (!summed) continue;
        EXPECT_EQ(computed->numerator, summed->numerator);
        EXPECT_EQ(computed->denominator, summed->denominator);
    }
    // At most 60 generators are summed. At least 30 of the 400 random draws must be full-period.
    EXPECT_GE(checked, 30);
}

TEST(SerialCorrelationTest, PrimitiveMultipliersOfPrimesAgreeWithTheWholePeriod) {
    // Primes up to 2^20 and multipliers of every order: only the primitive
    // ones have a value.
    for (u128 p : {u128{2}, u128{3}, u128{5}, u128{101}, u128{65537}, u128{1048573}}) {
        int primitive = 0;
        // At most six primitive multipliers are summed per prime. Every non-primitive b before the
        // sixth is still checked to have no value.
        for (u128 b = 1; b < p && primitive < 6; ++b) {
            const auto computed = Computed(b, 0, p);
            // The order comes from multiplying by b until the product returns to 1. A result of p
            // − 1 means b is primitive. For p = 2, b = 1 has order 1, so it is primitive.
            u128 order = 1, x = b % p;
            while (x != 1 % p) {
                x = x * b % p;
                ++order;
            }
            SCOPED_TRACE("b = " + Decimal(static_cast<i128>(b)) + ", p = " + Decimal(static_cast<i128>(p)));
            if (order != p - 1) {
                EXPECT_FALSE(computed);
                continue;
            }
            ++primitive;
            // With c = 0, state 0 maps to itself. The orbit of 1 under a primitive b runs through
            // all p − 1 nonzero residues.
            const auto summed = BySumming(b, 0, p, 1);
            ASSERT_EQ(computed.has_value(), summed.has_value());
            if (!summed) continue;
            EXPECT_EQ(computed->numerator, summed->numerator);
            EXPECT_EQ(computed->denominator, summed->denominator);
        }
    }
}

TEST(SerialCorrelationTest, LargeModuliGiveSmallValues) {
    // MMIX and the minimal standard: nearly uncorrelated, as their
    // multipliers are large; a multiplier of 1 (a full-period counter) is
    // almost perfectly correlated.
    const auto mmix = Computed(6364136223846793005ull, 1442695040888963407ull, u128{1} << 64);
    ASSERT_TRUE(mmix);
    EXPECT_LT(std::abs(mmix->value), 1e-9);
    const auto minstd = Computed(16807, 0, 2147483647);
    ASSERT_TRUE(minstd);
    EXPECT_LT(std::abs(minstd->value), 1e-3);
    // The modulus is 2^128 − 1. With b = 1 and c = 1 the generator counts up, which gives a full
    // period for any modulus.
    const auto counter = Computed(1, 1, ~u128{0});
    ASSERT_TRUE(counter);
    EXPECT_NEAR(counter->value, 1.0, 1e-15);
    // The 128-bit multiplier is given as two 64-bit halves. The verdict comes from running the
    // analysis on the same generator.
    const auto pcg = lcg::SerialCorrelationOf(
        {Natural((u128{0x2360ED051FC65DA4ull} << 64) | 0x4385DF649FCCF645ull), Natural(1), Natural::PowerOfTwo(128)},
        lcg::FactoriseModulus(Natural::PowerOfTwo(128)),
        lcg::Analyse({{Natural((u128{0x2360ED051FC65DA4ull} << 64) | 0x4385DF649FCCF645ull), Natural(1),
                       Natural::PowerOfTwo(128)},
                      std::nullopt, false, 0})
            .verdict);
    ASSERT_TRUE(pcg);
    EXPECT_LT(std::abs(pcg->value), 1e-9);
}

TEST(SerialCorrelationTest, WeightedFloorSumAgreesWithTheLoop) {
    std::mt19937_64 random(9);
    for (int round = 0; round < 2000; ++round) {
        // a and b are below c. The loop bound reaches 3000³, which fits in u128. n = 0 gives an
        // empty sum of 0.
        const u128 c = 1 + random() % 5000, n = random() % 3000, a = random() % c, b = random() % c;
        u128 sum = 0;
        // The reference value is Σ x·⌊(a·x + b)/c⌋ for x from 0 to n − 1, compared as a decimal
        // string.
        for (u128 x = 0; x < n; ++x) sum += x * ((a * x + b) / c);
        EXPECT_EQ(lcg::WeightedFloorSum(Natural(n), Natural(a), Natural(b), Natural(c)), Decimal(static_cast<i128>(sum)));
    }
}

}  // namespace
