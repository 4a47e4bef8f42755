// lcg-period --jump, --distance and --seeds end to end: the numbers
// against the library and against the lattice of the jumped generator
// typed by hand, the statuses, the JSON fields and the refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "json_value.h"
#include "lcg/factoring/factorisation.h"
#include "lcg/streams/distance.h"
#include "lcg/streams/jump.h"
#include "program_run.h"

namespace {

using lcg::Natural;
using programrun::kEnglish;
using programrun::kHungarian;
using programrun::Result;
using programrun::RunProgram;

jsontest::Value Json(const std::string& text) {
    auto value = jsontest::Reader(text.substr(0, text.find('\n'))).Document();
    EXPECT_TRUE(value) << text;
    return value ? *value : jsontest::Value{};
}

Natural Decimal(const std::string& text) {
    Natural n(0);
    for (char c : text) n = n * Natural(10) + Natural(static_cast<unsigned>(c - '0'));
    return n;
}

const std::string kPcgB = "6364136223846793005";
const std::string kPcgC = "1442695040888963407";

TEST(StreamsCli, JumpMatchesTheLibraryUpTo2To256) {
    const lcg::Generator g{Decimal(kPcgB), Decimal(kPcgC), Natural::PowerOfTwo(64)};
    for (const std::string n : {"0", "1", "1024", "2^32", "2^200+5", "2^256-1"}) {
        const Result r = RunProgram({"--json", "--jump", n, kPcgB, kPcgC, "2^64", "12345"}, "", kEnglish);
        ASSERT_EQ(r.status, 0) << r.err;
        const jsontest::Value v = Json(r.out);
        const Natural steps = Decimal(v["jump"]["n"].string);
        const lcg::JumpConstants k = lcg::Jump(g, steps);
        EXPECT_EQ(Decimal(v["jump"]["a"].string), k.a) << n;
        EXPECT_EQ(Decimal(v["jump"]["c"].string), k.c) << n;
        EXPECT_EQ(Decimal(v["jump"]["x"].string), steps.IsZero() ? Natural(12345) : lcg::JumpFrom(g, steps, Natural(12345)));
    }
    const Result plain = RunProgram({"--json", "--jump", "5", "3", "1", "7"}, "", kEnglish);
    EXPECT_EQ(Json(plain.out)["jump"]["x"].kind, jsontest::Value::Kind::kNull);
}

// The lattice of --jump N --lattice is the lattice of (A_N, C_N, M) typed by hand.
TEST(StreamsCli, JumpLatticeIsTheLatticeOfTheJumpedGenerator) {
    for (const std::string n : {"2^32", "1024"}) {
        const Result jumped = RunProgram({"--jump", n, "--lattice", "--dimensions", "5", kPcgB, kPcgC, "2^64"}, "", kEnglish);
        ASSERT_EQ(jumped.status, 0) << jumped.err;
        const Result json = RunProgram({"--json", "--jump", n, "--lattice", "--dimensions", "5", kPcgB, kPcgC, "2^64"}, "", kEnglish);
        const jsontest::Value v = Json(json.out);
        const std::string a = v["jump"]["a"].string;
        const std::string c = v["jump"]["c"].string;
        const Result byHand = RunProgram({"--lattice", "--dimensions", "5", a, c, "2^64"}, "", kEnglish);
        ASSERT_EQ(byHand.status, 0);
        const std::string heading = "The generator (A_N, C_N, M):\n";
        const std::size_t at = jumped.out.find(heading);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(jumped.out.substr(at + heading.size()), byHand.out);
        const Result byHandJson = RunProgram({"--json", "--lattice", "--dimensions", "5", a, c, "2^64"}, "", kEnglish);
        const std::size_t report = json.out.find("\"report\":");
        ASSERT_NE(report, std::string::npos);
        EXPECT_EQ(json.out.substr(report + 9), byHandJson.out.substr(0, byHandJson.out.size() - 1) + "}\n");
    }
}

// The lattice of a block split by 2^32 has a reduced basis of very short
// and very long rows, where the long-double enumeration cannot bound its
// rounding: the report still names the least of the shortest vectors,
// not fplll's (1, -1, 0, -1, 1, 0, ...), which is as short.
TEST(StreamsCli, JumpLatticeNamesTheLeastShortestVector) {
    const Result r = RunProgram({"--json", "--jump", "2^32", "--lattice", "--dimensions", "9", kPcgB, kPcgC, "2^64"}, "",
                                kEnglish);
    ASSERT_EQ(r.status, 0) << r.err;
    const jsontest::Value v = Json(r.out);
    const std::vector<jsontest::Value>& dimensions = v["report"]["lattice"]["dimensions"].array;
    ASSERT_EQ(dimensions.size(), 8u);
    for (unsigned t = 5; t <= 9; ++t) {
        std::string named, expected;
        for (const jsontest::Value& e : dimensions[t - 2]["vector"].array) named += e.string + " ";
        for (unsigned i = 0; i + 4 < t; ++i) expected += "0 ";
        expected += "1 -1 -1 1 ";
        EXPECT_EQ(named, expected) << "t = " << t;
        EXPECT_EQ(dimensions[t - 2]["nu2"].string, "4") << "t = " << t;
    }
}

TEST(StreamsCli, DistanceReachedAndNeverReached) {
    struct Case {
        std::vector<std::string> args;
        const char* n;       // nullptr: never reached
        const char* reason;  // JSON reason
    };
    const Case cases[] = {
        {{"1", "16807", "16807", "0", "2^31-1"}, "1", nullptr},
        {{"16807", "1", "16807", "0", "2^31-1"}, "2147483645", nullptr},
        {{"1", "0", "16807", "0", "2^31-1"}, nullptr, "another_cycle"},
        {{"0", "5", "4", "0", "16"}, nullptr, "tail_not_passed"},
        {{"5", "0", "4", "0", "16"}, "2", nullptr},
        {{"1", "3", "5", "0", "2^64"}, nullptr, "another_cycle"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--json", "--distance"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = RunProgram(args, "", kEnglish);
        ASSERT_EQ(r.status, 0) << r.err;
        const jsontest::Value v = Json(r.out);
        if (c.n) {
            EXPECT_EQ(v["distance"]["n"].string, c.n);
            EXPECT_EQ(v["distance"]["reason"].kind, jsontest::Value::Kind::kNull);
        } else {
            EXPECT_EQ(v["distance"]["n"].kind, jsontest::Value::Kind::kNull);
            EXPECT_EQ(v["distance"]["reason"].string, c.reason);
        }
    }
    const Result english = RunProgram({"--distance", "0", "5", "4", "0", "16"}, "", kEnglish);
    EXPECT_NE(english.out.find("never reached: Y lies on a tail"), std::string::npos) << english.out;
    const Result hungarian = RunProgram({"--distance", "0", "5", "4", "0", "16"}, "", kHungarian);
    EXPECT_EQ(hungarian.status, 0);
    EXPECT_EQ(hungarian.out.find("never reached"), std::string::npos) << hungarian.out;
}

std::string TemporaryFile(const std::string& text) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("lcg-streams-" + std::to_string(getpid()) + "-" + std::to_string(text.size()))).string();
    std::ofstream(path) << text;
    return path;
}

