// lcg-period --mrg, --combined and --mwc run end to end: what they print
// against the library and against brute force over the states, and every
// fault of their input refused with status 2 and a message naming it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_value.h"
#include "lcg/families/combined_generator.h"
#include "lcg/families/family_lattice.h"
#include "lcg/families/mrg_period.h"
#include "program_run.h"

namespace {

using lcg::Natural;
using programrun::kEnglish;
using programrun::kHungarian;
using programrun::Result;
using programrun::RunProgram;

// Parses only the first line of the text, up to the first newline, so a trailing newline or
// anything printed after the JSON is ignored. A text that does not parse records a failure showing
// the whole text, and an empty Value comes back so the caller's lookups still run and fail on
// their own.
jsontest::Value Json(const std::string& text) {
    auto value = jsontest::Reader(text.substr(0, text.find('\n'))).Document();
    EXPECT_TRUE(value) << text;
    return value ? *value : jsontest::Value{};
}

// Builds a Natural from the decimal digits of a string by Horner's rule, for the decimal strings
// the JSON output carries: "123" gives ((0·10 + 1)·10 + 2)·10 + 3.
Natural Decimal(const std::string& text) {
    Natural n(0);
    for (char c : text) n = n * Natural(10) + Natural(static_cast<unsigned>(c - '0'));
    return n;
}

// One command line that must be refused: name becomes the test's name, arguments go to the program
// as given, and named must occur somewhere in standard error.
struct BadLine {
    const char* name;
    std::vector<std::string> arguments;
    const char* named;  // a part of the message
};

// Google Test calls this to show a parameter; printing only the name keeps a failure's message
// short instead of dumping the argument vector.
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

// Each name must be unique and a valid identifier, since the lambda at the instantiation below
// turns it into the test's name.
const BadLine kBadLines[] = {
    {"missing_last_coefficient", {"--mrg", "7:3,"}, "'7:3,' has a missing coefficient"},
    {"zero_last_coefficient", {"--mrg", "7:3,14"}, "the last coefficient of '7:3,14' is 0 mod 7"},
    {"no_colon", {"--mrg", "7"}, "'7' is no generator"},
    {"state_too_short", {"--mrg", "7:3,1", "--state", "1"}, "the state '1' has 1 values, the generator needs 2"},
    {"state_all_zero", {"--mrg", "7:3,1", "--state", "0,7"}, "the state '0,7' is all zero"},
    {"moduli_not_coprime", {"--combined", "6:1", "9:2"}, "the moduli 6 and 9 are not coprime"},
    {"delta_not_coprime", {"--combined", "7:3", "11:2", "--deltas", "14,1"}, "the delta 14 is not coprime to its modulus 7"},
    {"one_component", {"--combined", "7:3"}, "--combined needs two components or more"},
    {"deltas_count", {"--combined", "7:3", "11:2", "--deltas", "1"}, "1 deltas for 2 components"},
    {"states_count", {"--combined", "7:3", "11:2", "--state", "1"}, "1 states for 2 components"},
    {"mwc_a_below_1", {"--mwc", "0", "10"}, "the multiplier a = 0 is below 1"},
    {"mwc_b_below_2", {"--mwc", "3", "1"}, "the base b = 1 is below 2"},
    {"mwc_carry", {"--mwc", "3", "10", "--state", "1,3"}, "the carry 3 is not below a = 3"},
    {"modulus_above_2_128", {"--mrg", "2^128+1:3"}, "2^128+1 is above 2^128"},
    {"coefficient_above_2_128", {"--mrg", "7:2^129"}, "2^129 is above 2^128"},
    {"product_above_2_128", {"--combined", "2^127-1:3", "5:2"}, "the product of the moduli is above 2^128"},
    {"mwc_above_2_128", {"--mwc", "2", "2^64", "--lag", "2"}, "a·b^r - 1 is above 2^128"},
    {"repeated", {"--mrg", "7:3", "--json", "--json"}, "option '--json' is given twice"},
    {"deltas_with_mrg", {"--mrg", "7:3", "--deltas", "1"}, "option '--deltas' does not apply to --mrg"},
    {"lag_with_combined", {"--combined", "7:3", "11:2", "--lag", "2"}, "option '--lag' does not apply to --combined"},
    {"two_families", {"--mrg", "7:3", "--mwc", "3", "10"}, "give one of --mrg, --combined and --mwc"},
    {"value_is_option", {"--mrg", "--json"}, "option '--mrg' needs a value, not the option '--json'"},
    {"unknown_option", {"--mrg", "7:3", "--cycles"}, "unknown option '--cycles'"},
    {"plain_argument", {"--mrg", "7:3", "5"}, "unexpected argument '5'"},
    {"dimensions", {"--mrg", "7:3", "--lattice", "--dimensions", "33"}, "the dimensions '33' are not between 2 and 32"},
    {"jump_above", {"--mrg", "7:3", "--jump", "2^256"}, "the jump '2^256' is not a number from 0 to 2^256-1"},
};

class FamiliesBadInput : public testing::TestWithParam<BadLine> {};

// Standard input is empty and the language English; named is searched as a substring, so the rest
// of the message may change freely, while standard output must stay empty.
TEST_P(FamiliesBadInput, RefusedWithStatus2NamingTheFault) {
    const Result r = RunProgram(GetParam().arguments, "", kEnglish);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(GetParam().named), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
}

// A failure then reads as Cases/FamiliesBadInput.RefusedWithStatus2NamingTheFault/no_colon rather
// than by the case's index.
INSTANTIATE_TEST_SUITE_P(Cases, FamiliesBadInput, testing::ValuesIn(kBadLines),
                         [](const testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

// The same fault as one_component, checked for its Hungarian wording.
TEST(FamiliesCli, FaultsInHungarian) {
    const Result r = RunProgram({"--combined", "7:3"}, "", kHungarian);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("legalább két komponens"), std::string::npos) << r.err;
}

// Every state of a small MRG: the period printed is the length of the
// cycle walked here.
TEST(FamiliesCli, MrgPeriodsAgainstTheCycles) {
    // Brute force over all 24 nonzero states of x(n) = 2 x(n-1) + 3 x(n-2) mod 5. Since 3 is
    // invertible mod 5, each state has exactly one predecessor, so every state lies on a cycle and
    // the do-while below always ends.
    const unsigned m = 5;
    const unsigned a1 = 2, a2 = 3;  // x(n) = 2 x(n-1) + 3 x(n-2) mod 5
    for (unsigned x0 = 0; x0 < m; ++x0)
        for (unsigned x1 = 0; x1 < m; ++x1) {
            // The all-zero state is a fixed point, and the program refuses it (see
            // state_all_zero).
            if (x0 == 0 && x1 == 0) continue;
            // s1 holds x(n-1) and s0 holds x(n-2), so a1 = 2 multiplies s1. From (0,1): 2 gives
            // (1,2), then (4+3) mod 5 = 2 gives (2,2), then 10 mod 5 = 0 gives (2,0), then 6 mod 5
            // = 1 gives (0,1) again, so steps is 4.
            unsigned s0 = x0, s1 = x1, steps = 0;
            do {
                const unsigned next = (a1 * s1 + a2 * s0) % m;
                s0 = s1;
                s1 = next;
                ++steps;
            } while (s0 != x0 || s1 != x1);
            // The state goes older value first, x0 then x1, the same order as s0 and s1.
            const Result r = RunProgram({"--mrg", "5:2,3", "--state", std::to_string(x0) + "," + std::to_string(x1), "--json"}, "",
                                        kEnglish);
            ASSERT_EQ(r.status, 0) << r.err;
            const jsontest::Value v = Json(r.out);
            // The period is compared as a decimal string, as the JSON carries it.
            EXPECT_EQ(v["period"].string, std::to_string(steps)) << x0 << "," << x1;
            EXPECT_FALSE(v["full_period"].boolean);  // z^2 - 2z - 3 = (z - 3)(z + 1)
        }
}

// MRG32k3a: the equivalent generator, the period, the jump by 2^127 and
// its states, as the library gives them; the note on its output.
TEST(FamiliesCli, Mrg32k3aAgainstTheLibrary) {
    // The command line's negative coefficients and delta, such as -810728 and -1, appear here as m
    // - 810728 and m2 - 1, the same residues, so the library's generator is the one the program
    // builds.
    const Natural m1(4294967087u), m2(4294944443u);
    const lcg::Mrg first = lcg::CheckedMrg(m1, {Natural(0), Natural(1403580), m1 - Natural(810728)});
    const lcg::Mrg second = lcg::CheckedMrg(m2, {Natural(527612), Natural(0), m2 - Natural(1370589)});
    const lcg::CombinedGenerator g = lcg::CheckedCombined({first, second}, {Natural(1), m2 - Natural(1)});
    // One state per component, matching "1,2,3;4,5,6", where the semicolon separates the
    // components.
    const std::vector<lcg::MrgState> states = {{Natural(1), Natural(2), Natural(3)}, {Natural(4), Natural(5), Natural(6)}};
    const Result r = RunProgram({"--combined", "4294967087:0,1403580,-810728", "4294944443:527612,0,-1370589", "--deltas", "1,-1",
                                 "--state", "1,2,3;4,5,6", "--jump", "2^127", "--json"},
                                "", kEnglish);
    ASSERT_EQ(r.status, 0) << r.err;
    const jsontest::Value v = Json(r.out);
    EXPECT_EQ(v["family"].string, "combined");
    // The expected values are the library's own, so this checks that the command line reaches and
    // prints them, not the numbers themselves.
    const lcg::Mrg equivalent = lcg::EquivalentMrg(g);
    EXPECT_EQ(v["equivalent"]["m"].string, equivalent.m.ToDecimal());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(v["equivalent"]["a"].array[i].string, equivalent.a[i].ToDecimal());
    EXPECT_EQ(v["period"].string, lcg::CombinedPeriod(g, states).ToDecimal());
    EXPECT_EQ(v["full_period"].boolean, true);
    EXPECT_NE(v["note"].string.find("(x1 - x2) mod m1 / (m1 + 1)"), std::string::npos);
    EXPECT_EQ(v["jump"]["n"].string, Natural::PowerOfTwo(127).ToDecimal());
    for (std::size_t j = 0; j < 2; ++j) {
        const lcg::Mrg& c = j == 0 ? first : second;
        // Each component is jumped on its own by its 3×3 matrix for n = 2^127, and the state
        // printed must be that matrix applied to the component's starting state mod its modulus.
        const lcg::ResidueMatrix matrix = lcg::JumpMatrix(c, Natural::PowerOfTwo(127));
        for (std::size_t row = 0; row < 3; ++row)
            for (std::size_t col = 0; col < 3; ++col)
                EXPECT_EQ(v["jump"]["components"].array[j]["matrix"].array[row].array[col].string, matrix[row][col].ToDecimal());
        const lcg::MrgState after = lcg::Apply(c.m, matrix, states[j]);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(v["jump"]["components"].array[j]["state"].array[i].string, after[i].ToDecimal());
    }
}

// The lattice printed is the library's, and for a multiply-with-carry
// generator the one lcg-period --lattice gives its MCG.
TEST(FamiliesCli, LatticeIsTheLibrarysAndTheMcgs) {
    // Three order-1 components (a single coefficient each) in 12 dimensions; the library section
    // below is built from the same three generators.
    const Result combined = RunProgram({"--combined", "30269:171", "30307:172", "30323:170", "--lattice", "--dimensions", "12", "--json"},
                                       "", kEnglish);
    ASSERT_EQ(combined.status, 0) << combined.err;
    const lcg::LatticeSection section = lcg::FamilyLatticeSection(
        {lcg::CheckedMrg(Natural(30269), {Natural(171)}), lcg::CheckedMrg(Natural(30307), {Natural(172)}),
         lcg::CheckedMrg(Natural(30323), {Natural(170)})},
        12);
    const jsontest::Value v = Json(combined.out);
    // The counts must agree before the loop indexes both arrays.
    ASSERT_EQ(v["lattice"]["dimensions"].array.size(), section.dimensions.size());
    for (std::size_t i = 0; i < section.dimensions.size(); ++i)
        EXPECT_EQ(v["lattice"]["dimensions"].array[i]["nu2"].string, section.dimensions[i].nu2.ToDecimal());

    // The MWC's equivalent modulus m and its first coefficient are fed back as the plain form B C
    // M with C = 0, the MCG whose lattice must match entry by entry.
    const Result mwc = RunProgram({"--mwc", "30903", "2^16", "--lag", "2", "--lattice", "--dimensions", "10", "--json"}, "", kEnglish);
    ASSERT_EQ(mwc.status, 0) << mwc.err;
    const jsontest::Value w = Json(mwc.out);
    const std::string m = w["equivalent"]["m"].string, b = w["equivalent"]["a"].array[0].string;
    const Result lcgRun = RunProgram({"--lattice", "--dimensions", "10", "--json", b, "0", m}, "", kEnglish);
    ASSERT_EQ(lcgRun.status, 0) << lcgRun.err;
    const jsontest::Value l = Json(lcgRun.out);
    // Only nu2 and each vector's length are compared, not the vectors' entries.
    ASSERT_EQ(w["lattice"]["dimensions"].array.size(), l["lattice"]["dimensions"].array.size());
    for (std::size_t i = 0; i < l["lattice"]["dimensions"].array.size(); ++i) {
        EXPECT_EQ(w["lattice"]["dimensions"].array[i]["nu2"].string, l["lattice"]["dimensions"].array[i]["nu2"].string);
        EXPECT_EQ(w["lattice"]["dimensions"].array[i]["vector"].array.size(), l["lattice"]["dimensions"].array[i]["vector"].array.size());
    }
    // With a = 30903, b = 2^16 and lag r = 2, m = a·b^r - 1 = 30903·2^32 - 1, since 65536·65536 =
    // 2^32.
    EXPECT_EQ(Decimal(m), Natural(30903) * Natural(65536) * Natural(65536) - Natural(1));
}

}  // namespace
