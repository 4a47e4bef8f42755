// lcg-period --lattice end to end: the rows and the table for a person,
// the JSON fields, batches and bad options.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "json_value.h"
#include "lcg/lattice/lattice_section.h"
#include "engines/wire/lattice_wire.h"
#include "program_run.h"

namespace {

using programrun::kEnglish;
using programrun::kHungarian;
using programrun::Result;
using programrun::RunProgram;
using programrun::RunProgramAt;

// Splits at LF. A last line without an LF still counts, and a final LF adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Columns of a UTF-8 line: its bytes that start a character.
std::size_t Columns(const std::string& line) {
    // Bytes 10xxxxxx continue a UTF-8 character, so only each character's first byte is counted; a
    // two-byte "ó" counts once.
    std::size_t count = 0;
    for (unsigned char byte : line) count += (byte & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// Parses each line as a JSON document on its own. A line that fails is reported without stopping
// the test and is left out, so the caller's size check shows the loss.
std::vector<jsontest::Value> JsonLines(const std::string& text) {
    std::vector<jsontest::Value> values;
    for (const std::string& line : Lines(text)) {
        auto value = jsontest::Reader(line).Document();
        EXPECT_TRUE(value) << line;
        if (value) values.push_back(std::move(*value));
    }
    return values;
}

struct BadOption {
    const char* name;
    std::vector<std::string> arguments;
    // Substring expected in standard error.
    const char* message;
};

// The dimension must be a whole number from 2 to 32, given as a separate argument or after "=".
// "-3" is taken as the option's value and refused like any other.
const BadOption kBadOptions[] = {
    {"dimensions_one", {"--dimensions", "1", "5", "3", "16"}, "--dimensions takes a dimension from 2 to 32, not \"1\""},
    {"dimensions_33", {"--dimensions=33", "5", "3", "16"}, "not \"33\""},
    {"dimensions_not_a_number", {"--dimensions", "eight", "5", "3", "16"}, "not \"eight\""},
    {"dimensions_negative", {"--lattice", "--dimensions", "-3", "5", "3", "16"}, "not \"-3\""},
    {"dimensions_missing", {"5", "3", "16", "--dimensions"}, "option \"--dimensions\" needs a value"},
};

// Each case shows as its name in test lists, not as its bytes.
void PrintTo(const BadOption& c, std::ostream* os) { *os << c.name; }

class BadOptionTest : public testing::TestWithParam<BadOption> {};

// Status 2 and nothing on standard output, as for every bad command line.
TEST_P(BadOptionTest, UsageErrorWithStatusTwo) {
    const Result result = RunProgram(GetParam().arguments, "", kEnglish);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Lattice, BadOptionTest, testing::ValuesIn(kBadOptions),
                         [](const testing::TestParamInfo<BadOption>& info) { return std::string(info.param.name); });

TEST(LatticeReportTest, RanduRowsAndTable) {
    // B - 1 = 65538 = 2 * 32769, so (B - 1)^s = 0 mod 2^31 first at s = 31, the potency expected
    // below.
    const Result result = RunProgram({"--lattice", "65539", "0", "2^31", "1"}, "", kEnglish);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string& out = result.out;
    // Take the t = 3 vector (9, -6, 1): 9 - 6 * 65539 + 65539^2 = 2^32, a multiple of M' = 2^29.
    // Its nu^2 is 81 + 36 + 1 = 118.
    for (const char* line : {"Potency:                    31\n", "Serial correlation:         not given for this generator\n",
                             "Lattice modulus M':         536870912 (2^29)\n", "Normalisation:              Hermite's constant\n",
                             "Least figure:               0.0119073 (t = 3)\n",
                             "t  nu_t^2    1/nu_t    f_t     mu_t      planes vector\n",
                             "3  118       0.09206   0.01191 1e-05     15     (9, -6, 1)\n",
                             "8  116       0.09285   0.61728 1.369     15     (0, 0, 0, 0, 9, 3, -5, 1)\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    // The report without --lattice is the report before it, to the byte.
    const Result plain = RunProgram({"65539", "0", "2^31", "1"}, "", kEnglish);
    // The plain report must be a prefix of this one, since --lattice only appends.
    EXPECT_EQ(out.rfind(plain.out, 0), 0u);
    EXPECT_EQ(plain.out.find("Potency"), std::string::npos);
}

// Every line of the table fits 80 columns, however long the numbers and
// vectors, and every vector coordinate is there once the wrapped lines are
// joined. (The rows above the table are the report's own; a factorisation
// or a cycle length of 2^128 can pass 80 columns there.)
TEST(LatticeReportTest, TablesFitEightyColumns) {
    // Cases with long multipliers, a 2^128 modulus, up to 32 dimensions, and the smallest modulus,
    // 1.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--dimensions", "32", "0x2360ED051FC65DA44385DF649FCCF645", "1", "2^128"},
          std::vector<std::string>{"--lattice", "6364136223846793005", "1442695040888963407", "2^64"},
          std::vector<std::string>{"--dimensions", "12", "1", "1", "2^128-1"},
          std::vector<std::string>{"--lattice", "5", "3", "1"}}) {
        const Result result = RunProgram(arguments, "", kEnglish);
        ASSERT_EQ(result.status, 0) << result.err;
        // The table starts at the header line, which begins with "t  ". The rows above it are left
        // out of the width check.
        const std::string table = result.out.substr(result.out.find("\nt  ") + 1);
        // Bytes are columns here, as the English table is ASCII.
        for (const std::string& line : Lines(table)) EXPECT_LE(line.size(), 80u) << line;
        // The same case with --json in front, to get the vectors the table must show.
        const Result json = RunProgram([&] {
            auto a = arguments;
            a.insert(a.begin(), "--json");
            return a;
        }(), "", kEnglish);
        const auto values = JsonLines(json.out);
        ASSERT_EQ(values.size(), 1u);
        // The digits of each vector appear in the table's vector column.
        std::string vectors;
        bool inTable = false;
        std::size_t vectorColumn = 0;
        for (const std::string& line : Lines(result.out)) {
            // The header fixes where the vector column starts. Every later line, wrapped or not,
            // contributes what lies from that column on.
            if (line.rfind("t  ", 0) == 0) {
                inTable = true;
                vectorColumn = line.find("vector");
                continue;
            }
            // Shorter lines have nothing in the vector column.
            if (inTable && line.size() > vectorColumn) vectors += line.substr(vectorColumn);
        }
        std::string expected;
        // Builds "(a,b,...)" for each dimension from the JSON, with no separator between vectors,
        // to match the joined column.
        for (const jsontest::Value& d : values[0]["lattice"]["dimensions"].array) {
            expected += "(";
            for (std::size_t i = 0; i < d["vector"].array.size(); ++i)
                expected += (i == 0 ? "" : ",") + d["vector"].array[i].string;
            expected += ")";
        }
        // With spaces removed, "(9, -6, 1)" and its wrapped pieces compare as "(9,-6,1)".
        std::erase(vectors, ' ');
        EXPECT_EQ(vectors, expected);
    }
}

TEST(LatticeJsonTest, FieldsAsNamed) {
    // --dimensions 10 asks for t = 2 through 10.
    const Result result = RunProgram({"--json", "--dimensions", "10", "6364136223846793005", "1442695040888963407", "2^64"},
                                     "", kEnglish);
    ASSERT_EQ(result.status, 0) << result.err;
    const auto values = JsonLines(result.out);
    ASSERT_EQ(values.size(), 1u);
    const jsontest::Value& v = values[0];
    EXPECT_EQ(v["potency"].string, "32");
    ASSERT_EQ(v["serial_correlation"].kind, jsontest::Value::Kind::kObject);
    // Keys are checked in order; the value itself is a JSON number.
    EXPECT_EQ(v["serial_correlation"].Keys(), (std::vector<std::string>{"numerator", "denominator", "value"}));
    EXPECT_EQ(v["serial_correlation"]["value"].kind, jsontest::Value::Kind::kNumber);
    const jsontest::Value& l = v["lattice"];
    EXPECT_EQ(l.Keys(), (std::vector<std::string>{"modulus", "dimensions", "min_figure", "worst_dimension",
                                                  "harmonic_figure", "normalisation"}));
    EXPECT_EQ(l["modulus"].string, "18446744073709551616");
    EXPECT_EQ(l["normalisation"].string, "hermite_rogers");
    // t runs from 2 to 10, which makes nine dimensions.
    ASSERT_EQ(l["dimensions"].array.size(), 9u);
    double least = 2;
    for (const jsontest::Value& d : l["dimensions"].array) {
        const int t = std::stoi(d["t"].string);
        const std::vector<std::string> withPlanes{"t", "nu2", "nu", "distance", "figure", "mu", "vector", "planes",
                                                  "planes_vector"};
        const std::vector<std::string> withoutPlanes{"t", "nu2", "nu", "distance", "figure", "mu", "vector"};
        // The planes fields are only present up to t = 8.
        EXPECT_EQ(d.Keys(), t <= 8 ? withPlanes : withoutPlanes);
        EXPECT_EQ(d["nu2"].kind, jsontest::Value::Kind::kString);
        // nu comes from the exact nu2, so its square agrees to a relative 1e-9.
        EXPECT_NEAR(d["nu"].number * d["nu"].number, std::stod(d["nu2"].string), 1e-9 * std::stod(d["nu2"].string));
        // distance is 1 / nu.
        EXPECT_NEAR(d["distance"].number * d["nu"].number, 1.0, 1e-10);
        EXPECT_EQ(d["vector"].array.size(), static_cast<std::size_t>(t));
        least = std::min(least, d["figure"].number);
        // At least 6 significant digits.
        EXPECT_GE(d["figure"].string.size(), 8u) << d["figure"].string;
    }
    // Exact equality: min_figure must be the very double of the smallest per-dimension figure, not
    // a rounding of it.
    EXPECT_EQ(l["min_figure"].number, least);
}

TEST(LatticeJsonTest, NullsWhereThereIsNoValue) {
    // 16807 mod 2^31 - 1: no potency (the prime does not divide B - 1), a
    // serial correlation (primitive root of a prime). RANDU: potency, but
    // no serial correlation (neither full period nor a prime modulus).
    const Result minstd = RunProgram({"--json", "--lattice", "16807", "0", "2^31-1"}, "", kEnglish);
    const auto a = JsonLines(minstd.out);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0]["potency"].kind, jsontest::Value::Kind::kNull);
    EXPECT_EQ(a[0]["serial_correlation"].kind, jsontest::Value::Kind::kObject);
    const Result randu = RunProgram({"--json", "--lattice", "65539", "0", "2^31"}, "", kEnglish);
    const auto b = JsonLines(randu.out);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]["potency"].string, "31");
    EXPECT_EQ(b[0]["serial_correlation"].kind, jsontest::Value::Kind::kNull);
    // For RANDU the lattice modulus is 2^29, a quarter of M.
    EXPECT_EQ(b[0]["lattice"]["modulus"].string, "536870912");
    // Without --lattice none of the three is there.
    const Result plain = RunProgram({"--json", "65539", "0", "2^31"}, "", kEnglish);
    const auto c = JsonLines(plain.out);
    ASSERT_EQ(c.size(), 1u);
    // Each of the three must be absent, not null.
    EXPECT_FALSE(c[0].Has("lattice") || c[0].Has("potency") || c[0].Has("serial_correlation"));
}

