// lcg-period run end to end: exit statuses, messages, the human and JSON
// reports, batch files good and bad, and the Hungarian texts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "json_value.h"
#include "program_run.h"

namespace {

using programrun::kEnglish;
using programrun::kHungarian;
using programrun::Result;
using programrun::RunProgram;

// A literal with its NUL bytes.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
    // The array size N counts the closing NUL, so N - 1 keeps exactly the literal's bytes.
    // Building the string from the pointer alone would stop at the first embedded NUL.
    // Bytes("a\0b") has N = 4 and gives a string of 3 bytes.
    return std::string(text, N - 1);
}

// Stream extraction splits on any run of spaces, tabs or newlines. So a row compares equal
// whatever padding the report puts between label and value. Empty text gives no words.
std::vector<std::string> Split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Splits at LF only. A last line without an LF still comes out, a final LF adds no empty line, and
// a CR before the LF stays in the line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Bad command lines: status 2, nothing on standard output, and a message
// naming the argument, what was wrong and what is allowed.
struct BadArguments {
    const char* name;
    std::vector<std::string> arguments;
    // Substrings that must each occur somewhere in standard error, in any order.
    std::vector<const char*> messageParts;
};

// Positions in the messages count characters from 1 and point at where parsing failed. In
// "2^128+1", character 6 is the plus that takes the value past 2^128; in "1-2", character 2 is the
// minus. Bytes that cannot be shown, as in the last case, are expected back as \x escapes.
const BadArguments kBadArguments[] = {
    {"modulus_above_2_128", {"1", "2", "2^128+1"}, {"M \"2^128+1\"", "above 2^128 at character 6", "M 1 to 2^128"}},
    {"start_above_2_128", {"1", "2", "16", "340282366920938463463374607431768211457"}, {"X0 \"", "above 2^128"}},
    {"multiplier_above_2_128", {"2^129", "1", "16"}, {"B \"2^129\"", "above 2^128"}},
    {"square_of_2_128", {"1", "1", "340282366920938463463374607431768211456^2"},
     {"M \"340282366920938463463374607431768211456^2\"", "above 2^128 at character 40"}},
    {"power_of_2_128_as_start", {"1", "1", "16", "2^128^1^2*2^128"}, {"X0 \"", "above 2^128 at character 10"}},
    {"negative_number", {"-5", "3", "16"}, {"B \"-5\"", "negative at character 1"}},
    {"negative_difference", {"5", "3", "16", "1-2"}, {"X0 \"1-2\"", "negative at character 2"}},
    {"not_a_digit", {"5", "3", "1x6"}, {"M \"1x6\"", "character 2, \"x\", is not a digit", "0x hex or 0b binary"}},
    {"empty_number", {"5", "", "16"}, {"C is empty"}},
    {"empty_hex", {"0x", "3", "16"}, {"B \"0x\"", "no digits after 0x or 0b"}},
    {"operator_without_number", {"5", "3", "2^"}, {"M \"2^\"", "a number is missing at character 3"}},
    {"modulus_zero", {"5", "3", "0"}, {"M \"0\"", "M must be at least 1"}},
    {"two_numbers", {"5", "3"}, {"expected B C M [X0], 3 or 4 numbers, but got 2", "--help"}},
    {"five_numbers", {"1", "2", "3", "4", "5"}, {"but got 5"}},
    {"no_arguments", {}, {"but got 0"}},
    {"unknown_option", {"--frobnicate", "1", "2", "3"}, {"unknown option \"--frobnicate\""}},
    {"values_zero", {"--values", "0", "5", "3", "16", "7"}, {"--values takes a count from 1 to 1000000, not \"0\""}},
    {"values_too_many", {"--values", "1000001", "5", "3", "16", "7"}, {"not \"1000001\""}},
    {"values_not_a_number", {"--values=ten", "5", "3", "16", "7"}, {"not \"ten\""}},
    {"values_missing", {"5", "3", "16", "7", "--values"}, {"option \"--values\" needs a value"}},
    {"values_without_start", {"--values", "3", "5", "3", "16"}, {"--values needs the start value X0"}},
    {"batch_with_numbers", {"--batch", "cases.txt", "5"}, {"--batch takes at most one argument", "\"5\""}},
    {"binary_argument", {"5", "3", std::string("1\x01\xFF", 3)}, {"M \"1\\x01\\xFF\"", "\"\\x01\", is not a digit"}},
};