// Positions against the distance from the group's first seed, for a
// 2^64 generator; a bad line is reported by number and the rest counted.
TEST(StreamsCli, SeedsAgainstDistancesWithABadLine) {
    const std::string seeds = "# streams\n1\n2^40\n\n0x10 # sixteen\nbad\n2^64\n12345678901234567\n";
    const std::string path = TemporaryFile(seeds);
    const Result r = RunProgram({"--json", "--seeds", path, "--length", "2^62", kPcgB, kPcgC, "2^64"}, "", kEnglish);
    std::filesystem::remove(path);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("line 6"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 7"), std::string::npos) << r.err;
    const jsontest::Value v = Json(r.out);
    EXPECT_EQ(v["seeds"]["count"].string, "4");
    ASSERT_EQ(v["seeds"]["groups"].array.size(), 1u);  // a full period: one cycle
    const jsontest::Value& group = v["seeds"]["groups"].array[0];
    EXPECT_EQ(group["cycle_length"].string, "18446744073709551616");
    const lcg::Generator g{Decimal(kPcgB), Decimal(kPcgC), Natural::PowerOfTwo(64)};
    const lcg::StreamGenerator streams = lcg::PrepareStreams(g, lcg::FactoriseModulus(g.m));
    const Natural origin = Decimal(group["members"].array[0]["seed"].string);
    Natural smallest = Natural::PowerOfTwo(64);
    const auto& members = group["members"].array;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Natural seed = Decimal(members[i]["seed"].string);
        EXPECT_EQ(Decimal(members[i]["position"].string), *lcg::StepsBetween(streams, origin, seed).steps);
        const Natural next = Decimal(members[(i + 1) % members.size()]["seed"].string);
        const Natural gap = *lcg::StepsBetween(streams, seed, next).steps;
        EXPECT_EQ(Decimal(members[i]["gap"].string), gap);
        if (gap < smallest) smallest = gap;
    }
    EXPECT_EQ(Decimal(v["seeds"]["smallest_gap"].string), smallest);
    ASSERT_EQ(v["bad_lines"].array.size(), 2u);
    EXPECT_EQ(v["bad_lines"].array[0]["line"].string, "6");
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// More overlapping pairs than are listed: 500 seeds of x + 1 mod 1009 in a
// shuffled order, every pair overlapping within 2^128 draws (124750 of
// them). The count says what is listed, and each pair listed is one that
// overlaps, after the draws walked on the cycle.
TEST(StreamsCli, OverlapsBeyondTheLimitAreCountedAsListed) {
    constexpr unsigned kCycle = 1009, kSeeds = 500;
    std::vector<unsigned> values(kSeeds);
    for (unsigned k = 0; k < kSeeds; ++k) values[k] = k * 2;
    std::mt19937 random(7);
    std::shuffle(values.begin(), values.end(), random);
    std::string text;
    for (unsigned v : values) text += std::to_string(v) + "\n";
    const Result r = RunProgram({"--seeds", "-", "--length", "2^128", "1", "1", std::to_string(kCycle)}, text, kEnglish);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Overlapping pairs:  more than 100000, of which 100000 are listed"),
              lines.end())
        << r.out.substr(0, 400);
    std::set<std::pair<unsigned, unsigned>> listed;
    for (const std::string& line : lines) {
        unsigned first = 0, second = 0;
        unsigned long draws = 0;
        if (std::sscanf(line.c_str(), "  lines %u and %u: a common value after %lu draw", &first, &second, &draws) != 3)
            continue;
        ASSERT_LT(first, second) << line;
        ASSERT_LE(second, kSeeds) << line;
        EXPECT_TRUE(listed.insert({first, second}).second) << line;
        // The steps from one seed to the other on the cycle, walked.
        unsigned x = values[first - 1], forward = 0;
        while (x != values[second - 1]) {
            x = (x + 1) % kCycle;
            ++forward;
        }
        EXPECT_EQ(draws, std::min(forward, kCycle - forward)) << line;
    }
    EXPECT_EQ(listed.size(), 100000u);
}

