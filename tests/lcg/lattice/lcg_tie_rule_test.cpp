// The tie rule: of several shortest dual vectors the report names the
// least in lexicographic order with its first nonzero entry positive,
// whichever path found the length (Euclid at t = 2, the own enumeration,
// fplll's proved enumeration) and whichever engine reduced the basis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "lcg/arithmetic/number_expression.h"
#include "lcg/lattice/dual_lattice.h"
#include "lcg/lattice/small_shortest_vector.h"
#include "lcg/lattice/spectral_test.h"
#include "lcg/plane/plane_lattice.h"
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

std::string VectorText(const lcg::LatticeVector& v) {
    std::string text = "(";
    for (const lcg::SignedInteger& e : v) text += (text.size() > 1 ? ", " : "") + e.ToDecimal();
    return text + ")";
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

// Where the long-double enumeration declines, the answer is still the
// least.
TEST(TieRuleTest, TheOwnEnumerationDeclinesAndTheTieIsStillKept) {
    lcg::DualLattice lattice(Natural(4095), Natural(4096), lcg::FplllEngine());
    lattice.Grow();
    lattice.Grow();  // t = 3
    EXPECT_FALSE(lcg::LongDoubleShortestVector(lattice.Basis()));  // so the exact listing answers
    EXPECT_EQ(Text(AsLongs(lattice.Shortest().vector)), "(0, 1, 1)");
}

}  // namespace

namespace {

// The list of ties is complete on moduli of every size up to 2^128 and t
// up to 32: where the long double cannot vouch for it, the exact listing
// makes it, so fplll's own choice is never named unchecked.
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
    EXPECT_EQ(declined, 0) << listed << " listed, " << declined << " declined";
}

}  // namespace

namespace {

// The least squared length and, of its vectors, the least (first nonzero
// entry positive, then lexicographic), by listing every integer vector of
// squared length up to `budget`: brute force for any modulus, as long as
// nu_t^2 is small. The residue s1 + s2·b + ... mod m is carried along in
// Naturals.
struct Least {
    long long norm2 = -1;
    std::vector<long long> vector;
};

struct Listing {
    Natural m;
    std::vector<Natural> powers;  // b^i mod m
    std::vector<long long> s;
    Least least;