// Each case shows as its name in test lists, not as its bytes.
void PrintTo(const BadArguments& c, std::ostream* os) { *os << c.name; }

// Has no state of its own; each test reads its case through GetParam.
class BadArgumentsTest : public testing::TestWithParam<BadArguments> {};

TEST_P(BadArgumentsTest, StatusTwoAndAMessageThatSaysWhy) {
    const BadArguments& c = GetParam();
    // Standard input is empty, because a command-line error must be found before any input is
    // read.
    const Result result = RunProgram(c.arguments, "", kEnglish);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // find is used rather than equality, so the wording around each part may change. The streamed
    // text shows the missing part beside the whole of standard error.
    for (const char* part : c.messageParts) EXPECT_NE(result.err.find(part), std::string::npos) << part << "\n" << result.err;
    // rfind at position 0 only matches at the start, so this is a prefix test. Every line written
    // to standard error, not just the first, must carry the program's name.
    for (const std::string& line : Lines(result.err)) EXPECT_EQ(line.rfind("lcg-period: ", 0), 0u) << line;
}

// The generator turns each case into its name, which gtest puts in the test's full name. The names
// keep to letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(CommandLine, BadArgumentsTest, testing::ValuesIn(kBadArguments),
                         [](const testing::TestParamInfo<BadArguments>& info) { return std::string(info.param.name); });

TEST(CommandLineTest, HelpAndVersion) {
    // --help wins wherever it stands, even after a number and before an unknown option, and still
    // gives status 0.
    const Result help = RunProgram({"1", "--help", "--bogus"}, "", kEnglish);
    EXPECT_EQ(help.status, 0);
    // A prefix check, so the rest of the help text can change without breaking this test.
    EXPECT_EQ(help.out.rfind("Usage: lcg-period [--json] [--cycles] [--values N] [--lattice] [--dimensions T]\n", 0), 0u);
    const Result version = RunProgram({"--version"}, "", kEnglish);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("lcg-period (tavelmirdon) ", 0), 0u);
}

// The whole report of the interactive program's own example, to the byte.
TEST(HumanReportTest, TheExampleOfTheInteractiveProgram) {
    const Result result = RunProgram({"--cycles", "5", "3", "16", "7"}, "", kEnglish);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // Compared whole, so any change to a label, its padding or the "(2^k)" notes on powers of two
    // shows up here.
    EXPECT_EQ(result.out,
              "B:                          5\n"
              "C:                          3\n"
              "M:                          16 (2^4)\n"
              "X0:                         7\n"
              "Factors of M:               2^4\n"
              "Full period:                yes\n"
              "  gcd(C, M) = 1:            yes\n"
              "  p | B - 1 for all p | M:  yes\n"
              "  4 | B - 1 if 4 | M:       yes\n"
              "Tail (mu):                  0\n"
              "Period (lambda):            16 (2^4)\n"
              "Steps to first repeat:      16 (2^4)\n"
              "Cycles:                     1 cycle of length 16 (2^4)\n"
              "Number of cycles:           1\n"
              "Longest cycle:              16 (2^4)\n");
}

// The column where the value of each "label: value" row starts.
std::size_t ValueColumn(const std::string& line) {
    // The first ": " ends the label; later colons in the value do not matter.
    const std::size_t colon = line.find(": ");
    // Continuation lines have no label, so their value starts at the first non-space.
    if (colon == std::string::npos) return line.find_first_not_of(' ');
    const std::size_t value = line.find_first_not_of(' ', colon + 1);
    std::size_t column = 0;  // code points, not bytes
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. So a two-byte
    // letter such as "ó" in a Hungarian label counts as one column.
    for (std::size_t i = 0; i < value; ++i)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
    return column;
}

// A row of the report: its label (empty for a continuation line) and value.
struct Row {
    // The label without its colon; HasRow adds the colon.
    const char* label;
    const char* value;
};

struct Aligned {
    const char* name;
    std::vector<std::string> arguments;
    // Environment for the program run, one of the kEnglish or kHungarian lists here.
    std::vector<std::string> environment;
    std::vector<Row> rows;  // present in the report
};