// "draw" for one, "draws" otherwise; repeated seeds alone on their cycle
// have gaps that go round it (0, then 7).
TEST(StreamsCli, OneDrawIsSingularAndRepeatedSeedsGoRoundTheCycle) {
    const Result one = RunProgram({"--seeds", "-", "--length", "1", "1", "1", "7"}, "3\n3\n", kEnglish);
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.out.find("Pairs that overlap within 1 draw:\n  lines 1 and 2: a common value after 0 draws\n"),
              std::string::npos)
        << one.out;
    EXPECT_NE(one.out.find("  line 1: seed 3, position 0, gap 0\n  line 2: seed 3, position 0, gap 7\n"),
              std::string::npos)
        << one.out;
    const Result two = RunProgram({"--seeds", "-", "--length", "2", "1", "1", "7"}, "3\n4\n", kEnglish);
    ASSERT_EQ(two.status, 0) << two.err;
    EXPECT_NE(two.out.find("Pairs that overlap within 2 draws:\n  lines 1 and 2: a common value after 1 draw\n"),
              std::string::npos)
        << two.out;
}

TEST(StreamsCli, BadInputIsRefusedWithStatus2) {
    const std::string directory = std::filesystem::temp_directory_path().string();
    const std::vector<std::vector<std::string>> cases{
        {"--jump", "-1", "3", "1", "7"},
        {"--jump", "2^256", "3", "1", "7"},
        {"--jump", "2^300", "3", "1", "7"},
        {"--distance", "7", "1", "3", "1", "7"},
        {"--distance", "1", "2^128", "3", "1", "7"},
        {"--seeds", "/nonexistent/seeds", "3", "1", "7"},
        {"--seeds", directory, "3", "1", "7"},
        {"--seeds", "-", "--length", "0", "3", "1", "7"},
        {"--jump", "5", "--cycles", "3", "1", "7"},
        {"--jump", "5", "--distance", "1", "2", "3", "1", "7"},
        {"--distance", "1", "2", "3", "1", "7", "4"},
        {"--jump", "5", "--lattice", "3", "1", "7", "4"},
        {"--length", "5", "3", "1", "7"},
    };
    for (const auto& args : cases) {
        const Result r = RunProgram(args, "1\n", kEnglish);
        std::string line;
        for (const auto& a : args) line += a + " ";
        EXPECT_EQ(r.status, 2) << line << r.err;
        EXPECT_FALSE(r.err.empty()) << line;
        EXPECT_TRUE(r.out.empty()) << line;
    }
}

}  // namespace

