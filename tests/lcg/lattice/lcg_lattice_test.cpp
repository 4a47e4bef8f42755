// The spectral test against brute force, against PARI as a second exact
// engine, and against published figures; the fewest hyperplanes against
// brute force and against the planes the points really occupy.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "lattice_oracle.h"
#include "lcg/arithmetic/number_expression.h"
#include "lcg/lattice/dual_lattice.h"
#include "lcg/lattice/lattice_modulus.h"
#include "lcg/lattice/lattice_section.h"
#include "lcg/lattice/small_shortest_vector.h"
#include "lcg/lattice/spectral_test.h"
#include "lcg/plane/plane_lattice.h"
#include "engines/pari/pari_session.h"

namespace {

using lcg::Natural;
using lcg::u128;

// Parses table entries such as "2^31-1" or hex text, and throws when the expression is rejected.
Natural Value(const std::string& text) {
    const lcg::ExpressionResult result = lcg::EvaluateExpression(text);
    if (!result.value) throw std::invalid_argument("bad number in the table: " + text);
    return *result.value;
}

// Writes "(9, -6, 1)". A separator goes before every element but the first, since text holds only
// "(" until then.
std::string VectorText(const lcg::LatticeVector& v) {
    std::string text = "(";
    for (const lcg::SignedInteger& e : v) text += (text.size() > 1 ? ", " : "") + e.ToDecimal();
    return text + ")";
}

// s1 + s2·b + ... = 0 (mod m), in Naturals.
bool IsDualVector(const lcg::LatticeVector& s, const Natural& b, const Natural& m) {
    // The signed sum is split into positive and negative parts, each in Naturals reduced mod m,
    // and the two are compared mod m. power starts at 1 % m so that m = 1 works.
    Natural positive, negative, power = Natural(1) % m;
    for (const lcg::SignedInteger& e : s) {
        (e.negative ? negative : positive) += (e.magnitude % m) * power % m;
        power = power * (b % m) % m;
    }
    return positive % m == negative % m;
}

// The exact squared length, in Naturals, with no floating point.
Natural Norm2(const lcg::LatticeVector& s) {
    Natural sum;
    for (const lcg::SignedInteger& e : s) sum += e.magnitude * e.magnitude;
    return sum;
}

// ---- Brute force over a box, every small modulus and multiplier.

// Minkowski: nu_t <= gamma_t^(1/2) m^(1/t), and the fewest planes are at
// most |s|_1 <= sqrt(t)·nu_t, so a box of that half-width holds both minima.
long long BoxFor(long long m, unsigned t) {
    // The ceiling and the +1 give a margin over floating-point rounding. For m = 200, t = 2:
    // sqrt(2·1.1547)·14.142 ≈ 21.5, which gives 22 + 1 = 23.
    return static_cast<long long>(std::ceil(std::sqrt(t * lcg::GammaConstant(t)) * std::pow(double(m), 1.0 / t))) + 1;
}

class SmallModuli : public testing::TestWithParam<unsigned> {};

TEST_P(SmallModuli, EveryMultiplierAgreesWithTheBox) {
    const unsigned t = GetParam();
    // The largest modulus shrinks with t to keep the box's (2k+1)^t points few.
    const long long largest = t == 2 ? 200 : t == 3 ? 64 : 24;
    for (long long m = 1; m <= largest; ++m) {
        for (long long b = 0; b < m; ++b) {
            // The half-width is capped at m. Every b from 0 to m - 1 is tried, including b = 0.
            const auto box = latticeoracle::BruteForce(b, m, t, std::min(m, BoxFor(m, t)));
            lcg::SpectralTest test{Natural(static_cast<u128>(b)), Natural(static_cast<u128>(m))};
            // The loop advances through dimensions 2..t-1. The final Next(true) gives dimension t,
            // and its result must carry a planes entry.
            for (unsigned d = 2; d < t; ++d) test.Next();
            const lcg::DimensionResult result = test.Next(true);
            SCOPED_TRACE("b = " + std::to_string(b) + ", m = " + std::to_string(m) + ", t = " + std::to_string(t));
            EXPECT_EQ(result.nu2, Natural(static_cast<u128>(box.nu2)));
            EXPECT_EQ(Norm2(result.vector), result.nu2);
            EXPECT_TRUE(IsDualVector(result.vector, Natural(static_cast<u128>(b)), Natural(static_cast<u128>(m))));
            ASSERT_TRUE(result.planes);
            EXPECT_EQ(result.planes->count, Natural(static_cast<u128>(box.fewestPlanes)));
            EXPECT_EQ(lcg::PlaneCount(result.planes->vector), result.planes->count);
            EXPECT_TRUE(IsDualVector(result.planes->vector, Natural(static_cast<u128>(b)), Natural(static_cast<u128>(m))));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dimensions, SmallModuli, testing::Values(2u, 3u, 4u),
                         [](const testing::TestParamInfo<unsigned>& info) { return "t" + std::to_string(info.param); });

// The points really occupy no more hyperplanes than the count says. The
// count is that of the planes h·y = k, k an integer, that meet [0,1)^t:
// the family through the origin, which holds the points of a generator
// with C = 0 (the t-tuples of x -> b·x mod m over every x; h·x = 0 mod m).
// With C != 0 the points lie on the same family shifted by a fraction,
// which may meet one plane more; the count is defined on the lattice.
TEST(FewestPlanesTest, PointsOccupyAtMostTheCountedPlanes) {
    // A fixed seed, so every run draws the same moduli and multipliers.
    std::mt19937_64 random(5);
    for (int round = 0; round < 80; ++round) {
        const long long m = 3 + static_cast<long long>(random() % 4094);  // up to 2^12
        const long long b = static_cast<long long>(random() % m);
        const lcg::Generator g{Natural(static_cast<u128>(b)), Natural(0), Natural(static_cast<u128>(m))};
        const lcg::LatticeSection section = lcg::ExamineLattice(g, 4);
        if (section.modulus != g.m) continue;  // the quarter lattice holds only the odd states
        for (const lcg::DimensionResult& d : section.dimensions) {
            std::vector<long long> h;
            for (const lcg::SignedInteger& e : d.planes->vector)
                h.push_back((e.negative ? -1 : 1) * static_cast<long long>(e.magnitude.Low()));
            std::set<long long> occupied;  // h·x over all tuples: one value per plane
            // dot is h·(x, bx, b²x, ...) before reduction. Since h is dual it is a multiple of m,
            // and each distinct value is one plane h·y = dot/m that the points occupy.
            for (long long x = 0; x < m; ++x) {
                long long value = x, dot = 0;
                for (long long coefficient : h) {
                    dot += coefficient * value;
                    value = b * value % m;
                }
                EXPECT_EQ(dot % m, 0);
                occupied.insert(dot);
            }
            SCOPED_TRACE("b = " + std::to_string(b) + ", m = " + std::to_string(m) + ", t = " + std::to_string(d.t) +
                         ", h = " + VectorText(d.planes->vector));
            // The planes actually hit must not outnumber the count.
            EXPECT_LE(Natural(occupied.size()), d.planes->count);
        }
    }
}

// ---- A second engine: PARI, on random lattices up to 2^128 and t = 32.

TEST(SecondEngineTest, PariAgreesOnRandomLattices) {
    std::mt19937_64 random(17);
    for (int round = 0; round < 48; ++round) {
        const unsigned bits = 8 + static_cast<unsigned>(random() % 121);  // 8..128
        const unsigned t = 2 + static_cast<unsigned>(round % 31);          // 2..32
        // m lies in 1..2^bits, since the shifted draw is below 2^bits. At 128 bits it is 2^128 or
        // 2^128 - 159, and every third round it is forced to 2^bits.
        Natural m = bits == 128 ? Natural::PowerOfTwo(128) - Natural(round % 2 == 0 ? 0 : 159)
                                : Natural(((u128{random()} << 64) | random()) >> (128 - bits)) + Natural(1);
        if (round % 3 == 0) m = Natural::PowerOfTwo(bits);
        const Natural b = Natural((u128{random()} << 64) | random()) % m;
        lcg::SpectralTest test(b, m);
        lcg::DimensionResult result;
        while (test.NextDimension() <= t) result = test.Next();
        SCOPED_TRACE("b = " + b.ToDecimal() + ", m = " + m.ToDecimal() + ", t = " + std::to_string(t));
        // Both engines must agree exactly on nu_t^2, for t up to 32 and moduli up to 2^128.
        EXPECT_EQ(result.nu2, latticeoracle::PariShortestNorm2(b, m, t));
        EXPECT_EQ(Norm2(result.vector), result.nu2);
        EXPECT_TRUE(IsDualVector(result.vector, b, m));
    }
}

// Up to t = 8 the library's own enumeration answers first: it must find
// what fplll's proved enumeration finds, on every size of modulus, and
// decline only rarely (fplll then answers).
TEST(SmallShortestVectorTest, AgreesWithFplllsProvedEnumeration) {
    std::mt19937_64 random(37);
    int answered = 0, declined = 0;
    for (int round = 0; round < 400; ++round) {
        const unsigned bits = 2 + static_cast<unsigned>(random() % 127);  // 2..128
        const Natural m = round % 3 == 0 ? Natural::PowerOfTwo(bits)
                                         : Natural(((u128{random()} << 64) | random()) >> (128 - bits)) + Natural(1);
        const Natural b = Natural((u128{random()} << 64) | random()) % m;
        lcg::DualLattice lattice(b, m, lcg::FplllEngine());
        // Grow is called once per t, the first call giving t = 2. A decline skips the comparison
        // but is counted.
        const unsigned top = 2 + static_cast<unsigned>(random() % 7);  // 2..8
        for (unsigned t = 2; t <= top; ++t) {
            lattice.Grow();
            const auto own = lcg::SmallShortestVector(lattice.Basis());
            if (!own) {
                ++declined;
                continue;
            }
            ++answered;
            const lcg::ShortVector library = *lcg::FplllEngine().ProvedShortest(lattice.Basis());
            SCOPED_TRACE("b = " + b.ToDecimal() + ", m = " + m.ToDecimal() + ", t = " + std::to_string(t));
            EXPECT_EQ(own->norm2, library.norm2);
            EXPECT_EQ(Norm2(own->vector), own->norm2);
            EXPECT_TRUE(IsDualVector(own->vector, b, m));
        }
    }
    // Declines must be fewer than one in 21 of the answers.
    EXPECT_GT(answered, 20 * declined) << answered << " answered, " << declined << " declined";
}

// PARI's reduction serves the first cases of a run: the same lattices,
// the same figures and planes as with fplll's, or a refusal when the own
// enumeration declines (fplll then answers).
TEST(PariEngineTest, SameSectionsAsFplll) {
    // PariEngine relies on a started PARI session.
    lcgpari::StartPari();
    std::mt19937_64 random(41);
    int refused = 0;
    for (int round = 0; round < 120; ++round) {
        const unsigned bits = 1 + static_cast<unsigned>(random() % 128);
        const Natural m = round % 2 == 0 ? Natural::PowerOfTwo(bits)
                                         : Natural(((u128{random()} << 64) | random()) >> (128 - bits)) + Natural(1);
        // c is 0, 1 or 2, so both the quarter-lattice case c = 0 and nonzero increments occur.
        const lcg::Generator g{Natural((u128{random()} << 64) | random()) % m, Natural(round % 3), m};
        const lcg::LatticeSection fplll = lcg::ExamineLattice(g, 8, lcg::FplllEngine());
        SCOPED_TRACE("b = " + g.b.ToDecimal() + ", m = " + m.ToDecimal());
        try {
            const lcg::LatticeSection pari = lcg::ExamineLattice(g, 8, lcg::PariEngine());
            ASSERT_EQ(pari.dimensions.size(), fplll.dimensions.size());
            for (std::size_t i = 0; i < pari.dimensions.size(); ++i) {
                EXPECT_EQ(pari.dimensions[i].nu2, fplll.dimensions[i].nu2);
                EXPECT_EQ(pari.dimensions[i].figure, fplll.dimensions[i].figure);
                EXPECT_EQ(pari.dimensions[i].planes->count, fplll.dimensions[i].planes->count);
            }
        } catch (const lcg::UnprovedShortestVector&) {
            ++refused;
        }
    }
    EXPECT_LT(refused, 12);
}

// t = 2 is Euclid's own: fplll's reduction and enumeration must agree on
// every kind of modulus, 2^128 included.
TEST(PlaneLatticeTest, EuclidAgreesWithFplll) {
    std::mt19937_64 random(23);
    // The fixed cases cover m = 1, b = 0, b = 1 and b = m - 1 at 2^128, before the 300 random
    // ones.
    std::vector<std::pair<Natural, Natural>> cases = {
        {Natural(0), Natural(1)}, {Natural(1), Natural(2)}, {Natural(8), Natural(16)}, {Natural(1), Natural::PowerOfTwo(128)},
        {Natural::PowerOfTwo(128) - Natural(1), Natural::PowerOfTwo(128)}, {Natural::PowerOfTwo(64), Natural::PowerOfTwo(128)},
        {Value("0x2360ED051FC65DA44385DF649FCCF645"), Natural::PowerOfTwo(128)}};
    for (int round = 0; round < 300; ++round) {
        const unsigned bits = 1 + static_cast<unsigned>(random() % 128);
        const Natural m = round % 4 == 0 ? Natural::PowerOfTwo(bits)
                                         : Natural(((u128{random()} << 64) | random()) >> (128 - bits)) + Natural(1);
        cases.emplace_back(Natural((u128{random()} << 64) | random()) % m, m);
    }
    for (const auto& [b, m] : cases) {
        const lcg::PlaneLattice plane = lcg::ReducePlaneLattice(b, m);
        lcg::DualLattice lattice(b, m, lcg::FplllEngine());
        lattice.Grow();
        SCOPED_TRACE("b = " + b.ToDecimal() + ", m = " + m.ToDecimal());
        EXPECT_EQ(plane.nu2, lcg::FplllEngine().ProvedShortest(lattice.Basis())->norm2);
        const lcg::LatticeVector shortest(plane.shortest.begin(), plane.shortest.end());
        const lcg::LatticeVector other(plane.other.begin(), plane.other.end());
        EXPECT_EQ(Norm2(shortest), plane.nu2);
        EXPECT_TRUE(IsDualVector(shortest, b, m));
        EXPECT_TRUE(IsDualVector(other, b, m));
        // A basis: |det| = m, with the second vector size-reduced.
        const auto value = [](const lcg::SignedInteger& e) {
            return e.negative ? -static_cast<long double>(lcg::ToLongDouble(e.magnitude)) : lcg::ToLongDouble(e.magnitude);
        };
        const long double det = value(shortest[0]) * value(other[1]) - value(shortest[1]) * value(other[0]);
        EXPECT_NEAR(std::fabs(det) / lcg::ToLongDouble(m), 1.0L, 1e-9L);
        const long double dot = value(shortest[0]) * value(other[0]) + value(shortest[1]) * value(other[1]);
        EXPECT_LE(std::fabs(dot), lcg::ToLongDouble(plane.nu2) / 2 * (1 + 1e-12L));
    }
}

TEST(PlaneLatticeTest, PairBasisSpansThePairs) {
    // Each entry is "b m", split at the space.
    for (const char* text : {"65539 2^31", "0 17", "1 2^128", "6364136223846793005 2^64", "3 1"}) {
        const std::string s(text);
        const Natural b = Value(s.substr(0, s.find(' '))), m = Value(s.substr(s.find(' ') + 1));
        const auto basis = lcg::PairLatticeBasis(b, m);
        SCOPED_TRACE(s);
        // Each (x, y) has y = b·x (mod m).
        for (const auto& v : basis) {
            const Natural x = v[0].magnitude % m, y = v[1].magnitude % m;
            const Natural bx = b % m * x % m;
            // When the two signs agree, y ≡ b·x. When they differ, y ≡ -b·x, and (m - bx) % m maps
            // bx = 0 to 0.
            const Natural expected = v[0].negative == v[1].negative ? bx : (m - bx) % m;
            EXPECT_EQ(y, expected);
        }
    }
}

// ---- Published figures.

struct Published {
    // Figures are read from tables. nu2 and figures start at t = 2, and digits is the tolerance
    // EXPECT_NEAR uses.
    const char* name;
    const char* b;
    const char* c;
    const char* m;
    const char* modulus;             // M'
    std::vector<const char*> nu2;   // from t = 2, as far as printed
    std::vector<double> figures;    // f_t from t = 2, to the printed digits
    double digits;                  // half a unit of the last printed digit of the figures
    const char* source;
};

const Published kPublished[] = {
    {"randu", "65539", "0", "2^31", "2^29", {"536936458", "118"}, {0.93, 0.012, 0.059, 0.16, 0.29, 0.45, 0.62}, 0.005,
     "RANDU: Knuth, TAOCP vol. 2, 3.3.4 (nu_3^2 = 118, 15 planes); figures on the M/4 lattice as in "
     "L'Ecuyer's and Steele and Vigna's tables"},
    {"minimal_standard", "16807", "0", "2^31-1", "2^31-1",
     {"282475250", "408197", "21682", "4439", "895", "274", "160"}, {}, 0,
     "Park and Miller's minimal standard; nu_t^2 as tabulated by Knuth, TAOCP vol. 2, 3.3.4, Table 1"},
    {"lecuyer_742938285", "742938285", "0", "2^31-1", "2^31-1", {},
     {0.86725, 0.86068, 0.8627, 0.83195, 0.83415, 0.62392, 0.70666}, 0.000005,
     "Fishman and Moore's best multiplier for 2^31 - 1; f_t as in L'Ecuyer, Math. Comp. 68 (1999), table 1"},
    {"knuth_example", "3141592621", "1", "10^10", "10^10", {"4577114792", "1034718"}, {}, 0,
     "Knuth, TAOCP vol. 2, 3.3.4: the worked example of Algorithm S, nu_3^2 = 227^2 + 983^2 + 130^2"},
};

void PrintTo(const Published& c, std::ostream* os) { *os << c.name; }

class PublishedFigures : public testing::TestWithParam<Published> {};

TEST_P(PublishedFigures, AgreeToThePrintedDigits) {
    const Published& p = GetParam();
    const lcg::Generator g{Value(p.b), Value(p.c), Value(p.m)};
    // A list of n entries from t = 2 ends at t = n + 1. For RANDU, 7 figures give highest = 8, and
    // dimensions[i] is t = i + 2.
    const unsigned highest = static_cast<unsigned>(std::max<std::size_t>({p.nu2.size(), p.figures.size(), 2})) + 1;
    const lcg::LatticeSection section = lcg::ExamineLattice(g, std::max(highest, 3u));
    SCOPED_TRACE(p.source);
    EXPECT_EQ(section.modulus, Value(p.modulus));
    for (std::size_t i = 0; i < p.nu2.size(); ++i) EXPECT_EQ(section.dimensions[i].nu2, Value(p.nu2[i])) << "t = " << i + 2;
    for (std::size_t i = 0; i < p.figures.size(); ++i)
        EXPECT_NEAR(section.dimensions[i].figure, p.figures[i], p.digits) << "t = " << i + 2;
}

INSTANTIATE_TEST_SUITE_P(Generators, PublishedFigures, testing::ValuesIn(kPublished),
                         [](const testing::TestParamInfo<Published>& info) { return std::string(info.param.name); });

TEST(PublishedFiguresTest, RanduTriplesLieOnFifteenPlanes) {
    const lcg::LatticeSection section = lcg::ExamineLattice({Natural(65539), Natural(0), Natural::PowerOfTwo(31)}, 3);
    // dimensions[1] is t = 3.
    const lcg::DimensionResult& three = section.dimensions[1];
    EXPECT_EQ(VectorText(three.vector), "(9, -6, 1)");
    EXPECT_EQ(three.planes->count, Natural(15));
    EXPECT_EQ(section.worstDimension, 3u);
    EXPECT_NEAR(section.minFigure, 0.012, 0.0005);
    // Adjacent planes are 1/nu_3 apart, with nu_3 = sqrt(118).
    EXPECT_NEAR(three.distance, 1 / std::sqrt(118.0), 1e-12);
    // mu_3 = (4/3)·pi·nu^3 / M'.
    EXPECT_NEAR(three.mu, 4.0 / 3.0 * M_PI * std::pow(118.0, 1.5) / std::ldexp(1.0, 29), 1e-15);
}

// ---- Small and degenerate lattices: the dual lattice always holds M'·e1
// and (-B^i mod M')·e1 + e(i+1), so nu_t^2 is defined everywhere.

struct Degenerate {
    const char* name;
    const char* b;
    const char* c;
    const char* m;
    unsigned t;
    const char* nu2;
    const char* planes;
};

// A field left empty skips its check in StillDefined. Above t = 8 the plane count is not checked
// at all.
const Degenerate kDegenerate[] = {
    {"modulus_one", "5", "3", "1", 8, "1", "1"},             // Z^t: e1
    {"multiplier_zero", "0", "1", "2^64", 8, "1", "1"},     // s1 = 0 mod M: e2
    {"multiplier_zero_2_128", "0", "1", "2^128", 8, "1", "1"},  // 2^128·e1 in the basis, its square past 2^256
    {"multiplier_2_128_mod_2_128", "2^128", "2^128", "2^128", 12, "1", ""},
    {"multiplier_one", "1", "1", "2^128", 8, "2", "2"},     // (1, -1, 0, ...): x - (x + 1) is -1, or M - 1 at x = M - 1
    {"modulus_below_t", "2", "1", "5", 8, "2", "1"},
    {"mcg_mod_8", "3", "0", "8", 4, "2", "1"},              // M' = 2: (1, -1, 0, 0)
    {"two_to_128_t32", "6364136223846793005", "1", "2^128", 32, "", ""},
};

void PrintTo(const Degenerate& c, std::ostream* os) { *os << c.name; }

class DegenerateLattices : public testing::TestWithParam<Degenerate> {};

TEST_P(DegenerateLattices, StillDefined) {
    const Degenerate& d = GetParam();
    const lcg::Generator g{Value(d.b), Value(d.c), Value(d.m)};
    const lcg::LatticeSection section = lcg::ExamineLattice(g, d.t);
    // Dimensions run from t = 2, so there are t - 1 results.
    ASSERT_EQ(section.dimensions.size(), d.t - 1);
    const lcg::DimensionResult& last = section.dimensions.back();
    if (*d.nu2 != '\0') {
        EXPECT_EQ(last.nu2, Value(d.nu2));
    }
    for (const lcg::DimensionResult& r : section.dimensions) {
        EXPECT_TRUE(IsDualVector(r.vector, g.b, section.modulus));
        EXPECT_EQ(Norm2(r.vector), r.nu2);
        EXPECT_GT(r.figure, 0);
        EXPECT_LE(r.figure, 1 + 1e-12);
        // Plane counts are computed only up to t = 8; beyond that, Rogers normalisation is
        // expected to be in use.
        EXPECT_EQ(r.planes.has_value(), r.t <= 8);
    }
    if (*d.planes != '\0' && d.t <= 8) {
        EXPECT_EQ(last.planes->count, Value(d.planes));
    }
    EXPECT_EQ(section.rogers, d.t > 8);
}

INSTANTIATE_TEST_SUITE_P(Cases, DegenerateLattices, testing::ValuesIn(kDegenerate),
                         [](const testing::TestParamInfo<Degenerate>& info) { return std::string(info.param.name); });

TEST(LatticeModulusTest, QuarterOnlyForOddMultipliersOfMultiplicativeGeneratorsModPowersOfTwo) {
    // The quarter modulus applies only when b is odd, c ≡ 0 mod M and M is a power of two of at
    // least 8. The other cases here break one condition each.
    EXPECT_EQ(lcg::LatticeModulus({Natural(65539), Natural(0), Natural(1) << 31}), Natural(1) << 29);
    EXPECT_EQ(lcg::LatticeModulus({Natural(65539), Natural(2) << 31, Natural(1) << 31}), Natural(1) << 29);  // C = 0 mod M
    EXPECT_EQ(lcg::LatticeModulus({Natural(65539), Natural(1), Natural(1) << 31}), Natural(1) << 31);
    EXPECT_EQ(lcg::LatticeModulus({Natural(65538), Natural(0), Natural(1) << 31}), Natural(1) << 31);
    EXPECT_EQ(lcg::LatticeModulus({Natural(3), Natural(0), Natural(4)}), Natural(4));  // e < 3
    EXPECT_EQ(lcg::LatticeModulus({Natural(3), Natural(0), Natural(8)}), Natural(2));
    EXPECT_EQ(lcg::LatticeModulus({Natural(5), Natural(0), Natural::PowerOfTwo(128)}), Natural::PowerOfTwo(126));
    EXPECT_EQ(lcg::LatticeModulus({Natural(16807), Natural(0), Natural(2147483647)}), Natural(2147483647));
}

TEST(FigureOfMeritTest, ConstantsAndSummary) {
    // gamma_t^t is 4/3, 64 and 256 for t = 2, 7 and 8. Above 8, fixed decimal values are used.
    EXPECT_NEAR(std::pow(lcg::GammaConstant(2), 2), 4.0 / 3.0, 1e-15);
    EXPECT_NEAR(std::pow(lcg::GammaConstant(7), 7), 64.0, 1e-12);
    EXPECT_NEAR(std::pow(lcg::GammaConstant(8), 8), 256.0, 1e-12);
    EXPECT_DOUBLE_EQ(lcg::GammaConstant(9), 2.1411671718503);
    EXPECT_DOUBLE_EQ(lcg::GammaConstant(16), 3.0614381882081);
    EXPECT_DOUBLE_EQ(lcg::GammaConstant(32), 5.0824020747592);
    EXPECT_EQ(lcg::NormalisationOf(8), lcg::Normalisation::kHermite);
    EXPECT_EQ(lcg::NormalisationOf(9), lcg::Normalisation::kRogers);
    // (1·1 + 0.5·1/2) / (1 + 1/2)
    EXPECT_DOUBLE_EQ(lcg::HarmonicFigure({1.0, 0.5}), 1.25 / 1.5);
}

// ---- Early discard: a stop is a proof, and what goes on is exact.

TEST(EarlyDiscardTest, StopsExactlyWhenTheFigureIsBelowTheThreshold) {
    std::mt19937_64 random(29);
    for (int round = 0; round < 200; ++round) {
        const Natural m = Natural::PowerOfTwo(round % 2 == 0 ? 64 : 128);
        const Natural b = Natural((u128{random()} << 64) | random()) % m;
        // threshold lies in 0.4..0.899.
        const double threshold = 0.4 + 0.5 * static_cast<double>(random() % 1000) / 1000.0;
        lcg::SpectralTest whole(b, m), discarding(b, m);
        for (unsigned t = 2; t <= 8; ++t) {
            const lcg::DimensionResult full = whole.Next();
            const auto early = discarding.NextIfAtLeast(threshold);
            SCOPED_TRACE("b = " + b.ToDecimal() + ", t = " + std::to_string(t));
            // A figure is returned exactly when the full figure reaches the threshold. After the
            // first discard the discarding object is left, so the loop breaks.
            ASSERT_EQ(early.has_value(), full.figure >= threshold);
            if (!early) break;
            EXPECT_EQ(early->nu2, full.nu2);
            EXPECT_EQ(early->figure, full.figure);
        }
    }
}

// Separate objects share nothing: two threads give what one gives.
TEST(SpectralTestThreads, TwoThreadsAgreeWithOne) {
    std::vector<Natural> multipliers;
    std::mt19937_64 random(31);
    for (int i = 0; i < 40; ++i) multipliers.push_back(Natural((u128{random()} << 64) | random()));
    // Fills every step-th slot starting at first and leaves the others empty. Each thread writes
    // only its own vector, so nothing is shared between them.
    const auto figures = [&](std::size_t first, std::size_t step) {
        std::vector<std::string> out(multipliers.size());
        for (std::size_t i = first; i < multipliers.size(); i += step) {
            lcg::SpectralTest test(multipliers[i], Natural::PowerOfTwo(128));
            for (unsigned t = 2; t <= 12; ++t) out[i] += test.Next(t <= 8).nu2.ToDecimal() + " ";
        }
        return out;
    };
    const std::vector<std::string> alone = figures(0, 1);
    std::vector<std::string> even, odd;
    std::thread first([&] { even = figures(0, 2); });
    std::thread second([&] { odd = figures(1, 2); });
    first.join();
    second.join();
    // Each slot is compared with the thread that filled it: even indices with the first thread,
    // odd with the second.
    for (std::size_t i = 0; i < multipliers.size(); ++i) EXPECT_EQ(alone[i], i % 2 == 0 ? even[i] : odd[i]);
}

}  // namespace