// failed_conditions: gcd(4, 12) = 4, the prime 3 of 12 does not divide B - 1 = 2, and 2 is 2 mod
// 4. short_order: 2^61 = 1 mod 2^61-1, so every nonzero value lies on a cycle of 61; that gives
// (2^61 - 2) / 61 = 37800705069076950 cycles, plus 0 as a fixed point. tail_and_unreduced_start:
// the run 9, 3, 7, 7 gives tail 2, period 1 and a first repeat at step 3. reduced_parameters:
// 2^128 mod 16 = 0 and 17 mod 16 = 1.
const Aligned kAligned[] = {
    {"failed_conditions", {"--cycles", "3", "4", "12", "5"}, kEnglish,
     {{"  gcd(C, M) = 1", "no: gcd(C, M) = 4"},
      {"  p | B - 1 for all p | M", "no: 3 does not divide B - 1"},
      {"  4 | B - 1 if 4 | M", "no: B - 1 = 2 mod 4"}}},
    {"multiplicative", {"65539", "0", "2^31", "1"}, kEnglish,
     {{"Full period", "no: C = 0 mod M, so 0 is a fixed point"},
      {"Carmichael lambda(M)", "536870912 (2^29)"},
      {"B reaches lambda(M)", "yes"},
      {"Period (lambda)", "536870912 (2^29)"}}},
    {"not_a_unit", {"6", "0", "100"}, kEnglish, {{"B reaches lambda(M)", "no: gcd(B, M) = 2"}}},
    {"short_order", {"2", "0", "2^61-1"}, kEnglish,
     {{"B reaches lambda(M)", "no: B has order 61"},
      {"Cycles", "1 cycle of length 1"},
      {"", "37800705069076950 cycles of length 61"}}},
    {"tail_and_unreduced_start", {"2", "1", "8", "9"}, kEnglish,
     {{"X0", "9, M or more: step 0 only, it never comes back"},
      {"Tail (mu)", "2"},
      {"Period (lambda)", "1"},
      {"Steps to first repeat", "3"}}},
    {"reduced_parameters", {"2^128", "17", "16"}, kEnglish,
     {{"B", "340282366920938463463374607431768211456 (2^128), taken mod M: 0"}, {"C", "17, taken mod M: 1"}}},
    {"modulus_one", {"5", "3", "1"}, kEnglish,
     {{"Factors of M", "1"}, {"Full period", "yes"}, {"Cycles", "1 cycle of length 1"}}},
    {"hungarian_terms", {"2", "1", "8", "0"}, kHungarian,
     {{"Bevezető szakasz hossza", "3"},
      {"Periódushossz", "1"},
      {"Aperiodikus szakasz hossza", "4"},
      {"  lnko(C, M) = 1", "igen"}}},
    {"hungarian_cycles", {"16807", "0", "2^31-1"}, kHungarian,
     {{"Ciklusok", "1 db 1 hosszú ciklus"}, {"", "1 db 2147483646 hosszú ciklus"}, {"Ciklusok száma", "2"}}},
};

bool HasRow(const std::vector<std::string>& lines, const Row& row) {
    // An empty label gives an empty head, which matches every line. The value > head.size() test
    // below then keeps only indented continuation lines.
    const std::string head = *row.label == '\0' ? std::string() : std::string(row.label) + ":";
    for (const std::string& line : lines) {
        if (line.rfind(head, 0) != 0) continue;
        const std::size_t value = line.find_first_not_of(' ', head.size());
        // At least one space must separate the colon from the value. The value must also match the
        // rest of the line exactly, so extra text after it fails the row.
        if (value != std::string::npos && value > head.size() && line.substr(value) == row.value) return true;
    }
    return false;
}

// Each case shows as its name in test lists, not as its bytes.
void PrintTo(const Aligned& c, std::ostream* os) { *os << c.name; }

class AlignedTest : public testing::TestWithParam<Aligned> {};

TEST_P(AlignedTest, RowsAreThereAndValuesShareOneColumn) {
    const Aligned& c = GetParam();
    // Runs with the case's own environment, so Hungarian cases go through the same checks.
    const Result result = RunProgram(c.arguments, "", c.environment);
    // ASSERT stops the test here, since after a failed run the row checks would only repeat the
    // error.
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    for (const Row& row : c.rows) EXPECT_TRUE(HasRow(lines, row)) << row.label << ": " << row.value << "\n" << result.out;
    // Every line, labelled or continuation, must start its value in the same column as the first
    // row. A label that grew past the padding would shift only its own line and fail here.
    for (const std::string& line : lines) EXPECT_EQ(ValueColumn(line), ValueColumn(lines[0])) << line;
}