    void Next(std::size_t at, long long left, const Natural& residue) {
        if (at == s.size()) {
            const auto first = std::find_if(s.begin(), s.end(), [](long long e) { return e != 0; });
            if (first == s.end() || *first < 0 || !residue.IsZero()) return;
            long long norm2 = 0;
            for (long long e : s) norm2 += e * e;
            if (least.norm2 < 0 || norm2 < least.norm2 || (norm2 == least.norm2 && s < least.vector)) least = {norm2, s};
            return;
        }
        for (long long e = 0; e * e <= left; ++e) {
            const Natural term = Natural(static_cast<u128>(e)) % m * powers[at] % m;
            for (const bool negative : {false, true}) {
                if (negative && e == 0) break;
                s[at] = negative ? -e : e;
                Next(at + 1, left - e * e, negative ? (residue + m - term) % m : (residue + term) % m);
            }
        }
        s[at] = 0;
    }
};

Least BruteLeastUpTo(const Natural& b, const Natural& m, unsigned t, long long budget) {
    Listing listing{m, {}, std::vector<long long>(t, 0), {}};
    Natural power = Natural(1) % m;
    for (unsigned i = 0; i < t; ++i) {
        listing.powers.push_back(power);
        power = power * (b % m) % m;
    }
    listing.Next(0, budget, Natural());
    return listing.least;
}

lcg::DualLattice LatticeOfTheSpectralTest(const Natural& b, const Natural& m, unsigned t) {
    lcg::DualLattice lattice(b, m, lcg::FplllEngine());
    const lcg::PlaneLattice plane = lcg::ReducePlaneLattice(b % m, m);
    lattice.StartPlane(plane.shortest, plane.other);
    while (lattice.Dimension() < t) lattice.Grow();
    return lattice;
}

// Lattices whose reduced basis mixes very short and very long rows, where
// the long-double enumeration cannot bound its rounding and declines: the
// generators of the tests' tables, and those a search over 10^5 random
// jumped generators met (b = 1 mod a high power of two). Before the exact
// listing, fplll's own vector was named where the tie rule wants another.
struct DeclinedCase {
    const char* name;
    const char* b;
    const char* m;  // the lattice modulus
    unsigned t;
    const char* expected;
};

void PrintTo(const DeclinedCase& c, std::ostream* os) { *os << c.name; }

// (A_N, C_N) of (6364136223846793005, 1442695040888963407, 2^64) jumped by 2^32.
constexpr const char* kPcgJumped = "11851032633410584577";

const DeclinedCase kDeclined[] = {
    {"pcg_jumped_2_32_t5", kPcgJumped, "2^64", 5, "(0, 1, -1, -1, 1)"},
    {"pcg_jumped_2_32_t6", kPcgJumped, "2^64", 6, "(0, 0, 1, -1, -1, 1)"},
    {"pcg_jumped_2_32_t7", kPcgJumped, "2^64", 7, "(0, 0, 0, 1, -1, -1, 1)"},
    {"pcg_jumped_2_32_t8", kPcgJumped, "2^64", 8, "(0, 0, 0, 0, 1, -1, -1, 1)"},
    {"pcg_jumped_2_32_t9", kPcgJumped, "2^64", 9, "(0, 0, 0, 0, 0, 1, -1, -1, 1)"},
    {"pcg_jumped_2_32_t12", kPcgJumped, "2^64", 12, "(0, 0, 0, 0, 0, 0, 0, 0, 1, -1, -1, 1)"},
    {"multiplier_one_2_128_t3", "1", "2^128", 3, "(0, 1, -1)"},
    {"multiplier_one_2_128_t9", "1", "2^128", 9, "(0, 0, 0, 0, 0, 0, 0, 1, -1)"},
    {"multiplier_zero_2_128_t8", "0", "2^128", 8, "(0, 0, 0, 0, 0, 0, 0, 1)"},
    {"jumped_mod_2_86_t3", "154742504910672534362390529", "2^86", 3, "(0, 1, -1)"},
    {"jumped_mod_2_94_t5", "9626676301591292118185279489", "2^94", 5, "(0, 1, -1, -1, 1)"},
    {"jumped_mod_2_94_t8", "9626676301591292118185279489", "2^94", 8,
     "(0, 0, 0, 0, 1, -1, -1, 1)"},
    {"jumped_mod_2_29_t4", "402653185", "2^29", 4, "(1, -1, -1, 1)"},
    {"square_one_mod_2_23_t5", "4194305", "2^23", 5, "(0, 0, 1, 0, -1)"},
    {"jumped_mod_2_45_t6", "4994491219969", "2^45", 6, "(0, 1, -2, 0, 2, -1)"},
    {"jumped_mod_2_42_t7", "257038483457", "2^42", 7, "(0, 1, -1, 0, 0, -1, 1)"},
    {"jumped_mod_2_72_t7", "936877097348967170049", "2^72", 7, "(0, 1, -3, 2, 2, -3, 1)"},
    {"minus_one_4096_t3", "4095", "4096", 3, "(0, 1, 1)"},
    {"randu_t3", "65539", "2^29", 3, "(9, -6, 1)"},
};

class DeclinedByTheLongDouble : public testing::TestWithParam<DeclinedCase> {};

Natural Number(const char* text) { return *lcg::EvaluateExpression(text).value; }

TEST_P(DeclinedByTheLongDouble, TheExactListingNamesTheLeast) {
    const DeclinedCase& c = GetParam();
    const Natural b = Number(c.b), m = Number(c.m);
    // The case does take the exact path.
    const lcg::DualLattice lattice = LatticeOfTheSpectralTest(b, m, c.t);
    const lcg::ShortVector proved = *lcg::FplllEngine().ProvedShortest(lattice.Basis());
    if (c.t <= lcg::kMaxSmallDimension) {
        EXPECT_FALSE(lcg::LongDoubleShortestVector(lattice.Basis()));
        const auto exact = lcg::ExactShortestVector(lattice.Basis());
        ASSERT_TRUE(exact);
        EXPECT_EQ(exact->norm2, proved.norm2);  // fplll's proved length
        EXPECT_EQ(VectorText(exact->vector), c.expected);
    } else {
        EXPECT_FALSE(lcg::LongDoubleLeastVectorOfLength(lattice.Basis(), proved.norm2));
    }
    const auto ties = lcg::ExactLeastVectorOfLength(lattice.Basis(), proved.norm2);
    ASSERT_TRUE(ties);
    EXPECT_EQ(VectorText(*ties), c.expected);
    // Brute force over every integer vector of that length or less.
    ASSERT_TRUE(proved.norm2.FitsU128() && proved.norm2.Low() < 200);
    const Least brute = BruteLeastUpTo(b, m, c.t, static_cast<long long>(proved.norm2.Low()));
    EXPECT_EQ(Natural(static_cast<u128>(brute.norm2)), proved.norm2);
    EXPECT_EQ(Text(brute.vector), c.expected);
    // What the report names, with either engine.
    std::vector<const lcg::ReductionEngine*> engines = {&lcg::FplllEngine()};
    if (c.t <= lcg::kMaxSmallDimension) {
        lcgpari::StartPari();
        engines.push_back(&lcg::PariEngine());
    }
    for (const lcg::ReductionEngine* engine : engines) {
        lcg::SpectralTest test(b, m, *engine);
        lcg::DimensionResult result;
        while (test.NextDimension() <= c.t) result = test.Next();
        EXPECT_EQ(VectorText(result.vector), c.expected) << (engine == &lcg::FplllEngine() ? "fplll" : "PARI");
        EXPECT_EQ(result.nu2, proved.norm2);
    }
}

INSTANTIATE_TEST_SUITE_P(Lattices, DeclinedByTheLongDouble, testing::ValuesIn(kDeclined),
                         [](const testing::TestParamInfo<DeclinedCase>& info) { return std::string(info.param.name); });

// The exact listing alone, whatever the long double would say: every
// multiplier of small moduli against brute force over a box.
TEST(ExactListingTest, EveryMultiplierOfSmallModuliAgreesWithBruteForce) {
    for (unsigned t = 2; t <= 4; ++t) {
        const long long largest = t == 2 ? 60 : t == 3 ? 32 : 16;
        for (long long m = 2; m <= largest; ++m) {
            for (long long b = 0; b < m; ++b) {
                const auto expected = BruteLeastShortest(b, m, t, std::min(m, Box(m, t)));
                lcg::DualLattice lattice(Natural(static_cast<u128>(b)), Natural(static_cast<u128>(m)), lcg::FplllEngine());
                while (lattice.Dimension() < t) lattice.Grow();
                SCOPED_TRACE("b = " + std::to_string(b) + ", m = " + std::to_string(m) + ", t = " + std::to_string(t));
                const auto exact = lcg::ExactShortestVector(lattice.Basis());
                ASSERT_TRUE(exact);
                EXPECT_EQ(Text(AsLongs(exact->vector)), Text(expected));
                const auto ties = lcg::ExactLeastVectorOfLength(lattice.Basis(), exact->norm2);
                ASSERT_TRUE(ties);
                EXPECT_EQ(Text(AsLongs(*ties)), Text(expected));
            }
        }
    }
}

// Both listings and fplll on random lattices of every size, half of them
// of jumped generators (b = 1 mod a high power of two): the same length as
// fplll's proved enumeration, and the same vector as the long double's
// wherever that answers.
TEST(ExactListingTest, AgreesWithFplllAndWithTheLongDouble) {
    std::mt19937_64 random(43);
    int declined = 0;
    for (int round = 0; round < 120; ++round) {
        const unsigned bits = 8 + static_cast<unsigned>(random() % 121);  // 8..128
        const Natural m = Natural::PowerOfTwo(bits);
        Natural b = Natural((u128{random()} << 64) | random()) % m;
        if (round % 2 == 1) {
            const unsigned low = static_cast<unsigned>(random() % bits);
            b = (b >> low << low) % m + Natural(1);  // 1 mod 2^low
        }
        const unsigned top = 3 + static_cast<unsigned>(random() % 10);  // 3..12
        const lcg::DualLattice lattice = LatticeOfTheSpectralTest(b, m, top);
        SCOPED_TRACE("b = " + b.ToDecimal() + ", m = " + m.ToDecimal() + ", t = " + std::to_string(top));
        const lcg::ShortVector proved = *lcg::FplllEngine().ProvedShortest(lattice.Basis());
        const auto ties = lcg::ExactLeastVectorOfLength(lattice.Basis(), proved.norm2);
        ASSERT_TRUE(ties);
        const auto fastTies = lcg::LongDoubleLeastVectorOfLength(lattice.Basis(), proved.norm2);
        if (fastTies) {
            EXPECT_EQ(VectorText(*ties), VectorText(*fastTies));
        } else {
            ++declined;
        }
        if (top <= lcg::kMaxSmallDimension) {
            const auto exact = lcg::ExactShortestVector(lattice.Basis());
            ASSERT_TRUE(exact);
            EXPECT_EQ(exact->norm2, proved.norm2);
            EXPECT_EQ(VectorText(exact->vector), VectorText(*ties));
            if (const auto fast = lcg::LongDoubleShortestVector(lattice.Basis())) {
                EXPECT_EQ(VectorText(fast->vector), VectorText(exact->vector));
            }
        }
    }
    RecordProperty("declined", declined);
}

}  // namespace
