// lcg-period and its PARI module, end to end: PARI is loaded only for a
// case that needs it, the module is found under an installed tree, and a
// missing or damaged module stops such a case with status 2 and a message,
// while every other case is still answered.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using programrun::kEnglish;
using programrun::Result;

constexpr const char* kModuleFile = "lcg-period-pari.so";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The dynamic loader's list of the libraries it loads, on standard error.
TEST(PariModuleTest, PariIsLoadedOnlyForACaseThatNeedsIt) {
    const std::vector<std::string> tracing{"LC_ALL=C.UTF-8", "LD_DEBUG=libs"};
    for (const char* m : {"2^31-1", "2^64-59", "2^128", "2^125-2^64"}) {
        const Result run = programrun::RunProgram({"3", "0", m, "1"}, "", tracing);
        EXPECT_EQ(run.status, 0) << m;
        EXPECT_FALSE(Contains(run.err, "libpari")) << m;
        EXPECT_FALSE(Contains(run.err, kModuleFile)) << m;
    }
    const Result wide = programrun::RunProgram({"3", "0", "2^127-1", "1"}, "", tracing);
    EXPECT_EQ(wide.status, 0);
    EXPECT_TRUE(Contains(wide.err, kModuleFile));
    EXPECT_TRUE(Contains(wide.err, "libpari"));
}

// A copy of the program in <scratch>/bin, away from the build tree.
class CopiedProgramTest : public testing::Test {
protected:
    void SetUp() override {
        if (fs::exists(fs::path(LCG_PERIOD_MODULE_INSTALL_DIR) / kModuleFile))
            GTEST_SKIP() << "a module is installed in " << LCG_PERIOD_MODULE_INSTALL_DIR;
        char pattern[] = "/tmp/lcg-period-module-test-XXXXXX";
        root_ = mkdtemp(pattern);
        fs::create_directories(root_ / "bin");
        program_ = (root_ / "bin" / "lcg-period").string();
        fs::copy_file(LCG_PERIOD_BINARY, program_);
    }
    void TearDown() override {
        if (!root_.empty()) fs::remove_all(root_);
    }

    Result Run(const std::vector<std::string>& arguments, const std::string& input = "") {
        return programrun::RunProgramAt(program_, arguments, input, kEnglish);
    }

    fs::path InstalledModuleDirectory() const { return (root_ / "bin" / LCG_PERIOD_MODULE_DIR_FROM_PROGRAM).lexically_normal(); }

    fs::path root_;
    std::string program_;
};

TEST_F(CopiedProgramTest, FindsTheModuleUnderItsInstalledTree) {
    fs::create_directories(InstalledModuleDirectory());
    fs::copy_file(LCG_PERIOD_MODULE, InstalledModuleDirectory() / kModuleFile);
    const Result run = Run({"--json", "2", "0", "2^127-1", "5"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "\"period\":\"127\"")) << run.out;
}

TEST_F(CopiedProgramTest, WithoutTheModuleEveryCaseThatDoesNotNeedItIsAnswered) {
    // The odd part of M and every p - 1 below 2^64.
    for (const char* m : {"2^64-59", "2^128", "2^125-2^64", "3*2^100"}) {
        const Result run = Run({"--cycles", "5", "1", m, "1"});
        EXPECT_EQ(run.status, 0) << m << ": " << run.err;
        EXPECT_TRUE(run.err.empty()) << m;
    }
}

TEST_F(CopiedProgramTest, WithoutTheModuleACaseAbove2To64StopsWithStatus2) {
    const Result run = Run({"3", "0", "2^127-1", "1"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_TRUE(Contains(run.err, std::string("PARI module ") + kModuleFile + ", which was not found")) << run.err;
    EXPECT_TRUE(Contains(run.err, InstalledModuleDirectory().string())) << run.err;
}

TEST_F(CopiedProgramTest, ABatchStopsAtTheFirstCaseThatNeedsTheModule) {
    const Result run = Run({"--json", "--batch"}, "5 3 16 7\n3 0 2^89-1 1\n5 3 16 7\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    EXPECT_TRUE(Contains(run.err, "standard input, line 2: ")) << run.err;
    EXPECT_TRUE(Contains(run.err, kModuleFile)) << run.err;
}

TEST_F(CopiedProgramTest, ADamagedModuleIsReportedAsSuch) {
    std::ofstream(root_ / "bin" / kModuleFile) << "not a shared object\n";
    const Result run = Run({"3", "0", "2^127-1", "1"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Contains(run.err, "cannot be loaded")) << run.err;
}

// The search needs the fplll module, and so does the merge, which scores
// every entry of its files again before it trusts their figures: without
// the module both stop with status 2 and name it, and neither writes a
// word of an answer.
TEST_F(CopiedProgramTest, WithoutTheLatticeModuleASearchAndAMergeStopWithStatus2) {
    const Result search = Run({"--search", "lcg", "--modulus", "2^16"});
    EXPECT_EQ(search.status, 2);
    EXPECT_TRUE(search.out.empty()) << search.out;
    EXPECT_TRUE(Contains(search.err, "lcg-period-lattice.so")) << search.err;
    const Result shard = programrun::RunProgram({"--search", "lcg", "--modulus", "2^16", "--top", "3", "--json"}, "",
                                                kEnglish);
    ASSERT_EQ(shard.status, 0) << shard.err;
    const std::string file = (root_ / "shard.json").string();
    std::ofstream(file) << shard.out;
    const Result merged = Run({"--merge", "--json", file});
    EXPECT_EQ(merged.status, 2);
    EXPECT_TRUE(merged.out.empty()) << merged.out;
    EXPECT_TRUE(Contains(merged.err, "lcg-period-lattice.so")) << merged.err;
    // With the module, the same file merges into itself.
    const Result whole = programrun::RunProgram({"--merge", "--json", file}, "", kEnglish);
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.out, shard.out);
}

}  // namespace