INSTANTIATE_TEST_SUITE_P(HumanReport, AlignedTest, testing::ValuesIn(kAligned),
                         [](const testing::TestParamInfo<Aligned>& info) { return std::string(info.param.name); });

// ParseLines gives no value when any line is not JSON. ADD_FAILURE records a failure without
// stopping the test, so the caller's own checks still run. When nothing parsed, they run on a
// default-constructed Value.
jsontest::Value OnlyObject(const Result& result) {
    const auto values = jsontest::ParseLines(result.out);
    if (!values || values->size() != 1) ADD_FAILURE() << "not one JSON line:\n" << result.out;
    return values && !values->empty() ? values->front() : jsontest::Value{};
}

TEST(JsonReportTest, FieldsOfAFullPeriodRun) {
    // The multiplier is given in hexadecimal and the modulus as a power, so this also checks that
    // both come back in decimal.
    const Result result = RunProgram({"--json", "--values", "3", "0x5DEECE66D", "11", "2^48", "1"}, "", kEnglish);
    ASSERT_EQ(result.status, 0);
    const jsontest::Value v = OnlyObject(result);
    // Keys are compared in order. x0, tail, period, steps and values are there because X0 was
    // given. carmichael and the cycle fields are not, since the generator has a full period.
    const std::vector<std::string> keys{"b", "c", "m", "x0", "factors", "full_period", "conditions",
                                        "tail", "period", "steps", "values"};
    EXPECT_EQ(v.Keys(), keys);
    EXPECT_EQ(v["b"].string, "25214903917");
    EXPECT_EQ(v["m"].string, "281474976710656");
    EXPECT_EQ(v["factors"].array.size(), 1u);
    EXPECT_EQ(v["factors"].array[0]["p"].string, "2");
    EXPECT_EQ(v["factors"].array[0]["e"].string, "48");
    // C = 11 is prime to 2^48, and B - 1 ends in hex 6C, a multiple of 4, so all three conditions
    // hold.
    EXPECT_TRUE(v["full_period"].boolean);
    const char* names[] = {"gcd_c_m", "primes_of_m_divide_b_minus_1", "four_divides_b_minus_1"};
    ASSERT_EQ(v["conditions"].array.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const jsontest::Value& condition = v["conditions"].array[static_cast<std::size_t>(i)];
        EXPECT_EQ(condition["name"].string, names[i]);
        EXPECT_TRUE(condition["met"].boolean);
        // A condition that is met has no witness.
        EXPECT_EQ(condition["witness"].kind, jsontest::Value::Kind::kNull);
    }
    EXPECT_EQ(v["tail"].string, "0");
    // With a full period, the period is M, and so are the steps to the first repeat from any
    // start.
    EXPECT_EQ(v["period"].string, "281474976710656");
    EXPECT_EQ(v["steps"].string, "281474976710656");
    // --values 3 asks for X0, x(1) and x(2).
    ASSERT_EQ(v["values"].array.size(), 3u);
    EXPECT_EQ(v["values"].array[1].string, "25214903928");  // 0x5DEECE66D + 11
}

