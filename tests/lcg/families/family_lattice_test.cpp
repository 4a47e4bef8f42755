// The families' spectral test against fplll's proved SVP on the dual basis
// itself (reduced whole, not dimension by dimension), against the LCG path
// for order 1, and the dual vectors it names against the generator.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "lcg/families/family_error.h"
#include "lcg/families/family_lattice.h"
#include "lcg/families/multiple_recursive.h"
#include "lcg/families/multiply_with_carry.h"
#include "lcg/lattice/lattice_section.h"
#include "lcg/lattice/spectral_test.h"
#include "lcg/period/modulus.h"

namespace {

using lcg::Natural;
using lcg::u128;

// Reduces 128 random bits modulo m.
Natural RandomBelow(std::mt19937_64& random, const Natural& m) { return Natural((u128{random()} << 64) | random()) % m; }

// Keeps the top `bits` bits of a 128-bit draw and adds 2, giving a value in [2, 2^bits + 2). For
// example, bits = 2 gives 2 to 5. Callers pass 2 to 128.
Natural RandomOfBits(std::mt19937_64& random, unsigned bits) {
    return Natural(((u128{random()} << 64) | random()) >> (128 - bits)) + Natural(2);
}

lcg::Mrg RandomMrg(std::mt19937_64& random, const Natural& m, unsigned k) {
    std::vector<Natural> a;
    for (unsigned i = 0; i < k; ++i) a.push_back(RandomBelow(random, m));
    // A zero last coefficient is replaced by 1 because CheckedMrg refuses a last coefficient of 0
    // mod m.
    if (a.back().IsZero()) a.back() = Natural(1);
    return lcg::CheckedMrg(m, a);
}

// s·x = 0 mod m_j for the continuation of every unit state of every
// component: s is in the dual lattice.
bool IsDualVector(const std::vector<lcg::Mrg>& components, const lcg::LatticeVector& s) {
    // Every state is a linear combination of the unit states, and stepping is linear. So s
    // annihilating each unit state's continuation, component by component, means s annihilates
    // every state's continuation.
    for (const lcg::Mrg& g : components) {
        const lcg::Modulus modulus(g.m);
        const std::size_t k = g.a.size();
        for (std::size_t i = 0; i < k; ++i) {
            lcg::MrgState state(k);
            state[i] = Natural(1);
            std::vector<Natural> x(state.begin(), state.end());
            // The k initial values are extended to the length of s by appending the newest value
            // after each step.
            while (x.size() < s.size()) {
                state = lcg::Step(g, state);
                x.push_back(state.back());
            }
            u128 sum = 0;
            for (std::size_t l = 0; l < s.size(); ++l) {
                // Both factors are reduced first, because entries of s can exceed m_j.
                const u128 term = modulus.Mul(modulus.Reduce(s[l].magnitude), modulus.Reduce(x[l]));
                // Applies the sign by subtraction mod m_j, keeping sum a residue.
                sum = s[l].negative ? modulus.Sub(sum, term) : modulus.Add(sum, term);
            }
            if (sum != 0) return false;
        }
    }
    return true;
}

// Squared Euclidean length, computed from the magnitudes of the signed entries.
Natural Norm2(const lcg::LatticeVector& v) {
    Natural sum;
    for (const lcg::SignedInteger& e : v) sum += e.magnitude * e.magnitude;
    return sum;
}

// Checks each dimension from 2 to highest. The nu2 from FamilySpectralTest must equal fplll's
// proved shortest norm on a basis built by FamilyDualBasis and reduced whole. The returned vector
// must have that norm and lie in the dual lattice, and the figure must lie in (0, 1].
void CheckAgainstFplll(const std::vector<lcg::Mrg>& components, unsigned highest) {
    lcg::FamilySpectralTest test(components);
    for (unsigned t = 2; t <= highest; ++t) {
        SCOPED_TRACE("t = " + std::to_string(t));
        // Called once per t, so the test's dimensions advance with the loop.
        const lcg::DimensionResult result = test.Next();
        std::vector<lcg::LatticeVector> basis = lcg::FamilyDualBasis(components, t);
        // Reduce changes basis in place before the proved search runs on it.
        lcg::FplllEngine().Reduce(basis);
        EXPECT_EQ(result.nu2, lcg::FplllEngine().ProvedShortest(basis)->norm2);
        EXPECT_EQ(Norm2(result.vector), result.nu2);
        EXPECT_TRUE(IsDualVector(components, result.vector));
        EXPECT_GT(result.figure, 0.0);
        EXPECT_LE(result.figure, 1.0 + 1e-12);
    }
}

// Orders 1 to 8, moduli of 2 to 128 bits (the largest prime below 2^128,
// and 2^128 itself for order 1), every dimension to 32 for a few, to 12
// for the rest.
TEST(FamilyLatticeTest, ShortestVectorsAreFplllsProvedOnes) {
    std::mt19937_64 random(71);
    const Natural largestPrime = Natural::PowerOfTwo(128) - Natural(159);
    for (int round = 0; round < 25; ++round) {
        // Orders cycle through 1..8, except the last round, which is order 1.
        const unsigned k = round == 24 ? 1 : 1 + static_cast<unsigned>(round % 8);
        // Round 24 uses 2^128, rounds 5, 11, 17 and 23 use the largest prime, and the rest use
        // random moduli of 2 to 128 bits.
        const Natural m = round == 24         ? Natural::PowerOfTwo(128)
                          : round % 6 == 5    ? largestPrime
                                              : RandomOfBits(random, 2 + static_cast<unsigned>(random() % 127));
        const lcg::Mrg g = RandomMrg(random, m, k);
        SCOPED_TRACE("m = " + m.ToDecimal() + ", k = " + std::to_string(k));
        // The first three rounds go to dimension 32; the rest stop at 12.
        CheckAgainstFplll({g}, round < 3 ? 32 : 12);
    }
}

TEST(FamilyLatticeTest, OrderTwoModuloTwoTo128IsRefused) {
    const lcg::Mrg g = lcg::CheckedMrg(Natural::PowerOfTwo(128), {Natural(3), Natural(5)});
    // The refusal comes from the constructor itself, while order 1 modulo 2^128 is accepted in the
    // test above.
    EXPECT_THROW(lcg::FamilySpectralTest({g}), lcg::AnswerNotAvailable);
}

// A combination's lattice is the intersection of its components' dual
// lattices: checked the same way, components of unlike orders included.
TEST(FamilyLatticeTest, CombinationsAgainstFplll) {
    std::mt19937_64 random(73);
    // Each case lists components as (modulus, order), mixing orders within a case.
    const std::vector<std::vector<std::pair<u128, unsigned>>> cases = {
        {{4294967087u, 3}, {4294944443u, 3}},
        {{30269, 1}, {30307, 1}, {30323, 1}},
        {{1000003, 2}, {999983, 1}},
        {{65521, 1}, {65519, 3}, {65497, 2}},
        {{(u128{1} << 61) - 1, 2}, {(u128{1} << 31) - 1, 4}},
    };
    for (const auto& description : cases) {
        std::vector<lcg::Mrg> components;
        // Every component gets random coefficients, with its last coefficient made nonzero.
        for (const auto& [m, k] : description) components.push_back(RandomMrg(random, Natural(m), k));
        SCOPED_TRACE("first modulus " + components[0].m.ToDecimal());
        CheckAgainstFplll(components, 16);
    }
}

// Order 1 is an LCG: the LCG path's spectral test, vector for vector.
TEST(FamilyLatticeTest, OrderOneIsTheLcgSpectralTest) {
    std::mt19937_64 random(79);
    for (int round = 0; round < 40; ++round) {
        // A quarter of the rounds use a power of two between 2^1 and 2^128.
        const Natural m = round % 4 == 0 ? Natural::PowerOfTwo(1 + static_cast<unsigned>(random() % 128))
                                         : RandomOfBits(random, 2 + static_cast<unsigned>(random() % 127));
        if (m < Natural(2)) continue;
        const lcg::Mrg g = RandomMrg(random, m, 1);
        lcg::FamilySpectralTest family({g});
        // The LCG path is built from the multiplier and the modulus. Its results, doubles
        // included, must match exactly, not within a tolerance.
        lcg::SpectralTest lcgTest(g.a[0], m);
        SCOPED_TRACE("b = " + g.a[0].ToDecimal() + ", m = " + m.ToDecimal());
        for (unsigned t = 2; t <= 10; ++t) {
            const lcg::DimensionResult a = family.Next();
            const lcg::DimensionResult b = lcgTest.Next();
            EXPECT_EQ(a.nu2, b.nu2);
            EXPECT_EQ(a.vector, b.vector);
            EXPECT_EQ(a.figure, b.figure);
            EXPECT_EQ(a.distance, b.distance);
        }
    }
}

// The equivalent MCG of a multiply-with-carry generator has the lattice the
// LCG path gives that MCG over every state, section for section.
TEST(FamilyLatticeTest, MwcEquivalentIsTheLcgSection) {
    // Each tuple gives the multiplier, base and lag passed to CheckedMwc.
    const std::vector<std::tuple<u128, u128, unsigned>> cases = {
        {4294967118u, u128{1} << 32, 1}, {1791398085u, u128{1} << 32, 1}, {30903, 65536, 2},
        {5, 10, 3}, {0xFFFFFFFFFFFFFFFF, u128{1} << 64, 1}, {1, 3, 2}};
    for (const auto& [a, b, lag] : cases) {
        const lcg::Mwc mwc = lcg::CheckedMwc(Natural(a), Natural(b), lag);
        const lcg::Mrg mcg = lcg::EquivalentMcg(mwc);
        SCOPED_TRACE("m = " + mcg.m.ToDecimal());
        // The family section of the equivalent MCG, to dimension 12.
        const lcg::LatticeSection family = lcg::FamilyLatticeSection({mcg}, 12);
        const lcg::LatticeSection lcgSection =
            lcg::ExamineLattice({mcg.a[0], Natural(0), mcg.m}, 12, lcg::FplllEngine(), lcg::LatticeStates::kEveryState);
        EXPECT_EQ(family.modulus, lcgSection.modulus);
        ASSERT_EQ(family.dimensions.size(), lcgSection.dimensions.size());
        for (std::size_t i = 0; i < family.dimensions.size(); ++i) {
            EXPECT_EQ(family.dimensions[i].nu2, lcgSection.dimensions[i].nu2);
            EXPECT_EQ(family.dimensions[i].vector, lcgSection.dimensions[i].vector);
            EXPECT_EQ(family.dimensions[i].figure, lcgSection.dimensions[i].figure);
        }
        EXPECT_EQ(family.minFigure, lcgSection.minFigure);
        EXPECT_EQ(family.worstDimension, lcgSection.worstDimension);
        EXPECT_EQ(family.harmonicFigure, lcgSection.harmonicFigure);
        EXPECT_EQ(family.rogers, lcgSection.rogers);
    }
}

}  // namespace
