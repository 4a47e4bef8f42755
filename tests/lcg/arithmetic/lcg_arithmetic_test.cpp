// The wide naturals and modular arithmetic, against known values and
// against plain bit-by-bit references on random operands.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "lcg/arithmetic/natural.h"
#include "lcg/period/modulus.h"
#include "schoolbook_natural.h"

namespace {

using lcg::Modulus;
using lcg::Natural;
using lcg::u128;

// Puts `high` in the upper 64 bits and `low` in the lower, so Make(1, 0) is 2^64.
u128 Make(std::uint64_t high, std::uint64_t low) { return (u128{high} << 64) | low; }

// (a·b) mod m by doubling and adding, never above 2^128.
u128 ReferenceMulMod(u128 a, u128 b, u128 m) {
    // Adds modulo m without passing 2^128: it tests x >= m - y rather than x + y >= m, which could
    // wrap; x and y must both be below m. With m = 10, x = 7, y = 5: m - y = 5, 7 >= 5, so the
    // result is 7 - 5 = 2, which is 12 mod 10.
    auto addMod = [m](u128 x, u128 y) { return x >= m - y ? x - (m - y) : x + y; };
    u128 result = 0;
    // Works from the top bit of b down, doubling the result and adding a on each set bit, so after
    // all 128 bits the result is a·b mod m; a must already be below m.
    for (int bit = 127; bit >= 0; --bit) {
        result = addMod(result, result);
        if (((b >> bit) & 1) != 0) result = addMod(result, a);
    }
    return result;
}

// Random operands of every size, with many near the edges of the limbs.
class RandomWide {
public:
    u128 Next() {
        // Kinds 4 and 5 both fall to the default, so full-width values come up two times in six.
        const int kind = static_cast<int>(engine_() % 6);
        const u128 raw = Make(engine_(), engine_());
        switch (kind) {
            // Case 0 gives any bit length, case 1 values within 1000 of 2^128 - 1, case 2 a power
            // of two or one off it, and case 3 a shortened high limb over a full low limb.
            case 0: return raw >> (engine_() % 128);
            case 1: return ~u128{0} - (engine_() % 1000);
            case 2: return (u128{1} << (engine_() % 128)) + (engine_() % 3) - 1;
            case 3: return Make(engine_() >> (engine_() % 64), 0) | engine_();
            default: return raw;
        }
    }

private:
    // A fixed seed makes every run draw the same operands, so a failure repeats.
    std::mt19937_64 engine_{20240611};
};

TEST(NaturalTest, DecimalOfKnownValues) {
    const struct {
        Natural value;
        const char* decimal;
    } cases[] = {
        {Natural(0), "0"},
        {Natural(7), "7"},
        {Natural(10'000'000'000'000'000'000ULL), "10000000000000000000"},
        {Natural(~u128{0}), "340282366920938463463374607431768211455"},
        {Natural::PowerOfTwo(128), "340282366920938463463374607431768211456"},
        {Natural::PowerOfTwo(128) + Natural(1), "340282366920938463463374607431768211457"},
        {Natural::PowerOfTwo(255), "57896044618658097711785492504343953926634992332820282019728792003956564819968"},
        {Natural::PowerOfTwo(64) * Natural(1'000'000'000'000'000'000ULL), "18446744073709551616000000000000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.ToDecimal(), c.decimal);
}

TEST(NaturalTest, PowerOfTwoExponent) {
    EXPECT_EQ(Natural(1).PowerOfTwoExponent(), 0u);
    EXPECT_EQ(Natural(64).PowerOfTwoExponent(), 6u);
    // 2^128 needs more than 128 bits, so the exponent must come from a value past the u128 range.
    EXPECT_EQ(Natural::PowerOfTwo(128).PowerOfTwoExponent(), 128u);
    EXPECT_EQ(Natural(0).PowerOfTwoExponent(), std::nullopt);
    EXPECT_EQ(Natural(96).PowerOfTwoExponent(), std::nullopt);
    EXPECT_EQ((Natural::PowerOfTwo(128) + Natural(1)).PowerOfTwoExponent(), std::nullopt);
}

TEST(NaturalTest, OverflowIsReported) {
    const Natural big = Natural::PowerOfTwo(128);
    EXPECT_FALSE(lcg::CheckedMul(big, big).has_value());
    // 2^128·(2^128 - 1) is below 2^256, so the checked product holds a value and equals the plain
    // one.
    EXPECT_EQ(lcg::CheckedMul(big, Natural(~u128{0})), big * Natural(~u128{0}));
    EXPECT_FALSE(lcg::CheckedAdd(Natural::PowerOfTwo(255), Natural::PowerOfTwo(255)).has_value());
    EXPECT_THROW(big * big, std::overflow_error);
    EXPECT_THROW(Natural(1) - Natural(2), std::overflow_error);
    EXPECT_THROW(Natural(1) / Natural(0), std::domain_error);
}

// Every operation at the edges of the type, each operand in each position,
// against schoolbook arithmetic: a result below 2^256 is exact, one past it
// is reported (Checked*) or thrown, never wrapped.
TEST(NaturalTest, EveryOperationAtTheEdges) {
    using schoolbook::Big;
    const Natural top128 = Natural::PowerOfTwo(128);
    // Built as (2^255 - 1) + 2^255 so that no step goes past 2^256 - 1.
    const Natural all256 = Natural::PowerOfTwo(255) - Natural(1) + Natural::PowerOfTwo(255);  // 2^256 - 1
    const Natural edges[] = {Natural(0), Natural(1),          Natural(2),               Natural(~u128{0}),
                             top128,     top128 + Natural(1), Natural::PowerOfTwo(255), all256};
    // The first value Natural cannot hold; a sum or product below it must be exact, one at or
    // above it must be refused.
    const Big past256 = schoolbook::PowerOfTwo(256);
    const auto big = [](const Natural& n) { return schoolbook::FromNatural(n); };
    for (const Natural& a : edges) {
        for (const Natural& b : edges) {
            const std::string pair = a.ToDecimal() + ", " + b.ToDecimal();
            const Big sum = schoolbook::Add(big(a), big(b));
            if (schoolbook::Compare(sum, past256) < 0) {
                EXPECT_EQ(big(a + b), sum) << pair;
            } else {
                EXPECT_FALSE(lcg::CheckedAdd(a, b).has_value()) << pair;
                EXPECT_THROW(a + b, std::overflow_error) << pair;
            }
            const Big product = schoolbook::Multiply(big(a), big(b));
            if (schoolbook::Compare(product, past256) < 0) {
                EXPECT_EQ(big(a * b), product) << pair;
            } else {
                EXPECT_FALSE(lcg::CheckedMul(a, b).has_value()) << pair;
                EXPECT_THROW(a * b, std::overflow_error) << pair;
            }
            // Subtraction is defined only when a >= b; below that it must throw rather than wrap.
            if (a >= b)
                EXPECT_EQ(big(a - b), schoolbook::Subtract(big(a), big(b))) << pair;
            else
                EXPECT_THROW(a - b, std::overflow_error) << pair;
            if (b.IsZero()) {
                // The continue leaves only this b; the shift checks below still run for each a.
                EXPECT_THROW(lcg::Divide(a, b), std::domain_error) << pair;
                continue;
            }
            const lcg::Division d = lcg::Divide(a, b);
            EXPECT_LT(d.remainder, b) << pair;
            EXPECT_EQ(schoolbook::Add(schoolbook::Multiply(big(d.quotient), big(b)), big(d.remainder)), big(a)) << pair;
            EXPECT_EQ(a / b, d.quotient) << pair;
            EXPECT_EQ(a % b, d.remainder) << pair;
        }
        // Shifts: bits shifted out to the left are lost, those to the right
        // are dropped: a = (a >> s)·2^s + (a mod 2^s).
        for (unsigned s : {0u, 1u, 63u, 64u, 127u, 128u, 129u, 255u, 256u, 300u}) {
            const std::string shift = a.ToDecimal() + " by " + std::to_string(s);
            const Big shifted =
                s >= 256 ? Big{} : schoolbook::Truncate(schoolbook::Multiply(big(a), schoolbook::PowerOfTwo(s)), 8);
            EXPECT_EQ(big(a << s), shifted) << shift;
            const Big down = big(a >> s);
            if (s >= 256) {
                EXPECT_TRUE(down.empty()) << shift;
                continue;
            }
            // (a >> s)·2^s must be at most a and within 2^s of it, which pins a >> s to the floor
            // of a / 2^s.
            const Big floor = schoolbook::Multiply(down, schoolbook::PowerOfTwo(s));
            ASSERT_LE(schoolbook::Compare(floor, big(a)), 0) << shift;
            EXPECT_LT(schoolbook::Compare(schoolbook::Subtract(big(a), floor), schoolbook::PowerOfTwo(s)), 0) << shift;
        }
    }
}

// Division checked by its definition: q·b + r = a with r < b.
TEST(NaturalTest, DivisionMeetsItsDefinitionOnRandomOperands) {
    RandomWide random;
    for (int i = 0; i < 20000; ++i) {
        // Shifting by i mod 129 spreads the dividends over widths well past 128 bits; a zero
        // divisor is replaced by 3.
        const Natural a = (Natural(random.Next()) << static_cast<unsigned>(i % 129)) + Natural(random.Next());
        Natural b = Natural(random.Next()) << static_cast<unsigned>((i / 7) % 100);
        if (b.IsZero()) b = Natural(3);
        const lcg::Division d = lcg::Divide(a, b);
        ASSERT_LT(d.remainder, b);
        ASSERT_EQ(d.quotient * b + d.remainder, a) << a.ToDecimal() << " / " << b.ToDecimal();
    }
}

TEST(NaturalTest, GcdAndLcm) {
    EXPECT_EQ(lcg::Gcd(Natural(12), Natural(18)), Natural(6));
    EXPECT_EQ(lcg::Gcd(Natural(0), Natural(5)), Natural(5));
    EXPECT_EQ(lcg::Lcm(Natural(4), Natural(6)), Natural(12));
    EXPECT_EQ(lcg::Lcm(Natural::PowerOfTwo(127), Natural(2)), Natural::PowerOfTwo(127));
    // The result, 3·2^128, needs more than 128 bits, so Lcm must keep the full width.
    EXPECT_EQ(lcg::Lcm(Natural::PowerOfTwo(128), Natural(3)), Natural::PowerOfTwo(128) * Natural(3));
}

TEST(ModulusTest, MulModAgreesWithDoublingOnRandomOperands) {
    RandomWide random;
    for (int i = 0; i < 20000; ++i) {
        u128 m = random.Next();
        // A zero modulus is replaced by 1 so that % m is defined; both operands are reduced below
        // m, as ReferenceMulMod requires.
        if (m == 0) m = 1;
        const u128 a = random.Next() % m;
        const u128 b = random.Next() % m;
        ASSERT_EQ(lcg::MulMod(a, b, m), ReferenceMulMod(a, b, m));
    }
}

TEST(ModulusTest, MulModAtTheEdges) {
    const u128 top = ~u128{0};  // 2^128 - 1 = 3·5·17·257·641·65537·274177·6700417·67280421310721
    const u128 cases[][2] = {{top - 1, top - 1}, {top - 1, 1}, {top / 2, 2}, {top - 1, top / 3}};
    for (const auto& c : cases) EXPECT_EQ(lcg::MulMod(c[0], c[1], top), ReferenceMulMod(c[0], c[1], top));
    const u128 m = Make(0x8000000000000000ULL, 1);  // top bit set: no normalising shift
    // m - 1 is -1 modulo m, so its square is 1.
    EXPECT_EQ(lcg::MulMod(m - 1, m - 1, m), 1);
    const u128 small = Make(1, 0);  // 2^64, the smallest modulus of the long way
    // Modulo 2^64 + 1, 2^64 is -1, so 2^64 - 1 is -2 and its square is 4.
    EXPECT_EQ(lcg::MulMod(small - 1, small - 1, small + 1), ReferenceMulMod(small - 1, small - 1, small + 1));
}

TEST(ModulusTest, PowersOfTwoUpTo2To128) {
    const Modulus full(Natural::PowerOfTwo(128));
    EXPECT_TRUE(full.IsPowerOfTwo());
    EXPECT_EQ(full.Value(), Natural::PowerOfTwo(128));
    // 2^128 - 1 is -1 modulo 2^128, so the square is 1; the next line adds 2 to it to get 2^128 +
    // 1, which is 1.
    EXPECT_EQ(full.Mul(~u128{0}, ~u128{0}), 1);
    EXPECT_EQ(full.Add(~u128{0}, 2), 1);
    // 0 - 1 wraps round to 2^128 - 1.
    EXPECT_EQ(full.Sub(0, 1), ~u128{0});
    EXPECT_EQ(full.Reduce(Natural::PowerOfTwo(128)), 0);
    const Modulus m16(Natural(16));
    EXPECT_EQ(m16.Mul(5, 7), 3);
    EXPECT_EQ(m16.Sub(3, 5), 14);
    const Modulus one(Natural(1));
    // Modulo 1 every value reduces to 0.
    EXPECT_EQ(one.Reduce(Natural(12345)), 0);
    EXPECT_EQ(one.Add(0, 0), 0);
}

TEST(ModulusTest, ReduceAboveAndBelow2To128) {
    const Modulus m(Natural(1'000'000'007));
    // 2^128 is the square of 2^64 modulo p, so the reference squares that residue.
    EXPECT_EQ(m.Reduce(Natural::PowerOfTwo(128)), static_cast<u128>(
        // 2^128 mod 1000000007, from 2^64 mod p squared
        ReferenceMulMod(u128{582344008}, u128{582344008}, 1'000'000'007)));
    const Modulus odd(Natural(~u128{0}));
    // Modulo 2^128 - 1, 2^128 is 1, and 2^128 + 5 is therefore 6.
    EXPECT_EQ(odd.Reduce(Natural::PowerOfTwo(128)), 1);
    EXPECT_EQ(odd.Reduce(Natural::PowerOfTwo(128) + Natural(5)), 6);
    // (M - 1) + (M - 1) = 2M - 2, which is M - 2 modulo M, with M = 2^128 - 1.
    EXPECT_EQ(odd.Add(~u128{0} - 1, ~u128{0} - 1), ~u128{0} - 2);
}

}  // namespace
