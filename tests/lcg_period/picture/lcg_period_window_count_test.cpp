// The figures the documents and messages give about pictures and windows,
// measured: the bytes an SVG spends a point, and the number of pairs a
// refused window names, against brute force.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using programrun::kEnglish;
using programrun::Result;
using programrun::RunProgram;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The README's and the manual's "about N bytes a point" against the growth of a picture
// from 10^4 to 10^5 points of a full-period generator.
TEST(PictureSizeTest, TheReadmeGivesTheMeasuredBytesAPoint) {
    const fs::path folder = fs::temp_directory_path() / ("lcg-size-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::vector<double> sizes;
    for (const char* points : {"10000", "100000"}) {
        const std::string svg = (folder / (std::string(points) + ".svg")).string();
        const Result run = RunProgram({"--plot", svg, "--points", points, "6364136223846793005", "1442695040888963407",
                                       "2^64"},
                                      "", kEnglish);
        ASSERT_EQ(run.status, 0) << run.err;
        sizes.push_back(static_cast<double>(fs::file_size(svg)));
    }
    fs::remove_all(folder);
    const double perPoint = (sizes[1] - sizes[0]) / 90000.0;
    for (const char* document : {LCG_README, LCG_MAN_PAGE}) {
        std::smatch match;
        const std::string flat = std::regex_replace(ReadAll(document), std::regex("\\s+"), " ");
        ASSERT_TRUE(std::regex_search(flat, match, std::regex(R"(about ([0-9]+) bytes a point)"))) << document;
        const double said = std::stod(match[1]);
        EXPECT_NEAR(said, perPoint, perPoint * 0.1) << document << ": measured " << perPoint << " bytes a point";
    }
}

struct TooMany {
    const char* name;
    std::vector<std::string> arguments;  // after --window
    long long b, c, m, x, y, w;          // brute force when m > 0
    const char* exact;                   // the count when known without brute force
};

void PrintTo(const TooMany& c, std::ostream* os) { *os << c.name; }

long long BruteCount(const TooMany& c) {
    long long count = 0;
    for (long long x = c.x; x < c.x + c.w && x < c.m; ++x) {
        const long long y = (c.b * x + c.c) % c.m;  // below 2^63 for the table's values
        if (y >= c.y && y < c.y + c.w) ++count;
    }
    return count;
}

class TooManyPairsTest : public testing::TestWithParam<TooMany> {};

// Every refusal names how many pairs the window holds: the exact count,
// held against brute force, or an estimate.
TEST_P(TooManyPairsTest, TheMessageNamesTheCount) {
    const TooMany& c = GetParam();
    std::vector<std::string> arguments = {"--window"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const Result run = RunProgram(arguments, "", kEnglish);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    std::smatch match;
    if (std::regex_search(run.err, match, std::regex(R"(holds ([0-9]+) pairs, more than 1000000)"))) {
        if (c.m > 0) {
            EXPECT_EQ(match[1].str(), std::to_string(BruteCount(c)));
        }
        if (c.exact) {
            EXPECT_EQ(match[1].str(), c.exact);
        }
        return;
    }
    ASSERT_TRUE(std::regex_search(run.err, match, std::regex(R"(more than 1000000 pairs \(about ([0-9.e+]+)\))")))
        << run.err;
    EXPECT_EQ(c.m, 0) << "an estimate where the count is cheap";
    EXPECT_GT(std::stod(match[1]), 1e6);
}

const TooMany kTooMany[] = {
    {"diagonal_just_over", {"0", "0", "10^6+1", "1", "0", "2^20"}, 1, 0, 1 << 20, 0, 0, 1000001, nullptr},
    {"few_lines", {"0", "0", "2^20", "3", "0", "2^20"}, 3, 0, 1 << 20, 0, 0, 1 << 20, nullptr},
    {"randu_strip", {"5", "7", "2^21", "65539", "0", "2^21"}, 65539, 0, 1 << 21, 5, 7, 1 << 21, nullptr},
    {"even_spread", {"1000", "2000", "2^22", "1103515245", "12345", "2^23"}, 1103515245, 12345, 1 << 23, 1000, 2000,
     1 << 22, nullptr},
    {"diagonal_2_64", {"0", "0", "2^40", "1", "0", "2^64"}, 0, 0, 0, 0, 0, 0, "1099511627776"},
    {"large_2_128", {"0", "0", "2^100", "6364136223846793005", "1442695040888963407", "2^128"}, 0, 0, 0, 0, 0, 0,
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(Windows, TooManyPairsTest, testing::ValuesIn(kTooMany),
                         [](const testing::TestParamInfo<TooMany>& info) { return std::string(info.param.name); });

}  // namespace