TEST(LatticeBatchTest, BadLinesGetTheirErrorAndTheRestGoOn) {
    // Five lines: RANDU, two fields, a 2^64 case, a zero modulus and a modulus of 1.
    const std::string input = "65539 0 2^31\n1 2\n5 1 2^64\n16807 0 0\n0 0 1\n";
    const Result result = RunProgram({"--json", "--lattice", "--dimensions", "4", "--batch"}, input, kEnglish);
    // Bad lines make the status 1, while the remaining cases are still computed.
    EXPECT_EQ(result.status, 1);
    const auto values = JsonLines(result.out);
    ASSERT_EQ(values.size(), 5u);
    // --dimensions 4 gives t = 2, 3 and 4.
    EXPECT_EQ(values[0]["lattice"]["dimensions"].array.size(), 3u);
    EXPECT_TRUE(values[1].Has("error"));
    EXPECT_EQ(values[2]["lattice"]["dimensions"].array[0]["nu2"].string, "26");  // (5, -1)... (1, 5): 1 + 25
    EXPECT_TRUE(values[3].Has("error"));
    // M = 1 still gets a lattice section, with modulus 1.
    EXPECT_EQ(values[4]["lattice"]["modulus"].string, "1");
}

// The first cases of a run go through PARI's reduction, the later ones
// through fplll's: a case's report is the same wherever it stands.
TEST(LatticeBatchTest, SameReportEarlyAndLateInARun) {
    const std::string cases = "65539 0 2^31\n0x2360ED051FC65DA44385DF649FCCF645 1 2^128\n6364136223846793005 1 2^64\n"
                              "16807 0 2^31-1\n";
    std::string input = cases;
    // Repeating the four cases puts later copies well past the first ones in the same run.
    for (int i = 0; i < 10; ++i) input += cases;  // 44 cases
    const Result result = RunProgram({"--json", "--lattice", "--batch"}, input, kEnglish);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    // One JSON line for each of the 44 cases.
    ASSERT_EQ(lines.size(), 44u);
    // Each line must equal, byte for byte, the same case in the first group of four.
    for (std::size_t i = 4; i < lines.size(); ++i) EXPECT_EQ(lines[i], lines[i % 4]) << "case " << i + 1;
}

