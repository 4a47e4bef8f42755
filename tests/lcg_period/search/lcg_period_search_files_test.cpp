// lcg-period --search and --merge and their files end to end: the
// checkpoint and --output written whole through the one atomic writer (no
// planted link followed, no link, FIFO or device replaced, no temporary
// file left by a failed write), the warning before a search longer than a
// day, the human table within 80 columns, and the lattice module named for
// what the search needs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lcg_period/search/search_file.h"
#include "program_run.h"
#include "scratch_files.h"

namespace {

namespace fs = std::filesystem;
using scratchfiles::Entries;
using programrun::kEnglish;
using programrun::Result;
using programrun::RunProgram;

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const std::vector<std::string> kSmallSearch = {"--search", "lcg", "--modulus", "2^16", "--top", "10", "--json"};

class SearchFilesTest : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/lcg-search-files-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        directory_ = name;
        std::ofstream(directory_ / "victim") << "not yours";
    }
    void TearDown() override { fs::remove_all(directory_); }

    std::string Path(const std::string& name) const { return (directory_ / name).string(); }

    fs::path directory_;
};

// Links planted at the names a checkpoint's writer could use for its
// temporary file (the fixed FILE.new among them): none is followed, and the
// search saves and finishes.
TEST_F(SearchFilesTest, ACheckpointFollowsNoPlantedLink) {
    const std::vector<std::string> planted = {"c.new", "c.tmp", ".c.new", "out.new", ".out.XXXXXX"};
    for (const std::string& name : planted) ASSERT_EQ(symlink(Path("victim").c_str(), Path(name).c_str()), 0);
    const Result plain = RunProgram(kSmallSearch, "", kEnglish);
    ASSERT_EQ(plain.status, 0) << plain.err;
    const Result run =
        RunProgram(Concat(kSmallSearch, {"--checkpoint", Path("c"), "--output", Path("out")}), "", kEnglish);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");  // the answer went to --output
    EXPECT_EQ(scratchfiles::ReadWhole(Path("out")), plain.out);
    std::string why;
    const auto checkpoint = lcgperiod::ReadSearchFile(scratchfiles::ReadWhole(Path("c")), &why);
    ASSERT_TRUE(checkpoint) << why;
    EXPECT_TRUE(checkpoint->position);
    EXPECT_EQ(scratchfiles::ReadWhole(Path("victim")), "not yours");
    for (const std::string& name : planted) EXPECT_TRUE(fs::is_symlink(Path(name))) << name;
    EXPECT_EQ(Entries(directory_).size(), planted.size() + 3);  // and c, out, victim: no temporary file
}

// A link or a FIFO at the checkpoint's or the output's own name is refused
// before the search starts (a FIFO would block its reading), and stays.
TEST_F(SearchFilesTest, ACheckpointOrOutputOntoALinkOrAFifoIsRefused) {
    ASSERT_EQ(symlink(Path("victim").c_str(), Path("link").c_str()), 0);
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    const std::vector<std::string> before = Entries(directory_);
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {Concat(kSmallSearch, {"--checkpoint", Path("link")}), "cannot write the checkpoint \"" + Path("link") +
                                                                   "\": it is a symbolic link"},
        {Concat(kSmallSearch, {"--checkpoint", Path("fifo")}), "cannot write the checkpoint \"" + Path("fifo") +
                                                                   "\": it is a FIFO"},
        {Concat(kSmallSearch, {"--output", Path("link")}), "cannot write the answer \"" + Path("link") +
                                                               "\": it is a symbolic link"},
        {{"--merge", "--output", Path("fifo"), Path("victim")}, "cannot write the answer \"" + Path("fifo") +
                                                                    "\": it is a FIFO"},
    };
    for (const Case& c : cases) {
        const Result run = RunProgram(c.arguments, "", kEnglish);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // Standard output is advised for the answer, never for a checkpoint,
    // which the search reads back.
    const Result checkpoint = RunProgram(Concat(kSmallSearch, {"--checkpoint", Path("fifo")}), "", kEnglish);
    EXPECT_EQ(checkpoint.err.find("standard output"), std::string::npos) << checkpoint.err;
    const Result output = RunProgram(Concat(kSmallSearch, {"--output", Path("fifo")}), "", kEnglish);
    EXPECT_NE(output.err.find("it is a FIFO, and lcg-period replaces only a regular file or writes a new one (write "
                              "to standard output, -, and redirect that)"),
              std::string::npos)
        << output.err;
    EXPECT_EQ(Entries(directory_), before);
    EXPECT_EQ(scratchfiles::ReadWhole(Path("victim")), "not yours");
}

