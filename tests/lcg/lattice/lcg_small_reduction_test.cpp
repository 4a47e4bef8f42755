// The own exact LLL reduction (small_reduction.h): its bases checked as
// LLL-reduced bases of the dual lattice in exact rationals, the spectral
// test over it equal field by field to the one over fplll's reduction, on
// random multipliers and on lattices built to be hard for LLL, and the
// hand-over of what it declines to the library behind it.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>

#include "lcg/arithmetic/number_expression.h"
#include "lcg/lattice/dual_lattice.h"
#include "lcg/lattice/gmp_natural.h"
#include "lcg/lattice/lattice_section.h"
#include "lcg/lattice/small_reduction.h"
#include "lcg/lattice/small_shortest_vector.h"
#include "lcg/lattice/spectral_test.h"

namespace {

using lcg::Natural;
using lcg::u128;

// Reads table entries such as "2^128-1" through the expression evaluator. A bad entry throws, so
// the test fails instead of using a wrong number.
Natural Value(const std::string& text) {
    const lcg::ExpressionResult result = lcg::EvaluateExpression(text);
    if (!result.value) throw std::invalid_argument("bad number in the table: " + text);
    return *result.value;
}

// Counts the bases handed to fplll.
class CountingFallback : public lcg::ReductionEngine {
public:
    // Only Reduce is counted. ProvedShortest passes to fplll without touching the counter.
    void Reduce(std::vector<lcg::LatticeVector>& rows) const override {
        ++reductions;
        lcg::FplllEngine().Reduce(rows);
    }
    std::optional<lcg::ShortVector> ProvedShortest(const std::vector<lcg::LatticeVector>& rows) const override {
        return lcg::FplllEngine().ProvedShortest(rows);
    }
    // It is mutable because Reduce is const, and atomic so it can be counted from any thread.
    mutable std::atomic<int> reductions{0};
};

// Gram-Schmidt in exact rationals, independent of the reduction's
// integers: |mu_ij| <= 1/2 and Lovasz's condition with delta = 0.99.
// Also |det| = M', and every row a dual vector, so the rows span the dual
// lattice itself.
mpz_class Mpz(const lcg::SignedInteger& v) {
    mpz_class z;
    lcg::SetSigned(z.get_mpz_t(), v);
    return z;
}

testing::AssertionResult IsReducedDualBasis(const std::vector<lcg::LatticeVector>& rows, const Natural& b,
                                            const Natural& m) {
    const std::size_t n = rows.size();
    std::vector<std::vector<mpq_class>> star(n, std::vector<mpq_class>(n));
    std::vector<mpq_class> norm(n);
    std::vector<std::vector<mpq_class>> mu(n, std::vector<mpq_class>(n));
    for (std::size_t i = 0; i < n; ++i) {
        if (rows[i].size() != n) return testing::AssertionFailure() << "row " << i << " of the wrong length";
        // The row dotted with (1, b, b², …) must be 0 mod m. That is the condition for a vector of
        // the dual lattice.
        mpz_class residue = 0, power = 1;
        for (std::size_t c = 0; c < n; ++c) {
            residue += Mpz(rows[i][c]) * power;
            // power is kept reduced mod m. This does not change the residue of the dot product,
            // and it keeps the numbers small.
            power = power * Mpz({false, b}) % Mpz({false, m});
        }
        if (residue % Mpz({false, m}) != 0) return testing::AssertionFailure() << "row " << i << " is not a dual vector";
        for (std::size_t c = 0; c < n; ++c) star[i][c] = Mpz(rows[i][c]);
        for (std::size_t j = 0; j < i; ++j) {
            mpq_class dot = 0;
            for (std::size_t c = 0; c < n; ++c) dot += mpq_class(Mpz(rows[i][c])) * star[j][c];
            // norm[j] is nonzero here, because row j has already passed the dependency check.
            mu[i][j] = dot / norm[j];
            for (std::size_t c = 0; c < n; ++c) star[i][c] -= mu[i][j] * star[j][c];
            if (abs(mu[i][j]) > mpq_class(1, 2))
                return testing::AssertionFailure() << "mu(" << i << "," << j << ") = " << mu[i][j].get_str();
        }
        norm[i] = 0;
        for (std::size_t c = 0; c < n; ++c) norm[i] += star[i][c] * star[i][c];
        if (norm[i] == 0) return testing::AssertionFailure() << "row " << i << " depends on those before";
        // Lovász's condition: ‖b*_i‖² ≥ (0.99 − μ²_{i,i−1})·‖b*_{i−1}‖².
        if (i > 0 && norm[i] < (mpq_class(99, 100) - mu[i][i - 1] * mu[i][i - 1]) * norm[i - 1])
            return testing::AssertionFailure() << "Lovasz's condition fails at row " << i;
    }
    // The product of the squared Gram-Schmidt norms is det². It is compared with m² exactly, as a
    // rational number.
    mpq_class volume2 = 1;
    for (const mpq_class& q : norm) volume2 *= q;
    const mpz_class modulus = Mpz({false, m});
    if (volume2 != mpq_class(modulus * modulus)) return testing::AssertionFailure() << "|det|^2 = " << volume2.get_str();
    return testing::AssertionSuccess();
}

// The spectral test to t = 8 over the own reduction (nothing handed on)
// and over fplll's: every figure and vector the same, bit for bit.
void ExpectSameSpectralTest(const Natural& b, const Natural& m, bool checkBases) {
    SCOPED_TRACE("b = " + b.ToDecimal() + ", m = " + m.ToDecimal());
    CountingFallback fallback;
    // The own reduction is wrapped over the counting fallback. Any hand-over therefore raises the
    // count, which must still be zero at the end.
    const lcg::SmallReductionFirst own(&fallback);
    lcg::SpectralTest ours(b, m, own), theirs(b, m, lcg::FplllEngine());
    // Each Next advances one dimension, so both tests move in step from t = 2 up to the own
    // reduction's limit.
    for (unsigned t = 2; t <= lcg::kMaxSmallDimension; ++t) {
        const lcg::DimensionResult a = ours.Next(), e = theirs.Next();
        ASSERT_EQ(a.t, e.t);
        EXPECT_EQ(a.nu2, e.nu2) << "t = " << t;
        EXPECT_EQ(a.vector, e.vector) << "t = " << t;
        EXPECT_EQ(a.nu, e.nu);
        EXPECT_EQ(a.distance, e.distance);
        EXPECT_EQ(a.figure, e.figure);
        EXPECT_EQ(a.mu, e.mu);
        // The reduced multiplier is passed so the dual-vector check starts from b mod m. Bases are
        // checked only from t = 3.
        if (checkBases && t >= 3) {
            EXPECT_TRUE(IsReducedDualBasis(ours.Lattice().Basis(), b % m, m)) << "t = " << t;
        }
    }
    EXPECT_EQ(fallback.reductions, 0);
}

// ---- Lattices hard for LLL: tiny nu (b = 1, b = 1 + 2^k, b = -1), huge
// skew (b near sqrt(M), near M^(1/3), b = 2^k), the largest moduli.

struct HardCase {
    const char* name;
    const char* b;
    const char* m;
};

const HardCase kHard[] = {
    {"one_2_128", "1", "2^128"},
    {"zero_2_128", "0", "2^128"},
    {"minus_one_2_128", "2^128-1", "2^128"},
    {"one_plus_2_1_mod_2_128", "1+2", "2^128"},
    {"one_plus_2_32_mod_2_128", "1+2^32", "2^128"},
    {"one_plus_2_64_mod_2_128", "1+2^64", "2^128"},
    {"one_plus_2_100_mod_2_128", "1+2^100", "2^128"},
    {"one_plus_2_127_mod_2_128", "1+2^127", "2^128"},
    {"two_64_mod_2_128", "2^64", "2^128"},
    {"near_sqrt_2_128", "2^64+1", "2^128"},
    {"below_sqrt_2_128", "2^64-1", "2^128"},
    {"near_cube_root_2_128", "2^43+1", "2^128"},
    {"near_sqrt_prime_127", "2^63+3", "2^127-1"},
    {"one_plus_2_40_prime_127", "1+2^40", "2^127-1"},
    {"two_prime_127", "2", "2^127-1"},
    {"minus_one_prime_61", "2^61-2", "2^61-1"},
    {"near_sqrt_2_64", "2^32+1", "2^64"},
    {"one_plus_2_16_mod_2_32", "1+2^16", "2^32"},
    {"randu", "65539", "2^29"},
    {"pcg_2_128", "47026247687942121848144207491837523525", "2^128"},
    {"mmix_2_64", "6364136223846793005", "2^64"},
    {"modulus_one", "5", "1"},
    {"modulus_below_t", "2", "5"},
};

void PrintTo(const HardCase& c, std::ostream* os) { *os << c.name; }

class SmallReductionHard : public testing::TestWithParam<HardCase> {};

TEST_P(SmallReductionHard, SameSpectralTestAsFplll) {
    ExpectSameSpectralTest(Value(GetParam().b), Value(GetParam().m), true);
}

INSTANTIATE_TEST_SUITE_P(Cases, SmallReductionHard, testing::ValuesIn(kHard),
                         [](const testing::TestParamInfo<HardCase>& info) { return std::string(info.param.name); });

// ---- Random multipliers for each kind of modulus, every basis checked.

struct RandomModulus {
    const char* name;
    const char* m;
};

const RandomModulus kModuli[] = {
    {"two_32", "2^32"}, {"two_64", "2^64"}, {"two_128", "2^128"}, {"prime_61", "2^61-1"}, {"prime_127", "2^127-1"},
};

void PrintTo(const RandomModulus& c, std::ostream* os) { *os << c.name; }

class SmallReductionRandom : public testing::TestWithParam<RandomModulus> {};

TEST_P(SmallReductionRandom, SameSpectralTestAsFplll) {
    const Natural m = Value(GetParam().m);
    std::mt19937_64 random(7);
    for (int round = 0; round < 400; ++round) {
        // 128 random bits, reduced into 0 … m − 1.
        const Natural b = Natural((u128{random()} << 64) | random()) % m;
        // The exact rational check of the basis runs only on every eighth round.
        ExpectSameSpectralTest(b, m, round % 8 == 0);
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Moduli, SmallReductionRandom, testing::ValuesIn(kModuli),
                         [](const testing::TestParamInfo<RandomModulus>& info) { return std::string(info.param.name); });

// The whole section, fewest planes included, as the command line shows it.
TEST(SmallReductionSectionTest, SameSectionAsFplll) {
    std::mt19937_64 random(11);
    for (int round = 0; round < 24; ++round) {
        const unsigned bits = 1 + static_cast<unsigned>(random() % 128);
        // bits runs from 1 to 128. Odd rounds take the top bits of a random 128-bit value plus
        // one, so m can reach 2^128.
        const Natural m = round % 2 == 0 ? Natural::PowerOfTwo(bits)
                                         : Natural(((u128{random()} << 64) | random()) >> (128 - bits)) + Natural(1);
        const lcg::Generator g{Natural((u128{random()} << 64) | random()) % m, Natural(round % 3), m};
        SCOPED_TRACE("b = " + g.b.ToDecimal() + ", m = " + m.ToDecimal());
        // The own engine runs alone, with no fallback. Any basis it declined would throw
        // ReductionDeclined and fail this test.
        const lcg::LatticeSection ours = lcg::ExamineLattice(g, 8, lcg::SmallReductionEngine());
        const lcg::LatticeSection theirs = lcg::ExamineLattice(g, 8, lcg::FplllEngine());
        EXPECT_EQ(ours.modulus, theirs.modulus);
        EXPECT_EQ(ours.minFigure, theirs.minFigure);
        EXPECT_EQ(ours.worstDimension, theirs.worstDimension);
        EXPECT_EQ(ours.harmonicFigure, theirs.harmonicFigure);
        ASSERT_EQ(ours.dimensions.size(), theirs.dimensions.size());
        for (std::size_t i = 0; i < ours.dimensions.size(); ++i) {
            EXPECT_EQ(ours.dimensions[i].nu2, theirs.dimensions[i].nu2);
            EXPECT_EQ(ours.dimensions[i].vector, theirs.dimensions[i].vector);
            EXPECT_EQ(ours.dimensions[i].figure, theirs.dimensions[i].figure);
            ASSERT_TRUE(ours.dimensions[i].planes && theirs.dimensions[i].planes);
            EXPECT_EQ(ours.dimensions[i].planes->count, theirs.dimensions[i].planes->count);
            EXPECT_EQ(ours.dimensions[i].planes->vector, theirs.dimensions[i].planes->vector);
        }
    }
}

// ---- The hand-over.

lcg::SignedInteger Big(unsigned bits, u128 low) {
    // Gives the non-negative value 2^bits + low.
    return {false, (Natural(1) << bits) + Natural(low)};
}

// Rows whose Gram determinants pass 768 bits: 2^250-sized entries in
// three dimensions give d_2 near 2^1000.
std::vector<lcg::LatticeVector> OversizedBasis() {
    return {{Big(250, 1), Big(250, 3), Big(249, 5)},
            {Big(250, 7), Big(248, 11), Big(250, 13)},
            {Big(247, 17), Big(250, 19), Big(250, 23)}};
}

TEST(SmallReductionHandOver, DeclinesWhatOverflowsAndLeavesTheRows) {
    std::vector<lcg::LatticeVector> rows = OversizedBasis();
    // SmallReduce reports false and leaves the rows as they were. The engine form throws
    // ReductionDeclined instead.
    EXPECT_FALSE(lcg::SmallReduce(rows));
    EXPECT_EQ(rows, OversizedBasis());
    EXPECT_THROW(lcg::SmallReductionEngine().Reduce(rows), lcg::ReductionDeclined);
}

TEST(SmallReductionHandOver, FallbackReducesWhatItDeclines) {
    CountingFallback fallback;
    const lcg::SmallReductionFirst own(&fallback);
    std::vector<lcg::LatticeVector> rows = OversizedBasis(), expected = OversizedBasis();
    // One hand-over to the fallback. The result must equal fplll reducing the same rows directly.
    own.Reduce(rows);
    EXPECT_EQ(fallback.reductions, 1);
    lcg::FplllEngine().Reduce(expected);
    EXPECT_EQ(rows, expected);
}

TEST(SmallReductionHandOver, AboveEightDimensionsGoesToTheFallback) {
    CountingFallback fallback;
    const lcg::SmallReductionFirst own(&fallback);
    lcg::SpectralTest ours(Value("6364136223846793005"), Value("2^64"), own);
    lcg::SpectralTest theirs(Value("6364136223846793005"), Value("2^64"), lcg::FplllEngine());
    for (unsigned t = 2; t <= 10; ++t) {
        const lcg::DimensionResult a = ours.Next(), e = theirs.Next();
        EXPECT_EQ(a.nu2, e.nu2);
        EXPECT_EQ(a.vector, e.vector);
    }
    // Dimensions 2 to 8 must stay with the own reduction.
    EXPECT_EQ(fallback.reductions, 2);  // t = 9 and 10
    // Without a fallback, the own engine alone throws as soon as the dimension passes eight.
    lcg::SpectralTest alone(Value("6364136223846793005"), Value("2^64"), lcg::SmallReductionEngine());
    for (unsigned t = 2; t <= 8; ++t) alone.Next();
    EXPECT_THROW(alone.Next(), lcg::ReductionDeclined);
}

TEST(SmallReductionHandOver, DeclinesMalformedBases) {
    // The second row, (2^11, 2^4), is twice the first, (2^10, 2^3), so the rows are dependent.
    std::vector<lcg::LatticeVector> dependent = {{Big(10, 0), Big(3, 0)}, {Big(11, 0), Big(4, 0)}};
    EXPECT_FALSE(lcg::SmallReduce(dependent));
    std::vector<lcg::LatticeVector> ragged = {{Big(10, 0), Big(3, 0)}, {Big(11, 0)}};
    EXPECT_FALSE(lcg::SmallReduce(ragged));
    // Nine rows go past the eight dimensions the own reduction handles, as the t = 9 hand-over
    // above shows. The diagonal holds Big(1, 0) = 2.
    std::vector<lcg::LatticeVector> nine(9, lcg::LatticeVector(9));
    for (std::size_t i = 0; i < 9; ++i) nine[i][i] = Big(1, 0);
    EXPECT_FALSE(lcg::SmallReduce(nine));
}

}  // namespace