TEST(LatticeHungarianTest, LabelsAreHungarian) {
    const Result result = RunProgram({"--lattice", "65539", "0", "2^31", "1"}, "", kHungarian);
    ASSERT_EQ(result.status, 0) << result.err;
    // The labels and the table header words are all checked in Hungarian.
    for (const char* text : {"Potencia:", "Soros korreláció:", "Rács modulusa M':", "síkok", "vektor"})
        EXPECT_NE(result.out.find(text), std::string::npos) << text << "\n" << result.out;
    const std::string table = result.out.substr(result.out.find("\nt  ") + 1);
    // Columns, not bytes, because Hungarian letters can take two bytes in UTF-8 but one column.
    for (const std::string& line : Lines(table)) EXPECT_LE(Columns(line), 80u) << line;
}

// fplll lives in a module of its own: a copy of the program without it
// answers every case without --lattice, and up to t = 8 with it (the own
// reduction, in the program), the same as the program beside its module;
// above t = 8 it says clearly what is missing.
TEST(LatticeModuleTest, ProgramWithoutTheModule) {
    // mkdtemp replaces the XXXXXX in place, so pattern then names the new directory.
    char pattern[] = "/tmp/lcg-period-alone-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path directory(pattern);
    const std::filesystem::path copy = directory / "lcg-period";
    // The copy stands alone in a fresh directory. LCG_PERIOD_BINARY comes from the build.
    std::filesystem::copy_file(LCG_PERIOD_BINARY, copy);
    // Gives the owner read, write and execute, so the copy can run.
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    const Result plain = RunProgramAt(copy.string(), {"65539", "0", "2^31", "1"}, "", kEnglish);
    EXPECT_EQ(plain.status, 0) << plain.err;
    // Without --lattice, the copy must print exactly what the program prints.
    EXPECT_EQ(plain.out, RunProgram({"65539", "0", "2^31", "1"}, "", kEnglish).out);
    // Lattice cases kept to t = 8 or below, in human and JSON form.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--lattice", "65539", "0", "2^31", "1"},
          std::vector<std::string>{"--json", "--lattice", "6364136223846793005", "1", "2^64", "1"},
          std::vector<std::string>{"--lattice", "--dimensions", "3", "47026247687942121848144207491837523525", "1",
                                   "2^128", "1"}}) {
        const Result alone = RunProgramAt(copy.string(), arguments, "", kEnglish);
        EXPECT_EQ(alone.status, 0) << alone.err;
        // The last argument identifies the case in a failure message.
        EXPECT_EQ(alone.out, RunProgram(arguments, "", kEnglish).out) << arguments.back();
    }
    const Result batch = RunProgramAt(copy.string(), {"--lattice", "--batch"}, "5 1 16\n7 1 16\n", kEnglish);
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(batch.out, RunProgram({"--lattice", "--batch"}, "5 1 16\n7 1 16\n", kEnglish).out);
    const Result lattice =
        RunProgramAt(copy.string(), {"--lattice", "--dimensions", "9", "65539", "0", "2^31", "1"}, "", kEnglish);
    // Above t = 8 the copy stops with status 2 and prints nothing.
    EXPECT_EQ(lattice.status, 2);
    EXPECT_EQ(lattice.out, "");
    EXPECT_NE(lattice.err.find("lcg-period: the lattice section needs lcg-period-lattice.so"), std::string::npos)
        << lattice.err;
    // In a batch, the same limit is caught before any case is printed.
    const Result high = RunProgramAt(copy.string(), {"--dimensions", "9", "--batch"}, "5 1 16\n7 1 16\n", kEnglish);
    EXPECT_EQ(high.status, 2);
    EXPECT_EQ(high.out, "");
    // Removes the copy and its directory.
    std::filesystem::remove_all(directory);
}