// The program limited to so many bytes a file (SIGXFSZ ignored: write()
// fails with EFBIG, as with a full disk): the checkpoint cannot be written,
// the run says so once with status 2, and no temporary file, empty or
// partial, is left. Below the first checkpoint's size nothing is left at
// all and no work is done; above it the first one stays, whole, a later
// one fails, and the search's answer is still written whole (standard
// output goes through a pipe to a process without the limit).
void LimitFilesTo150() {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{150, 150};
    setrlimit(RLIMIT_FSIZE, &limit);
}
void LimitFilesTo300() {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{300, 300};
    setrlimit(RLIMIT_FSIZE, &limit);
}
// The program's standard output through a pipe into this process, which
// copies it to the file the test reads and ends as the program ended.
void LimitFilesTo300ButNotTheAnswer() {
    int fds[2];
    if (pipe(fds) != 0) _exit(126);
    const pid_t program = fork();
    if (program < 0) _exit(126);
    if (program > 0) {
        close(fds[1]);
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            for (ssize_t written = 0; written < n;) {
                const ssize_t k = write(1, buffer + written, static_cast<std::size_t>(n - written));
                if (k <= 0) _exit(126);
                written += k;
            }
        }
        int status = 0;
        while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    close(fds[0]);
    dup2(fds[1], 1);
    close(fds[1]);
    LimitFilesTo300();
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST_F(SearchFilesTest, ACheckpointThatDoesNotFitLeavesNoTemporaryFile) {
    const Result plain = RunProgram(kSmallSearch, "", kEnglish);
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string message = "cannot write the checkpoint \"" + Path("c") + "\": File too large";
    for (void (*limit)() : {LimitFilesTo150, LimitFilesTo300ButNotTheAnswer}) {
        fs::remove(Path("c"));
        const Result run =
            programrun::RunProgramWithSetup(Concat(kSmallSearch, {"--checkpoint", Path("c")}), kEnglish, limit);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(Occurrences(run.err, message), 1u) << run.err;
        if (limit == LimitFilesTo150) {
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(Entries(directory_), std::vector<std::string>{"victim"});
        } else {
            EXPECT_EQ(run.out, plain.out);
            EXPECT_EQ(Entries(directory_), (std::vector<std::string>{"c", "victim"}));
            std::string why;
            const auto first = lcgperiod::ReadSearchFile(scratchfiles::ReadWhole(Path("c")), &why);
            ASSERT_TRUE(first) << why;
            ASSERT_TRUE(first->position);
            EXPECT_EQ(first->position->blocksDone, 0u);
        }
    }
}

// --checkpoint and --output on one file, however it is spelt: refused
// before any work, with nothing written (the answer would replace the
// checkpoint, and the same command run again would fail on it).
TEST_F(SearchFilesTest, OneFileForTheCheckpointAndTheOutputIsRefused) {
    fs::create_directory(directory_ / "sub");
    ASSERT_EQ(symlink(directory_.c_str(), Path("folder").c_str()), 0);
    std::ofstream(Path("kept")) << "kept";
    ASSERT_EQ(link(Path("kept").c_str(), Path("kept-too").c_str()), 0);
    const std::vector<std::string> before = Entries(directory_);
    const std::pair<std::string, std::string> spellings[] = {
        {Path("c"), Path("c")},
        {Path("c"), Path("sub/../c")},
        {Path("c"), Path("folder/c")},
        {Path("kept"), Path("folder/kept")},
        {Path("kept"), Path("kept-too")},  // one file under two names
    };
    for (const auto& [checkpoint, output] : spellings) {
        const Result run = RunProgram(Concat(kSmallSearch, {"--checkpoint", checkpoint, "--output", output}), "", kEnglish);
        EXPECT_EQ(run.status, 2) << checkpoint << " " << output;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
                  "lcg-period: --checkpoint \"" + checkpoint + "\" and --output \"" + output +
                      "\" name the same file; the answer would replace the checkpoint")
            << run.err;
        EXPECT_EQ(Entries(directory_), before);
        EXPECT_EQ(scratchfiles::ReadWhole(Path("kept")), "kept");
    }
    // Two files are two files: the search runs, and runs again from its
    // checkpoint.
    for (int round = 0; round < 2; ++round) {
        const Result run =
            RunProgram(Concat(kSmallSearch, {"--checkpoint", Path("c"), "--output", Path("sub/c")}), "", kEnglish);
        EXPECT_EQ(run.status, 0) << run.err;
    }
}