TEST(JsonReportTest, MultiplicativeGeneratorWithWitnessesAndStructure) {
    // Without X0 there is no tail, period or values list; instead the report gives the cycle
    // structure over all residues mod 100.
    const Result result = RunProgram({"--json", "6", "0", "100"}, "", kEnglish);
    ASSERT_EQ(result.status, 0);
    const jsontest::Value v = OnlyObject(result);
    const std::vector<std::string> keys{"b", "c", "m", "factors", "full_period", "conditions", "carmichael",
                                        "reaches_carmichael", "cycles", "distinct_cycle_lengths",
                                        "cycle_count", "longest_cycle"};
    EXPECT_EQ(v.Keys(), keys);
    EXPECT_FALSE(v["full_period"].boolean);
    // The witnesses: gcd(0, 100) = 100; 2 is a prime of 100 that does not divide B - 1 = 5; and B
    // - 1 = 5 is 1 mod 4, which fails the 4 | B - 1 test.
    EXPECT_EQ(v["conditions"].array[0]["witness"].string, "100");
    EXPECT_EQ(v["conditions"].array[1]["witness"].string, "2");
    EXPECT_EQ(v["conditions"].array[2]["witness"].string, "1");
    // lambda(100) = lcm(lambda(4), lambda(25)) = lcm(2, 20) = 20. B = 6 shares the factor 2 with
    // 100, so it cannot reach it.
    EXPECT_EQ(v["carmichael"].string, "20");
    EXPECT_FALSE(v["reaches_carmichael"].boolean);
    // Shortest first, and the counts cover all 100 start values.
    std::uint64_t previous = 0, points = 0, cycles = 0;
    for (const jsontest::Value& cycle : v["cycles"].array) {
        // Lengths and counts come as decimal strings, so they are read with stoull.
        const std::uint64_t length = std::stoull(cycle["length"].string), count = std::stoull(cycle["count"].string);
        // Strictly greater, so each length appears once and in rising order.
        EXPECT_GT(length, previous);
        previous = length;
        points += length * count;
        cycles += count;
    }
    EXPECT_LE(points, 100u);  // the rest lie on tails
    // The summed counts must equal cycle_count, and the last, longest length must equal
    // longest_cycle.
    EXPECT_EQ(std::to_string(cycles), v["cycle_count"].string);
    EXPECT_EQ(std::to_string(previous), v["longest_cycle"].string);
}

TEST(JsonReportTest, ListOfMoreThanTenThousandLengthsIsNull) {
    // The modulus has enough prime powers to give 10560 distinct cycle lengths, past the 10000 the
    // report will list.
    const Result result = RunProgram({"--json", "4621", "0", "2^12*3^8*5^6*7^5*11^4"}, "", kEnglish);
    ASSERT_EQ(result.status, 0);
    const jsontest::Value v = OnlyObject(result);
    // The list becomes null, while the counts are still given.
    EXPECT_EQ(v["cycles"].kind, jsontest::Value::Kind::kNull);
    EXPECT_EQ(v["distinct_cycle_lengths"].string, "10560");
    EXPECT_EQ(v["cycle_count"].string, "12964200");
    // The human report says why the list is missing instead of printing it.
    const Result human = RunProgram({"4621", "0", "2^12*3^8*5^6*7^5*11^4"}, "", kEnglish);
    EXPECT_NE(human.out.find("list left out: 10560 different lengths, more than 10000"), std::string::npos);
}

// Batch files: each case in input order, bad lines reported by number and
// passed over.
TEST(BatchTest, GoodAndBadLinesInOrder) {
    // Covers a comment, an empty line, tab and double-space separators, a CRLF ending, a
    // five-field line, a non-digit, a two-field line, and a last line without an LF.
    const std::string input =
        "# generators\n"
        "\n"
        "5 3 16 7\n"
        "1 2 3 4 5\n"
        "\t16807  0 2^31-1\r\n"
        "abc 1 2\n"
        "1 2\n"
        "65539 0 2^31 1";  // no LF at the end
    // --batch with no file name reads standard input.
    const Result result = RunProgram({"--json", "--batch"}, input, kEnglish);
    // Status 1 means some lines were bad, but every good case was still reported.
    EXPECT_EQ(result.status, 1);
    const auto values = jsontest::ParseLines(result.out);
    ASSERT_TRUE(values.has_value()) << result.out;
    // Three cases and three error objects; comment and empty lines produce nothing.
    ASSERT_EQ(values->size(), 6u);
    EXPECT_EQ((*values)[0]["period"].string, "16");
    EXPECT_EQ((*values)[1].Keys(), (std::vector<std::string>{"line", "error"}));
    EXPECT_EQ((*values)[1]["line"].string, "4");
    EXPECT_EQ((*values)[1]["error"].string, "a case is B C M [X0], 3 or 4 fields, but the line has 5");
    EXPECT_EQ((*values)[2]["m"].string, "2147483647");
    EXPECT_EQ((*values)[3]["line"].string, "6");
    EXPECT_EQ((*values)[4]["line"].string, "7");
    // The last line is read even though no LF ends it.
    EXPECT_EQ((*values)[5]["period"].string, "536870912");
    EXPECT_NE(result.err.find("lcg-period: standard input, line 4: a case is B C M [X0]"), std::string::npos);
    EXPECT_NE(result.err.find("line 6: B \"abc\": character 1, \"a\", is not a digit"), std::string::npos);
    EXPECT_NE(result.err.find("line 7: "), std::string::npos);
}

