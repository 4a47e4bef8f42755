// The tie rule: of several shortest dual vectors the report names the
// least in lexicographic order with its first nonzero entry positive,
// whichever path found the length (Euclid at t = 2, the own enumeration,
// fplll's proved enumeration) and whichever engine reduced the basis.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "lcg/lattice/dual_lattice.h"
#include "lcg/lattice/small_shortest_vector.h"
#include "lcg/lattice/spectral_test.h"
#include "engines/pari/pari_session.h"

namespace {

using lcg::Natural;
using lcg::u128;

// The least vector (first nonzero entry positive, then lexicographic) of
// the least squared length over [-k, k]^t, by brute force.
std::vector<long long> BruteLeastShortest(long long b, long long m, unsigned t, long long k) {
    std::vector<long long> s(t, -k), best;
    long long bestNorm = -1;
    for (;;) {
        long long residue = 0, power = 1 % m, norm = 0;
        bool nonzero = false;
        for (unsigned i = 0; i < t; ++i) {
            residue = (residue + (s[i] % m + m) % m * power) % m;
            power = power * (b % m) % m;
            norm += s[i] * s[i];
            nonzero = nonzero || s[i] != 0;
        }
        std::vector<long long> first;
        for (long long e : s)
            if (e != 0) {
                first.push_back(e);
                break;
            }
        if (nonzero && residue == 0 && first[0] > 0 && (bestNorm < 0 || norm < bestNorm || (norm == bestNorm && s < best))) {
            bestNorm = norm;
            best = s;
        }
        std::size_t i = t;
        while (i > 0 && s[i - 1] == k) s[--i] = -k;
        if (i == 0) break;
        ++s[i - 1];
    }
    return best;
}

std::vector<long long> AsLongs(const lcg::LatticeVector& v) {
    std::vector<long long> out;
    for (const lcg::SignedInteger& e : v) out.push_back((e.negative ? -1 : 1) * static_cast<long long>(e.magnitude.Low()));
    return out;
}

std::string Text(const std::vector<long long>& v) {
    std::string text = "(";
    for (long long e : v) text += (text.size() > 1 ? ", " : "") + std::to_string(e);
    return text + ")";
}

// Minkowski's bound on nu_t, the half-width of a box that holds every
// shortest vector.
long long Box(long long m, unsigned t) {
    return static_cast<long long>(std::ceil(std::sqrt(lcg::GammaConstant(t)) * std::pow(double(m), 1.0 / t))) + 1;
}

// Every multiplier of the small moduli, both engines, t = 2 to 4.
TEST(TieRuleTest, EveryMultiplierOfSmallModuliBothEngines) {
    lcgpari::StartPari();
    for (unsigned t = 2; t <= 4; ++t) {
        const long long largest = t == 2 ? 120 : t == 3 ? 48 : 20;
        for (long long m = 2; m <= largest; ++m) {
            for (long long b = 0; b < m; ++b) {
                const auto expected = BruteLeastShortest(b, m, t, std::min(m, Box(m, t)));
                for (const lcg::ReductionEngine* engine : {&lcg::FplllEngine(), &lcg::PariEngine()}) {
                    lcg::SpectralTest test(Natural(static_cast<u128>(b)), Natural(static_cast<u128>(m)), *engine);
                    lcg::DimensionResult result;
                    while (test.NextDimension() <= t) result = test.Next();
                    ASSERT_EQ(AsLongs(result.vector), expected)
                        << "b = " << b << ", m = " << m << ", t = " << t << ", expected " << Text(expected)
                        << (engine == &lcg::FplllEngine() ? " (fplll)" : " (PARI)");
                }
            }
        }
    }
}

struct TieCase {
    long long b, m;
    unsigned t;
    const char* expected;
};

// Cases the own enumeration hands to fplll (a short vector beside a long
// basis row), and dimensions above 8, where fplll alone answers.
TEST(TieRuleTest, FplllAnswersKeepTheRule) {
    const TieCase cases[] = {
        {4095, 4096, 3, "(0, 1, 1)"},     {4095, 4096, 5, "(0, 0, 0, 1, 1)"}, {48, 57, 9, nullptr},
        {48, 57, 10, nullptr},            {2, 5, 2, "(1, 2)"},                  {18, 63, 2, "(0, 7)"},
        {3, 1 << 9, 9, nullptr},          {65535, 65536, 4, nullptr},
    };
    for (const TieCase& c : cases) {
        lcg::SpectralTest test(Natural(static_cast<u128>(c.b)), Natural(static_cast<u128>(c.m)));
        lcg::DimensionResult result;
        while (test.NextDimension() <= c.t) result = test.Next();
        const long long k = static_cast<long long>(std::ceil(std::sqrt(static_cast<double>(result.nu2.Low()))));
        const auto expected = BruteLeastShortest(c.b, c.m, c.t, k);
        SCOPED_TRACE("b = " + std::to_string(c.b) + ", m = " + std::to_string(c.m) + ", t = " + std::to_string(c.t));
        EXPECT_EQ(Text(AsLongs(result.vector)), Text(expected));
        if (c.expected) {
            EXPECT_EQ(Text(AsLongs(result.vector)), c.expected);
        }
    }
}

// The fplll path itself: where the own enumeration declines, the answer is
// still the least.
TEST(TieRuleTest, TheOwnEnumerationDeclinesAndTheTieIsStillKept) {
    lcg::DualLattice lattice(Natural(4095), Natural(4096), lcg::FplllEngine());
    lattice.Grow();
    lattice.Grow();  // t = 3
    EXPECT_FALSE(lcg::SmallShortestVector(lattice.Basis()));  // so fplll answers
    EXPECT_EQ(Text(AsLongs(lattice.Shortest().vector)), "(0, 1, 1)");
}

}  // namespace

namespace {

// How often the list of ties cannot be proved complete, on moduli of every
// size up to 2^128 and t up to 32: it must stay rare, since then fplll's
// own choice is named.
TEST(TieRuleTest, TheTiesAreListedForNearlyEveryLattice) {
    std::mt19937_64 random(61);
    int listed = 0, declined = 0;
    for (int round = 0; round < 60; ++round) {
        const unsigned bits = 8 + static_cast<unsigned>(random() % 121);
        const Natural m = round % 2 == 0 ? Natural::PowerOfTwo(bits)
                                         : Natural(((u128{random()} << 64) | random()) >> (128 - bits)) + Natural(1);
        const Natural b = Natural((u128{random()} << 64) | random()) % m;
        lcg::DualLattice lattice(b, m, lcg::FplllEngine());
        const unsigned top = 3 + static_cast<unsigned>(random() % 30);  // 3..32
        for (unsigned t = 2; t <= top; ++t) lattice.Grow();
        const lcg::ShortVector proved = *lcg::FplllEngine().ProvedShortest(lattice.Basis());
        const auto least = lcg::LeastVectorOfLength(lattice.Basis(), proved.norm2);
        if (!least) {
            ++declined;
            continue;
        }
        ++listed;
        lcg::LatticeVector oriented = proved.vector;
        lcg::Orient(oriented);
        EXPECT_FALSE(lcg::LexicographicallyLess(oriented, *least)) << "not the least";
    }
    RecordProperty("listed", listed);
    RecordProperty("declined", declined);
    EXPECT_GT(listed, 10 * declined) << listed << " listed, " << declined << " declined";
}

}  // namespace