// The section crosses the module's C interface as text and comes back the
// same, doubles to the last bit; anything malformed is refused.
TEST(LatticeWireTest, RoundTripAndRefusals) {
    // The section holds edge values: a modulus of 2^128, a nu2 above it, doubles with long
    // mantissas, and vector entries with both flag values and a zero.
    lcg::LatticeSection section;
    section.modulus = lcg::Natural::PowerOfTwo(128);
    lcg::DimensionResult d;
    d.t = 2;
    // A nu2 past 2^128 checks that the text carries numbers wider than the modulus.
    d.nu2 = lcg::Natural::PowerOfTwo(128) + lcg::Natural(12345);  // past 2^128
    d.nu = 1.8446744073709552e19;
    d.distance = 5.421010862427522e-20;
    d.figure = 0.8278912345678901;
    d.mu = 2.4859;
    d.vector = {{false, lcg::Natural(7)}, {true, lcg::Natural(123456789)}};
    d.planes = lcg::PlaneFamily{lcg::Natural(99), {{true, lcg::Natural(3)}, {false, lcg::Natural(0)}}};
    section.dimensions.push_back(d);
    d.t = 9;
    // A second dimension without planes checks that an absent plane family stays absent.
    d.planes.reset();
    section.dimensions.push_back(d);
    // 0.1 + 0.2 and 1/3 have no short decimal form, so they test that doubles come back exactly.
    section.minFigure = 0.1 + 0.2;
    section.worstDimension = 9;
    section.harmonicFigure = 1.0 / 3.0;
    section.rogers = true;
    const std::string text = lcgperiod::EncodeLatticeSection(section);
    const auto back = lcgperiod::DecodeLatticeSection(text);
    ASSERT_TRUE(back) << text;
    // Re-encoding the decoded section must give the same text, so decoding keeps everything the
    // encoder writes.
    EXPECT_EQ(lcgperiod::EncodeLatticeSection(*back), text);
    EXPECT_EQ(back->dimensions[0].nu2, section.dimensions[0].nu2);
    EXPECT_EQ(back->dimensions[0].figure, section.dimensions[0].figure);
    EXPECT_EQ(back->dimensions[0].vector, section.dimensions[0].vector);
    EXPECT_EQ(back->dimensions[0].planes->vector, section.dimensions[0].planes->vector);
    EXPECT_FALSE(back->dimensions[1].planes);
    EXPECT_EQ(back->minFigure, section.minFigure);
    EXPECT_TRUE(back->rogers);
    // Each of these must be refused: empty text, a modulus line alone, a second modulus after a
    // whole section, a modulus that is not a number, a summary line swapped for another, and a
    // dimension line with no modulus before it.
    for (const std::string& bad : {std::string(), std::string("modulus 5\n"), text + "modulus 5\n",
                                   "modulus x\n" + text.substr(text.find('\n') + 1),
                                   text.substr(0, text.find("summary")) + "summary 0x1p-1 3 0x1p-1 2\n",
                                   std::string("dimension 2 5 1 1 1 1 1,2\nsummary 0x1p-1 3 0x1p-1 0\n")})
        EXPECT_FALSE(lcgperiod::DecodeLatticeSection(bad)) << bad;
}

}  // namespace