TEST(BatchTest, HumanBlocksBeginWithTheirLine) {
    // "-" also names standard input. The first case has no X0, and the comment and empty lines are
    // skipped but still counted.
    const Result result = RunProgram({"--batch", "-"}, "5 3 16\n\n# skip\n7 1 10 3\n", kEnglish);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind("Line:  ", 0), 0u);
    // Blocks are separated by one empty line.
    EXPECT_NE(result.out.find("\n\nLine:"), std::string::npos);
    const std::vector<std::string> lines = Lines(result.out);
    // Split ignores the padding between label and number.
    EXPECT_EQ(Split(lines[0]), (std::vector<std::string>{"Line:", "1"}));
    EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return Split(l) == std::vector<std::string>{"Line:", "4"}; }),
              lines.end());
}

struct BatchInput {
    const char* name;
    std::string input;
    // Expected exit status.
    int status;
    const char* message;  // in standard error
    std::size_t cases;    // JSON lines with a "b"
};

// An empty message matches any standard error, since find of an empty string returns 0. The
// 70000-byte line is past the 65536 limit, and the line after it is still read. In binary_garbage
// both bad lines are reported and only 5 3 16 counts. Every line of numbers_out_of_range is
// refused.
const BatchInput kBatchInputs[] = {
    {"empty", "", 0, "standard input holds no cases", 0},
    {"only_comments", "# nothing\n\n   \n#5 3 16\n", 0, "holds no cases", 0},
    {"three_or_five_fields", "5 3 16\n5 3 16 7 9\n", 1, "line 2: a case is B C M [X0], 3 or 4 fields, but the line has 5", 1},
    {"crlf_lines", "5 3 16\r\n7 1 10 3\r\n", 0, "", 2},
    {"line_too_long", std::string(70'000, '7') + "\n5 3 16\n", 1, "line 1: the line is longer than 65536 bytes", 1},
    {"binary_garbage", Bytes("\x00\x01\x02\xFF\xFE 1 2\n\x7F\x80 9 9 9\n5 3 16\n"), 1,
     "line 1: B \"\\x00\\x01\\x02\\xFF\\xFE\"", 1},
    {"numbers_out_of_range", "1 2 2^129\n1 2 0\n0x 1 1\n-1 2 3\n", 1, "line 4: B \"-1\": the value is negative", 0},
};

// Each case shows as its name in test lists, not as its bytes.
void PrintTo(const BatchInput& c, std::ostream* os) { *os << c.name; }

class BatchInputTest : public testing::TestWithParam<BatchInput> {};

TEST_P(BatchInputTest, StatusMessageAndValidJson) {
    const BatchInput& c = GetParam();
    const Result result = RunProgram({"--json", "--batch"}, c.input, kEnglish);
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    const auto values = jsontest::ParseLines(result.out);
    ASSERT_TRUE(values.has_value()) << "not JSON Lines:\n" << result.out;
    std::size_t cases = 0;
    // Error objects carry only line and error, so counting objects with "b" counts the cases that
    // were computed.
    for (const jsontest::Value& value : *values) cases += value.Has("b") ? 1 : 0;
    EXPECT_EQ(cases, c.cases);
}

INSTANTIATE_TEST_SUITE_P(Batch, BatchInputTest, testing::ValuesIn(kBatchInputs),
                         [](const testing::TestParamInfo<BatchInput>& info) { return std::string(info.param.name); });

// Random bytes: never a crash, always a status of 0 or 1 and valid JSON.
TEST(BatchTest, RandomBytesNeverBreakTheReader) {
    // A fixed seed gives the same 20 inputs on every run, as the standard fixes mt19937's output.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::string input;
        // Up to 2999 bytes per round, possibly none.
        const std::size_t length = random() % 3000;
        for (std::size_t i = 0; i < length; ++i) {
            // Three bytes in ten are arbitrary, two are spaces, one is an LF and four are digits.
            // So most lines split into digit fields that reach the number parser rather than
            // failing at once.
            const unsigned pick = random() % 10;
            input += pick < 3 ? static_cast<char>(random() % 256) : pick < 5 ? ' ' : pick < 6 ? '\n' : static_cast<char>('0' + random() % 10);
        }
        const Result result = RunProgram({"--json", "--batch"}, input, kEnglish);
        // Status 2 is not accepted here; batch input alone may only make lines good or bad.
        ASSERT_TRUE(result.status == 0 || result.status == 1) << result.status << result.err;
        ASSERT_TRUE(jsontest::ParseLines(result.out).has_value()) << result.out;
    }
}

TEST(BatchTest, FilesThatCannotBeRead) {
    // The system's error text follows the file name.
    const Result missing = RunProgram({"--batch", "/nonexistent/cases.txt"}, "", kEnglish);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot open the batch file \"/nonexistent/cases.txt\": No such file or directory"),
              std::string::npos);
    // A directory is expected to give the "cannot read" message rather than "cannot open".
    const Result directory = RunProgram({"--batch", "/"}, "", kEnglish);
    // Both get status 2, like a bad command line, not 1 like a bad input line.
    EXPECT_EQ(directory.status, 2);
    EXPECT_NE(directory.err.find("cannot read the batch file \"/\""), std::string::npos);
}