// A logarithm that does not finish within 10 s: status 3, the prime and
// the largest prime of its group order named, no distance claimed. The
// safe prime 2·576460752303424853 + 1 is below 2^64, so it is factored
// without the module; its logarithms have a prime near 2^59 and go to the
// module, here one whose logarithm never ends.
TEST(StreamsCli, ALogarithmOutOfTimeEndsWithStatus3) {
    char pattern[] = "/tmp/lcg-streams-slow-XXXXXX";
    const std::filesystem::path root = mkdtemp(pattern);
    std::filesystem::create_directories(root / "bin");
    const std::string program = (root / "bin" / "lcg-period").string();
    std::filesystem::copy_file(LCG_PERIOD_BINARY, program);
    std::filesystem::copy_file(LCG_TEST_SLOW_LOG_MODULE, root / "bin" / "lcg-period-pari.so");
    const auto start = std::chrono::steady_clock::now();
    const Result r = programrun::RunProgramAt(program, {"--distance", "1", "2", "5", "0", "1152921504606849707"}, "", kEnglish);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove_all(root);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find("1152921504606849707"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("576460752303424853"), std::string::npos) << r.err;
    EXPECT_GE(seconds, 9.5);
    EXPECT_LT(seconds, 60);
}

// --timeout S replaces the 10 s, and the message says which time passed,
// in either language. The module's logarithm never ends: only the time
// limit ends the run.
TEST(StreamsCli, TimeoutSetsTheLogarithmsTime) {
    char pattern[] = "/tmp/lcg-streams-timeout-XXXXXX";
    const std::filesystem::path root = mkdtemp(pattern);
    std::filesystem::create_directories(root / "bin");
    const std::string program = (root / "bin" / "lcg-period").string();
    std::filesystem::copy_file(LCG_PERIOD_BINARY, program);
    std::filesystem::copy_file(LCG_TEST_SLOW_LOG_MODULE, root / "bin" / "lcg-period-pari.so");
    const std::vector<std::string> arguments = {"--distance", "1", "2", "--timeout", "0.25", "5", "0",
                                                "1152921504606849707"};
    const Result english = programrun::RunProgramAt(program, arguments, "", kEnglish);
    std::filesystem::remove_all(root);
    EXPECT_EQ(english.status, 3) << english.err;
    EXPECT_TRUE(english.out.empty()) << english.out;
    EXPECT_EQ(english.err,
              "lcg-period: a discrete logarithm modulo the prime 1152921504606849707 did not finish within 0.25 s; the "
              "largest prime of its group order is 576460752303424853. No distance is claimed.\n");
}

// The same in Hungarian, with the program's own catalogue and PARI's
// module: the prime 2^127 + 8799 has p - 1 = 2·q, q near 2^126.
TEST(StreamsCli, TimeoutInHungarian) {
    const Result r = RunProgram({"--distance", "1", "123456789", "--timeout", "0.05", "5", "0", "2^127+8799"}, "",
                                kHungarian);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.err,
              "lcg-period: a(z) 170141183460469231731687303715884114527 prím szerinti diszkrét logaritmus nem "
              "készült el 0.05 s alatt; a csoportrend legnagyobb prímtényezője 85070591730234615865843651857942057263. "
              "Távolságot nem állítunk.\n");
}