struct LongSearch {
    const char* name;
    std::vector<std::string> arguments;
    std::string positions;   // 2^60 candidates of 64 bits; 2, ..., 2^61 - 2
    double candidateShare;   // of the positions: every one for 2^E; the
                             // primitive roots of 2^61 - 1, phi(p - 1)/(p - 2)
};

void PrintTo(const LongSearch& c, std::ostream* os) { *os << c.name; }

// phi(n)/n by trial division (n's primes are small here).
double PhiShare(unsigned long long n) {
    double share = 1;
    for (unsigned long long d = 2; d * d <= n; ++d) {
        if (n % d != 0) continue;
        share *= 1 - 1.0 / static_cast<double>(d);
        while (n % d == 0) n /= d;
    }
    if (n > 1) share *= 1 - 1.0 / static_cast<double>(n);
    return share;
}

class SearchLengthTest : public testing::TestWithParam<LongSearch> {};

// A search that cannot end within a day says so on standard error, in a
// pipe too, before it starts: the positions it visits, about how many of
// them hold a candidate (the sample's share of them, which must not count
// every position as one), the rate and the time.
TEST_P(SearchLengthTest, ASearchLongerThanADayIsAnnounced) {
    const std::string errPath = "/tmp/lcg-search-long-" + std::to_string(getpid());
    std::vector<std::string> all = {LCG_PERIOD_BINARY, "--search"};
    all.insert(all.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(null, 0);
        dup2(null, 1);
        dup2(err, 2);
        char locale[] = "LC_ALL=C.UTF-8";
        char* environment[] = {locale, nullptr};
        execve(argv[0], argv.data(), environment);
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string said;
    while (said.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        said = scratchfiles::ReadWhole(errPath);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    unlink(errPath.c_str());
    const std::string head = "lcg-period: this search visits " + GetParam().positions + " positions, about ";
    ASSERT_EQ(said.rfind(head, 0), 0u) << said;
    std::istringstream rest(said.substr(head.size()));
    double candidates = 0, rate = 0;
    std::string of, them, these, positions, a, second;
    rest >> candidates >> of >> them >> these >> rate >> positions >> a >> second;
    EXPECT_EQ(of + " " + them + " " + these, "of them candidates,") << said;
    EXPECT_EQ(positions + " " + a + " " + second, "positions a second:") << said;
    EXPECT_GT(rate, 0) << said;
    const double share = candidates / std::stod(GetParam().positions);
    EXPECT_NEAR(share, GetParam().candidateShare, GetParam().candidateShare / 4) << said;
    EXPECT_NE(said.find(" it needs about "), std::string::npos) << said;
    EXPECT_NE(said.find(" years\n"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Searches, SearchLengthTest,
    testing::Values(LongSearch{"EveryPositionACandidate", {"lcg", "--modulus", "2^64", "--threads", "1"},
                               "1152921504606846976", 1.0},
                    LongSearch{"PrimitiveRootsOfAPrime", {"mcg", "--modulus", "2^61-1", "--threads", "1"},
                               "2305843009213693949",
                               PhiShare((1ULL << 61) - 2) * static_cast<double>((1ULL << 61) - 2) /
                                   static_cast<double>((1ULL << 61) - 3)}),
    [](const testing::TestParamInfo<LongSearch>& info) { return std::string(info.param.name); });

TEST(SearchLengthShortTest, AShortSearchSaysNothing) {
    const Result run = RunProgram({"--search", "mcg", "--modulus", "2^20", "--threads", "1"}, "", kEnglish);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
}

// The human table fits 80 columns at T = 8 whatever the multiplier's size,
// and holds the very numbers of --json: each row's multiplier (its digits
// on as many lines as it takes) and its score and figures, in order.
TEST(SearchTableTest, TheTableFitsEightyColumnsAndHoldsTheJsonAnswer) {
    const std::vector<std::vector<std::string>> searches = {
        {"--search", "lcg", "--modulus", "2^16", "--top", "4"},
        {"--search", "lcg", "--modulus", "2^64", "--candidates", "300", "--top", "4"},
        {"--search", "mcg", "--modulus", "2^128", "--candidates", "100", "--top", "3"},
        {"--search", "lcg", "--modulus", "2^128", "--candidates", "60", "--top", "2", "--dimensions", "12"},
    };
    for (const auto& search : searches) {
        const Result human = RunProgram(search, "", kEnglish);
        const Result json = RunProgram(Concat(search, {"--json"}), "", kEnglish);
        ASSERT_EQ(human.status, 0) << human.err;
        ASSERT_EQ(json.status, 0) << json.err;
        std::string why;
        const auto file = lcgperiod::ReadSearchFile(json.out, &why);
        ASSERT_TRUE(file) << why;
        const std::vector<std::string> lines = Lines(human.out);
        for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
        // The table from its header on. A row starts with its rank in the
        // first columns; its other lines go on with the multiplier's digits
        // and the figures. Digits without a point are the multiplier's.
        const auto header = std::find_if(lines.begin(), lines.end(),
                                         [](const std::string& l) { return l.rfind("Rank", 0) == 0; });
        ASSERT_NE(header, lines.end()) << human.out;
        std::size_t figureNames = 0;
        std::vector<std::string> joined;  // rank, multiplier, score, figures of each row
        std::string multiplier;
        std::vector<std::string> dotted;
        std::size_t rows = 0;
        const auto finishRow = [&] {
            if (joined.empty() && multiplier.empty()) return;
            joined.push_back(multiplier);
            joined.insert(joined.end(), dotted.begin(), dotted.end());
            multiplier.clear();
            dotted.clear();
        };
        for (auto it = header; it != lines.end(); ++it) {
            std::istringstream words(*it);
            const bool startsRow = it->size() > 3 && (*it)[3] >= '0' && (*it)[3] <= '9';
            if (startsRow) {
                if (rows > 0) finishRow();
                ++rows;
            }
            bool first = true;
            for (std::string word; words >> word; first = false) {
                if (word.rfind("f_", 0) == 0) {
                    ++figureNames;
                } else if (rows == 0) {
                    continue;  // the header's titles
                } else if (startsRow && first) {
                    joined.push_back(word);  // the rank
                } else if (word.find('.') == std::string::npos) {
                    multiplier += word;
                } else {
                    dotted.push_back(word);
                }
            }
        }
        if (rows > 0) finishRow();
        EXPECT_EQ(figureNames, file->parameters.dimensions - 1) << human.out;
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < file->entries.size(); ++i) {
            const lcg::SearchEntry& e = file->entries[i];
            expected.push_back(std::to_string(i + 1));
            expected.push_back(e.b.ToDecimal());
            char text[32];
            std::snprintf(text, sizeof text, "%.6f", e.score);
            expected.push_back(text);
            for (double f : e.figures) {
                std::snprintf(text, sizeof text, "%.6f", f);
                expected.push_back(text);
            }
        }
        EXPECT_EQ(joined, expected) << human.out;
        EXPECT_EQ(rows, file->entries.size());
    }
}

// Without lcg-period-lattice.so the search names the module it scores with.
TEST(SearchModuleTest, AMissingModuleIsNamedForTheSearch) {
    char pattern[] = "/tmp/lcg-period-alone-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path copy = fs::path(pattern) / "lcg-period";
    fs::copy_file(LCG_PERIOD_BINARY, copy);
    fs::permissions(copy, fs::perms::owner_all);
    const Result run = programrun::RunProgramAt(copy.string(), {"--search", "lcg", "--modulus", "2^16"}, "", kEnglish);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("lcg-period: --search scores the multipliers with lcg-period-lattice.so, which is not in"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("lattice section"), std::string::npos) << run.err;
    fs::remove_all(pattern);
}

}  // namespace