TEST(BatchTest, ValuesForCasesWithAStart) {
    // The second case has no X0.
    const Result result = RunProgram({"--json", "--values", "4", "--batch"}, "5 3 16 7\n5 3 16\n", kEnglish);
    EXPECT_EQ(result.status, 0);
    const auto values = jsontest::ParseLines(result.out);
    ASSERT_TRUE(values.has_value());
    ASSERT_EQ(values->size(), 2u);
    ASSERT_EQ((*values)[0]["values"].array.size(), 4u);
    // From X0 = 7, mod 16: 5 * 7 + 3 = 38 = 6, then 5 * 6 + 3 = 33 = 1, then 5 * 1 + 3 = 8.
    EXPECT_EQ((*values)[0]["values"].array[3].string, "8");
    // A case without X0 gets no values field, even when --values was given.
    EXPECT_FALSE((*values)[1].Has("values"));
}

// A million values, the most there may be: the last one agrees with
// stepping the generator here.
TEST(ValuesTest, AMillionValues) {
    // The count can be written as an expression, 10^6 here, which is also the upper limit.
    const Result result = RunProgram({"--values", "10^6", "1664525", "1013904223", "2^32", "1"}, "", kEnglish);
    ASSERT_EQ(result.status, 0);
    std::uint64_t x = 1;
    // x stays below 2^32 and the multiplier below 2^21, so each product fits in 64 bits. The loop
    // starts at 1, leaving x = x(999999), the millionth value counting x(0).
    for (int i = 1; i < 1'000'000; ++i) x = (1664525 * x + 1013904223) % (std::uint64_t{1} << 32);
    const std::string last = "x(999999):" ;
    // rfind takes the last match.
    const std::size_t at = result.out.rfind(last);
    ASSERT_NE(at, std::string::npos);
    // The rest of the output must be only the label and the number.
    EXPECT_EQ(Split(result.out.substr(at)), (std::vector<std::string>{last, std::to_string(x)}));
}

// Hungarian: messages, and JSON stays valid UTF-8 whatever the locale.
TEST(HungarianTest, MessagesAreHungarian) {
    const Result bad = RunProgram({"5", "3", "2^129"}, "", kHungarian);
    EXPECT_EQ(bad.status, 2);
    // The wording and the character position are in Hungarian, while the program-name prefix
    // stays.
    EXPECT_NE(bad.err.find("lcg-period: M \"2^129\": az érték nagyobb 2^128-nál (2. karakter)"), std::string::npos) << bad.err;
    const Result batch = RunProgram({"--json", "--batch"}, "1 2\n", kHungarian);
    const auto values = jsontest::ParseLines(batch.out);
    ASSERT_TRUE(values.has_value());
    // The error text inside the JSON is translated too.
    EXPECT_EQ((*values)[0]["error"].string, "egy eset B C M [X0], azaz 3 vagy 4 mező, de a sorban 2 van");
    EXPECT_NE(batch.err.find("szabványos bemenet, 1. sor: "), std::string::npos) << batch.err;
    const Result help = RunProgram({"--help"}, "", kHungarian);
    EXPECT_EQ(help.out.rfind("Használat: lcg-period", 0), 0u);
}

