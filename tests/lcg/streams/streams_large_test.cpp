// Jumps and distances for moduli up to 2^128: the jump against stepping
// and against itself, the distance against the jump for every kind of
// modulus, and the logarithms against PARI.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "lcg/factoring/factorisation.h"
#include "lcg/period/cycle_length.h"
#include "lcg/period/modulus.h"
#include "lcg/period/run_from_start.h"
#include "lcg/streams/discrete_log.h"
#include "lcg/streams/distance.h"
#include "lcg/streams/jump.h"
#include "lcg/streams/wide_discrete_log.h"

namespace {

using lcg::Natural;
using lcg::u128;

// Joins two 64-bit draws into one value that can be anything from 0 to 2^128 - 1.
u128 Random128(std::mt19937_64& random) { return (u128{random()} << 64) | random(); }

// Draws 256 bits and reduces them modulo m (which must not be zero), so values below m up to 2^128
// come out nearly uniform; for m = 2^128 the result is just the low draw.
Natural RandomBelow(std::mt19937_64& random, const Natural& m) {
    const Natural wide = (Natural(Random128(random)) << 128) + Natural(Random128(random));
    return wide % m;
}

// The jump from x0 by N is checked against a plain walk of one step at a time, on 2^64, 2^128 and
// 2^127 - 1.
TEST(StreamsJump, AgainstRepeatedStepsUpToAMillion) {
    std::mt19937_64 random(41);
    for (const Natural& m : {Natural::PowerOfTwo(64), Natural::PowerOfTwo(128), Natural::PowerOfTwo(127) - Natural(1)}) {
        const lcg::Generator g{RandomBelow(random, m), RandomBelow(random, m), m};
        const lcg::Modulus modulus(m);
        const Natural x0 = RandomBelow(random, m);
        // The walk runs in a single word; Low() loses nothing because x0 is below m, which is at
        // most 2^128.
        u128 x = x0.Low();
        for (unsigned n = 0; n <= 1'000'000; ++n) {
            // Checking every 9973rd step keeps the jumps to about a hundred per modulus, while n =
            // 0 checks the identity and n = 1'000'000 checks the end of the walk.
            if (n % 9973 == 0 || n == 1'000'000) {
                ASSERT_EQ(lcg::JumpFrom(g, Natural(n), x0), Natural(x)) << n;
            }
            // One step of the word-size map with multiplier B and increment C.
            x = lcg::Apply(modulus, {g.b.Low(), g.c.Low()}, x);
        }
    }
}

// Jumping by n1 + n2 must equal jumping by n1 and then by n2, for moduli of 2^128 or random ones
// up to 2^128 and exponents far beyond the modulus.
TEST(StreamsJump, CompositionUpTo2To256) {
    std::mt19937_64 random(42);
    for (int round = 0; round < 300; ++round) {
        // One round in three uses 2^128; the others use a random modulus from 1 to 2^128.
        const Natural m = round % 3 == 0 ? Natural::PowerOfTwo(128) : Natural(Random128(random)) + Natural(1);
        const lcg::Generator g{RandomBelow(random, m), RandomBelow(random, m), m};
        const Natural n1 = (Natural(Random128(random)) << 127) + Natural(Random128(random));  // below 2^255
        const Natural n2 = (Natural(Random128(random)) << 127) + Natural(Random128(random));
        const lcg::Modulus modulus(m);
        const lcg::JumpConstants first = lcg::Jump(g, n1);
        const lcg::JumpConstants second = lcg::Jump(g, n2);
        // Compose takes the map applied last first, so second runs after first; affine maps need
        // not commute, so the order matters.
        const lcg::AffineMap both = lcg::Compose(modulus, {second.a.Low(), second.c.Low()}, {first.a.Low(), first.c.Low()});
        const lcg::JumpConstants whole = lcg::Jump(g, n1 + n2);
        ASSERT_EQ(whole.a, Natural(both.multiplier));
        ASSERT_EQ(whole.c, Natural(both.increment));
    }
    // N = 2^256 - 1 is 2^255 - 1 and 2^255 composed.
    const lcg::Generator g{Natural(6364136223846793005ULL), Natural(1442695040888963407ULL), Natural::PowerOfTwo(128)};
    const Natural half = Natural::PowerOfTwo(255);
    const lcg::Modulus modulus(g.m);
    const lcg::JumpConstants a = lcg::Jump(g, half - Natural(1));
    const lcg::JumpConstants b = lcg::Jump(g, half);
    const lcg::AffineMap both = lcg::Compose(modulus, {b.a.Low(), b.c.Low()}, {a.a.Low(), a.c.Low()});
    const lcg::JumpConstants whole = lcg::Jump(g, half - Natural(1) + half);
    // EXPECT rather than ASSERT, since no check follows that depends on this one.
    EXPECT_EQ(whole.a, Natural(both.multiplier));
    EXPECT_EQ(whole.c, Natural(both.increment));
}

// The distance from X to f^N(X) is N on a tail, else the tail plus
// N - tail mod the period.
void CheckDistanceAgainstJump(const Natural& m, const lcg::Generator& g, std::mt19937_64& random, int rounds) {
    // The modulus is factored once per generator; PrepareStreams uses the factors for every
    // distance asked below.
    const lcg::ModulusFactors factors = lcg::FactoriseModulus(m);
    const lcg::StreamGenerator streams = lcg::PrepareStreams(g, factors);
    for (int round = 0; round < rounds; ++round) {
        const Natural x = RandomBelow(random, m);
        // One round in four takes N below 200, so it can end on the tail; one in five (rounds 1,
        // 6, ...) replaces N with one of about 2^248, far past any period.
        Natural n = round % 4 == 0 ? Natural(random() % 200) : RandomBelow(random, m);
        if (round % 5 == 1) n = (Natural(Random128(random)) << 120) + Natural(Random128(random));
        const Natural y = lcg::JumpFrom(g, n, x);
        // Tail and period of the run from x reduce N: with tail 3 and period 8, N = 20 gives 3 +
        // 17 mod 8 = 4.
        const lcg::RunFacts run = lcg::RunFromStart(g, streams.parts, x);
        const Natural expected = n < run.tail ? n : run.tail + (n - run.tail) % run.period;
        const lcg::Distance d = lcg::StepsBetween(streams, x, y);
        // y is f^N(x) by construction, so it is always reached and a step count must come back.
        ASSERT_TRUE(d.steps) << "M=" << m.ToDecimal() << " B=" << g.b.ToDecimal() << " C=" << g.c.ToDecimal()
                             << " X=" << x.ToDecimal() << " N=" << n.ToDecimal();
        ASSERT_EQ(*d.steps, expected) << "M=" << m.ToDecimal() << " B=" << g.b.ToDecimal() << " C=" << g.c.ToDecimal()
                                      << " X=" << x.ToDecimal() << " N=" << n.ToDecimal();
    }
}

// p^e as a Natural, for moduli beyond a word.
Natural Power(u128 p, unsigned e) { return lcg::PrimePowerValue(p, e); }

TEST(StreamsDistance, AgainstTheJumpForEveryKindOfModulus) {
    std::mt19937_64 random(43);
    const std::vector<Natural> moduli{
        Natural(256), Natural::PowerOfTwo(32), Natural::PowerOfTwo(64), Natural::PowerOfTwo(100),
        Natural::PowerOfTwo(128),
        Natural(2147483647), Natural::PowerOfTwo(61) - Natural(1), Natural::PowerOfTwo(127) - Natural(1),
        Natural(18446744073709551557ULL),                                 // the largest prime below 2^64
        Power(3, 80), Power(7, 45), Power(101, 19), Power(65537, 7),      // prime powers
        Natural::PowerOfTwo(64) * Natural(3) * Natural(5) * Natural(17),  // products
        (Natural::PowerOfTwo(61) - Natural(1)) * Natural(2147483647),
        Power(2, 40) * Power(3, 30) * Natural(1000003),
        Power(6, 49), Natural(10) * Power(10, 30)};
    for (const Natural& m : moduli) {
        // Random generators, and ones sharing primes with M (tails), with
        // B ≡ 1 mod every prime of M, and multiplicative ones.
        const lcg::ModulusFactors factors = lcg::FactoriseModulus(m);
        // The product of the distinct primes of M: 6 for 6^49, 10 for 10^31.
        Natural radical(1);
        for (const lcg::ModulusPrime& p : factors.primes) radical *= Natural(p.prime);
        // k is below M / radical, so radical·k stays below M.
        const Natural k = RandomBelow(random, m / radical);
        const std::vector<lcg::Generator> generators{
            {RandomBelow(random, m), RandomBelow(random, m), m},
            {(radical * k) % m + (m > Natural(6) ? Natural(6) : Natural(0)), RandomBelow(random, m), m},
            {(radical * k + Natural(1)) % m, RandomBelow(random, m), m},
            {(radical * k * Natural(4) + Natural(5)) % m, Natural(0), m},
            {RandomBelow(random, m), Natural(0), m}};
        // Five pairs of start and N for each generator.
        for (const lcg::Generator& g : generators) CheckDistanceAgainstJump(m, g, random, 5);
    }
}

// Modulo 2^128 the lifted 2-adic logarithm runs mod 2^(128 + d) with d up to
// 127: B = 1 + 2^100 takes it to 2^228.
TEST(StreamsDistance, TwoAdicLogarithmBeyond2To128) {
    std::mt19937_64 random(44);
    const Natural m = Natural::PowerOfTwo(128);
    for (unsigned d : {2u, 3u, 64u, 100u, 126u, 127u}) {
        // B - 1 is 2^d times an odd number, 3 when d < 100 and 1 from 100 on, so the 2-adic
        // valuation of B - 1 is exactly d.
        const lcg::Generator g{Natural::PowerOfTwo(d) + Natural(1) + (d < 100 ? Natural::PowerOfTwo(d + 1) : Natural(0)),
                               RandomBelow(random, m), m};
        CheckDistanceAgainstJump(m, g, random, 30);
        // B = 1 - 2^d modulo 2^128, so B - 1 again has valuation d, but with the opposite sign.
        const lcg::Generator h{Natural::PowerOfTwo(128) - Natural::PowerOfTwo(d) + Natural(1), RandomBelow(random, m), m};
        CheckDistanceAgainstJump(m, h, random, 30);
    }
}

// Beyond baby-step giant-step: 2^128 - 159, with p - 1 = 2^5·3·10253·29333·
// 4454477·42113237·62826870453001, takes Pollard's rho for its largest
// prime (about 2^45.8), checked against the jump and against PARI; the safe
// prime 2·576460752303424853 + 1 (p - 1 = 2·q, q about 2^59) goes to PARI.
TEST(StreamsDistance, LogarithmsBeyondBabyStepGiantStep) {
    std::mt19937_64 random(45);
    const Natural big = Natural::PowerOfTwo(128) - Natural(159);
    // The multiplicative generator with base 3 on this prime modulus needs the logarithm that the
    // comment above describes.
    CheckDistanceAgainstJump(big, {Natural(3), Natural(0), big}, random, 2);
    const u128 p = big.Low();
    const lcg::Factorisation primeMinusOne = lcg::Factorise(Natural(p - 1));
    const lcg::Modulus modulus{big};
    // 3 raised to a random exponent, so the target lies in the group of 3 and a logarithm must
    // exist.
    const u128 target = lcg::Power(modulus, {3, 0}, Random128(random)).multiplier;
    const std::optional<lcg::Congruence> own = lcg::PrimeLog(p, 3, target, primeMinusOne);
    ASSERT_TRUE(own);
    // PARI gets the modulus of our congruence, and the residues must then be equal, not merely
    // congruent.
    const std::optional<u128> pari = lcg::DiscreteLogWide(p, 3, target, own->modulus.Low());
    ASSERT_TRUE(pari);
    EXPECT_EQ(own->residue, Natural(*pari));
    // A base of order 2·62826870453001 and a target outside its group: no
    // answer, at once.
    const u128 large = 62826870453001ULL;
    const u128 base = lcg::Power(modulus, {3, 0}, (p - 1) / (2 * large)).multiplier;
    // Both targets lie outside the group of base, so no logarithm may come back.
    EXPECT_FALSE(lcg::PrimeLog(p, base, 3, primeMinusOne));
    EXPECT_FALSE(lcg::PrimeLog(p, base, lcg::Power(modulus, {3, 0}, 2).multiplier, primeMinusOne));
    const Natural safe(u128{1152921504606849707ULL});
    // On the safe prime, one multiplicative generator and one affine one.
    CheckDistanceAgainstJump(safe, {Natural(5), Natural(0), safe}, random, 3);
    CheckDistanceAgainstJump(safe, {Natural(7), Natural(11), safe}, random, 3);
}

// The word-size logarithm against PARI's, for random primes.
TEST(StreamsDiscreteLog, PrimeLogAgainstPari) {
    std::mt19937_64 random(46);
    for (const u128 p : {u128{1000003}, u128{2147483647}, (u128{1} << 61) - 1, u128{18446744073709551557ULL},
                         (u128{1} << 89) - 1}) {
        const lcg::Factorisation primeMinusOne = lcg::Factorise(Natural(p - 1));
        for (int round = 0; round < 6; ++round) {
            // The base runs from 2 to p - 2, which leaves out 0, 1 and p - 1.
            const u128 base = 2 + Random128(random) % (p - 3);
            // Any nonzero residue, which may have no logarithm to this base.
            const u128 target = 1 + Random128(random) % (p - 1);
            // A power of base as the target, and a random one, which need not be.
            const lcg::Modulus modulus{Natural(p)};
            // The base raised to a random exponent, so this target always has a logarithm.
            const u128 power = lcg::Power(modulus, {base, 0}, Random128(random)).multiplier;
            for (const u128 t : {power, target}) {
                const std::optional<lcg::Congruence> own = lcg::PrimeLog(p, base, t, primeMinusOne);
                if (t == power) {
                    ASSERT_TRUE(own);
                }
                // A random target outside the group of base has no logarithm, and there is nothing
                // to compare with PARI.
                if (!own) continue;
                const std::optional<u128> pari = lcg::DiscreteLogWide(p, base, t, own->modulus.Low());
                ASSERT_TRUE(pari);
                ASSERT_EQ(own->residue, Natural(*pari));
            }
        }
    }
}

}  // namespace