TEST(HungarianTest, PlainCLocaleStaysEnglish) {
    // LANGUAGE=hu alone, under LC_ALL=C, must not switch the texts.
    const Result result = RunProgram({"5", "3", "16", "7"}, "", {"LC_ALL=C", "LANGUAGE=hu"});
    EXPECT_NE(result.out.find("Period (lambda):"), std::string::npos);
}

// A real Hungarian locale, compiled here with localedef into the build
// tree when the system has the locale sources (Debian's locales package).
class RealLocaleTest : public testing::Test {
protected:
    // Built once under a name of this process and renamed into place, so
    // that tests running side by side never see half a locale.
    static void SetUpTestSuite() {
        // LCG_TEST_LOCALE_DIR comes from the build. The result of mkdir is not checked, so a
        // directory left by an earlier run is reused.
        directory_ = std::string(LCG_TEST_LOCALE_DIR);
        mkdir(directory_.c_str(), 0755);
        for (const char* charset : {"UTF-8", "ISO-8859-2"}) {
            const std::string name = directory_ + "/hu_HU." + charset;
            struct stat info {};
            // A locale built earlier, by this or another process, is kept.
            if (stat(name.c_str(), &info) == 0) continue;
            // The process id makes the scratch name unique among processes building at the same
            // time.
            const std::string scratch = name + ".part" + std::to_string(getpid());
            const std::string command =
                "localedef -i hu_HU -f " + std::string(charset) + " " + scratch + " >/dev/null 2>&1";
            // A failing localedef marks the suite, so its tests fail with a message saying what to
            // install instead of running against the system's locales.
            if (std::system(command.c_str()) != 0) {
                missing_ = true;
                continue;
            }
            if (rename(scratch.c_str(), name.c_str()) != 0) {  // another test built it first
                // Renaming onto a directory that already exists and is not empty fails, so the
                // losing copy is removed. Errors from that removal are ignored.
                std::error_code ignored;
                std::filesystem::remove_all(scratch, ignored);
            }
        }
    }
    // Shared by every test of the suite; SetUpTestSuite fills them once, before the first test.
    static std::string directory_;
    static bool missing_;
};
std::string RealLocaleTest::directory_;
bool RealLocaleTest::missing_ = false;

TEST_F(RealLocaleTest, HungarianUtf8Locale) {
    // A missing locale fails the test instead of skipping it.
    ASSERT_FALSE(missing_) << "localedef could not build hu_HU (install the locales package)";
    // LOCPATH makes the C library look for hu_HU.UTF-8 in the build tree.
    const Result result = RunProgram({"2", "1", "8", "0"}, "", {"LANG=hu_HU.UTF-8", "LOCPATH=" + directory_});
    // 2 1 8 0 runs 0, 1, 3, 7, 7: tail 3, period 1, first repeat at step 4. The padding after a
    // label with multibyte letters is counted in characters.
    EXPECT_NE(result.out.find("Periódushossz:                1\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Aperiodikus szakasz hossza:   4\n"), std::string::npos);
}

TEST_F(RealLocaleTest, Latin2LocaleGetsLatin2TextAndUtf8Json) {
    ASSERT_FALSE(missing_) << "localedef could not build hu_HU (install the locales package)";
    const std::vector<std::string> latin2{"LANG=hu_HU.ISO-8859-2", "LOCPATH=" + directory_};
    const Result human = RunProgram({"2", "1", "8", "0"}, "", latin2);
    // The literal is split after \xF3 because a hex escape would take the following d as another
    // hex digit. The label is expected in single Latin-2 bytes.
    EXPECT_NE(human.out.find("Peri\xF3" "dushossz:"), std::string::npos) << human.out;
    // Same locale, but the JSON must still be UTF-8.
    const Result json = RunProgram({"--json", "--batch"}, "1 2\n", latin2);
    const auto values = jsontest::ParseLines(json.out);
    ASSERT_TRUE(values.has_value()) << json.out;
    // "mező" in this source is UTF-8, so finding it shows the JSON was not converted to the
    // locale's charset.
    EXPECT_NE((*values)[0]["error"].string.find("mező"), std::string::npos);
}

}  // namespace
