// lcg-period --search and --merge end to end: the exhaustive search against
// a brute-force ranking, the same answer from any number of threads, from
// merged shards and from a search killed and resumed, the figures against
// --lattice, and the usage errors.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "json_value.h"
#include "lcg/factoring/factorisation.h"
#include "lcg/lattice/lattice_modulus.h"
#include "lcg/lattice/spectral_test.h"
#include "lcg/period/potency.h"
#include "lcg/period/verdict.h"
#include "lcg/search/search_candidates.h"
#include "lcg/search/search_ranking.h"
#include "lcg_period/search/search_file.h"
#include "program_run.h"

namespace {

// The figures f_2 .. f_T of a generator, as its lattice section gives them
// (the spectral test on the lattice modulus), without the section's plane
// counts, which a ranking does not use.
std::vector<double> SpectralFigures(const lcg::Generator& g, unsigned dimensions) {
    // The multiplier is reduced mod m. Each Next call moves one dimension up from t = 2, so the
    // calls must run in order, and figures[t - 2] is f_t.
    lcg::SpectralTest test(g.b % g.m, lcg::LatticeModulus(g));
    std::vector<double> figures;
    for (unsigned t = 2; t <= dimensions; ++t) figures.push_back(test.Next(false).figure);
    return figures;
}

using lcg::Natural;
using lcg::u128;
using programrun::kEnglish;
using programrun::Result;
using programrun::RunProgram;

// a is taken by value, so the caller's vector is left as it was.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A folder of its own for each test, removed at the end.
class SearchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lcg-search-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }

    // The temporary ofstream is destroyed at the end of the statement, so the file is flushed and
    // closed before the path is returned and handed to the program.
    std::string Save(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }

    static std::string Read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string folder_;
};

// On a parse failure it records a non-fatal failure with the reason and the text, and returns an
// empty SearchFile. The caller's comparisons then fail without crashing.
lcgperiod::SearchFile ReadOutput(const std::string& text) {
    std::string why;
    auto file = lcgperiod::ReadSearchFile(text, &why);
    EXPECT_TRUE(file) << why << "\n" << text;
    return file ? *file : lcgperiod::SearchFile{};
}

// The CPU time of the children waited for so far, in clock ticks.
long ChildrenCpuTicks() {
    // User and system time are summed and turned into clock ticks with _SC_CLK_TCK, the unit
    // CpuTicks reads from /proc, so the two can be compared. For example, 1.5 s at 100 ticks a
    // second is 150. Taking the difference across one RunProgram gives that run's cost.
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    const double seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return static_cast<long>(seconds * static_cast<double>(sysconf(_SC_CLK_TCK)));
}

// ---- Exhaustive at 2^16: every candidate through the whole lattice section.

struct ExhaustiveCase {
    const char* kind;
    const char* score;
};

// For each kind, figures are computed once for every candidate and ranked under both scores with
// the library's own RanksBefore. Entries are compared with ==, multiplier, score and figures,
// against the program's --all output.
TEST(SearchExhaustiveTest, TheBestTenEqualABruteForceRanking) {
    for (const char* kind : {"lcg", "mcg"}) {
        // Every b = 5 mod 8 of 16 bits, its figures from the lattice section
        // with no early discard.
        const Natural m = Natural::PowerOfTwo(16);
        std::vector<std::pair<Natural, std::vector<double>>> all;
        // With 2^16, CandidateCount and CandidateMultiplier enumerate the multipliers by rank r.
        // The earlier heading test shows 4096 of them, so cutting to ten below never runs short.
        for (u128 r = 0; r < lcg::CandidateCount(16); ++r) {
            const Natural b = lcg::CandidateMultiplier(16, r);
            const lcg::Generator g{b, Natural(std::string(kind) == "lcg" ? 1 : 0), m};
            std::vector<double> figures;
            for (double f : SpectralFigures(g, 8)) figures.push_back(f);
            all.emplace_back(b, figures);
        }
        for (const char* score : {"min", "harmonic"}) {
            SCOPED_TRACE(std::string(kind) + " " + score);
            const lcg::SearchScore scoring =
                std::string(score) == "min" ? lcg::SearchScore::kMin : lcg::SearchScore::kHarmonic;
            std::vector<lcg::SearchEntry> expected;
            for (const auto& [b, figures] : all) expected.push_back({b, lcg::ScoreOf(scoring, figures), figures});
            std::sort(expected.begin(), expected.end(), lcg::RanksBefore);
            expected.resize(10);
            const Result run = RunProgram({"--search", kind, "--modulus", "2^16", "--multiplier-bits", "16", "--all",
                                           "--score", score, "--json"},
                                          "", kEnglish);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(ReadOutput(run.out).entries, expected);
        }
    }
}

// ---- Powers of two as before: the entries of earlier versions, to the
// byte (those of --json too), so that their searches, seeds, shards and
// checkpoints keep their answers; the heading in 80 columns.

TEST(SearchPowerOfTwoTest, OutputsAreThoseOfEarlierVersions) {
    // This compares the output byte for byte, so any change of layout, ranking order or rounding
    // breaks it. The mcg mod 2^20 heading names lattice modulus 2^18, a quarter of M, as the mod-8
    // test below finds 2 = 8/4.
    const Result all = RunProgram({"--search", "lcg", "--modulus", "2^16", "--top", "3", "--dimensions", "5"}, "",
                                  kEnglish);
    EXPECT_EQ(all.out,
              "Search: lcg mod 2^16 (lattice modulus 2^16), multipliers of 16 bits\n"
              "Spectral test: t = 2..5, score min, best 3\n"
              "Candidates: all 4096, in order\n"
              "\n"
              "Rank  Multiplier     Score       f_2       f_3       f_4       f_5\n"
              "   1       43533  0.781250  0.972598  0.781250  0.793579  0.819680\n"
              "   2       46277  0.781250  0.972598  0.781250  0.793579  0.819680\n"
              "   3       48741  0.775980  0.866072  0.876673  0.775980  0.819680\n");
    const std::vector<std::string> drawn = {"--search", "mcg", "--modulus", "2^20", "--candidates", "500", "--seed",
                                            "5", "--top", "3", "--dimensions", "4", "--shard", "2/3"};
    EXPECT_EQ(RunProgram(drawn, "", kEnglish).out,
              "Search: mcg mod 2^20 (lattice modulus 2^18), multipliers of 20 bits\n"
              "Spectral test: t = 2..4, score min, best 3\n"
              "Candidates: 500 drawn with seed 5, shard 2 of 3\n"
              "\n"
              "Rank  Multiplier     Score       f_2       f_3       f_4\n"
              "   1      861733  0.748808  0.757461  0.834521  0.748808\n"
              "   2      815453  0.733905  0.835066  0.851531  0.733905\n"
              "   3     1018301  0.732636  0.820668  0.732636  0.765227\n");
    const Result json = RunProgram(Concat(drawn, {"--json"}), "", kEnglish);
    // Only the entry lines are compared. The first JSON line, up to the first newline, is skipped.
    EXPECT_EQ(json.out.substr(json.out.find('\n') + 1),
              "{\"rank\":\"1\",\"b\":\"861733\",\"score\":0.74880810652263918,\"figures\":[0.75746096652353923,"
              "0.834521243385004,0.74880810652263918]}\n"
              "{\"rank\":\"2\",\"b\":\"815453\",\"score\":0.73390496215922973,\"figures\":[0.83506629516576703,"
              "0.85153058544446192,0.73390496215922973]}\n"
              "{\"rank\":\"3\",\"b\":\"1018301\",\"score\":0.73263598236787797,\"figures\":[0.8206684843465355,"
              "0.73263598236787797,0.76522728856863809]}\n");
}

// ---- Exhaustive at other moduli: every multiplier 2..M-1, judged by the
// period analysis (order and potency), scored by the whole lattice section.

struct ModulusStudy {
    const char* kind;
    const char* modulusText;
    std::uint64_t modulus;
};

// The text is what goes to --modulus; the number must be its value, since candidates are
// enumerated and the file's modulus is checked with it.
const ModulusStudy kStudies[] = {
    {"mcg", "8191", 8191},  {"mcg", "65521", 65521}, {"mcg", "3^9", 19683}, {"mcg", "10^4+7", 10007},
    {"lcg", "2^4*3^4*5^2", 32400}, {"lcg", "3^10", 59049},
};

// The candidates of a study by the period library: the units of order
// lambda(M); or the full-period multipliers of the greatest potency any
// full-period one has. Their figures for t = 2..T.
std::vector<std::pair<Natural, std::vector<double>>> StudyCandidates(const ModulusStudy& study, unsigned dimensions) {
    // This is two passes, because the greatest potency is known only after every full-period
    // multiplier has been judged. An mcg records potency 0, so all of its kept multipliers pass
    // the second filter.
    const bool mcg = std::string(study.kind) == "mcg";
    const Natural m(study.modulus);
    const lcg::ModulusFactors factors = lcg::FactoriseModulus(m);
    std::vector<std::pair<Natural, unsigned>> judged;  // b and its potency (0 for mcg)
    unsigned best = 0;
    for (std::uint64_t b = 2; b < study.modulus; ++b) {
        const lcg::Generator g{Natural(b), Natural(mcg ? 0 : 1), m};
        const lcg::Verdict verdict = lcg::Judge(g, factors);
        // An mcg keeps multipliers whose verdict reaches the Carmichael order, and an lcg keeps
        // full-period ones; every other multiplier is skipped.
        if (mcg ? !verdict.reachesCarmichael : !verdict.fullPeriod) continue;
        const unsigned potency = mcg ? 0 : *lcg::Potency(g, factors);
        best = std::max(best, potency);
        judged.emplace_back(Natural(b), potency);
    }
    std::vector<std::pair<Natural, std::vector<double>>> all;
    for (const auto& [b, potency] : judged) {
        if (potency != best) continue;
        std::vector<double> figures;
        for (double f : SpectralFigures({b, Natural(mcg ? 0 : 1), m}, dimensions)) figures.push_back(f);
        all.emplace_back(b, figures);
    }
    return all;
}

// For each study, score and floor, the brute-force top ten is rebuilt and compared with the
// program's JSON entries and parameters. No --top is passed, so the program must default to ten
// entries.
TEST(SearchExhaustiveTest, EveryModulusGivesTheBestTenOfABruteForceRankingWithAndWithoutAFloor) {
    constexpr unsigned kDimensions = 6;
    constexpr double kFloor = 0.6;
    for (const ModulusStudy& study : kStudies) {
        const auto all = StudyCandidates(study, kDimensions);
        ASSERT_FALSE(all.empty()) << study.modulusText;
        for (const char* score : {"min", "harmonic"}) {
            for (bool floor : {false, true}) {
                SCOPED_TRACE(std::string(study.kind) + " mod " + study.modulusText + " " + score +
                             (floor ? " with a floor" : ""));
                const lcg::SearchScore scoring =
                    std::string(score) == "min" ? lcg::SearchScore::kMin : lcg::SearchScore::kHarmonic;
                std::vector<lcg::SearchEntry> expected;
                for (const auto& [b, figures] : all) {
                    // With 6 dimensions, each candidate has five figures, so min_element never
                    // sees an empty range. A candidate is dropped when its worst figure is below
                    // 0.6.
                    if (floor && *std::min_element(figures.begin(), figures.end()) < kFloor) continue;
                    expected.push_back({b, lcg::ScoreOf(scoring, figures), figures});
                }
                if (floor) {
                    // The floor must actually remove candidates, or the floor half of the test
                    // would check nothing new.
                    EXPECT_LT(expected.size(), all.size());  // the floor drops some
                }
                std::sort(expected.begin(), expected.end(), lcg::RanksBefore);
                if (expected.size() > 10) expected.resize(10);
                std::vector<std::string> arguments = {"--search", study.kind,  "--modulus",    study.modulusText,
                                                      "--score",  score,       "--dimensions", "6",
                                                      "--json"};
                if (floor) arguments = Concat(arguments, {"--min-figure", "0.6"});
                const Result run = RunProgram(arguments, "", kEnglish);
                ASSERT_EQ(run.status, 0) << run.err;
                EXPECT_EQ(run.err, "");
                const lcgperiod::SearchFile file = ReadOutput(run.out);
                EXPECT_EQ(file.entries, expected);
                EXPECT_EQ(file.parameters.modulus, Natural(study.modulus));
                EXPECT_EQ(file.parameters.minFigure, floor ? kFloor : 0.0);
            }
        }
    }
}

// ---- The same answer however the work is split.

const std::vector<std::vector<std::string>> kSearches = {
    {"--search", "lcg", "--modulus", "2^64", "--candidates", "3000", "--seed", "7", "--top", "12"},
    {"--search", "mcg", "--modulus", "2^32", "--multiplier-bits", "30", "--candidates", "2000", "--score", "harmonic",
     "--dimensions", "12"},
    {"--search", "mcg", "--modulus", "2^18", "--all", "--top", "20", "--dimensions", "6"},
    {"--search", "lcg", "--modulus", "2^128", "--multiplier-bits", "64", "--candidates", "700", "--top", "5"},
    {"--search", "mcg", "--modulus", "2^31-1", "--candidates", "3000", "--seed", "3", "--top", "8"},
    {"--search", "mcg", "--modulus", "2^61-1", "--candidates", "2000", "--score", "harmonic", "--min-figure", "0.5"},
    {"--search", "lcg", "--modulus", "10^6", "--all", "--top", "6", "--dimensions", "5"},
};

// For each search, a one-thread JSON run is the reference. Two and four threads must match it byte
// for byte. So must four shards run with two threads and then merged, in JSON and in human form.
// The merged file must merge alone to the same answer again.
TEST(SearchSplitTest, ThreadsAndMergedShardsGiveTheSingleProcessAnswer) {
    for (const auto& search : kSearches) {
        const Result one = RunProgram(Concat(search, {"--threads", "1", "--json"}), "", kEnglish);
        ASSERT_EQ(one.status, 0) << one.err;
        EXPECT_EQ(one.err, "");  // no progress line in a pipe
        const Result human = RunProgram(Concat(search, {"--threads", "1"}), "", kEnglish);
        ASSERT_EQ(human.status, 0) << human.err;
        for (const char* threads : {"2", "4"}) {
            const Result many = RunProgram(Concat(search, {"--threads", threads, "--json"}), "", kEnglish);
            EXPECT_EQ(many.status, 0);
            EXPECT_EQ(many.out, one.out) << threads << " threads";
        }
        char folder[] = "/tmp/lcg-search-shards-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        std::vector<std::string> files;
        // The files are pushed as 4, 3, 2, 1, so the merge cannot depend on the order on its
        // command line.
        for (int i = 4; i >= 1; --i) {  // listed out of order
            const Result shard =
                RunProgram(Concat(search, {"--shard", std::to_string(i) + "/4", "--json", "--threads", "2"}), "",
                           kEnglish);
            ASSERT_EQ(shard.status, 0) << shard.err;
            files.push_back(std::string(folder) + "/shard-" + std::to_string(i));
            std::ofstream(files.back()) << shard.out;
        }
        const Result merged = RunProgram(Concat({"--merge", "--json"}, files), "", kEnglish);
        EXPECT_EQ(merged.status, 0) << merged.err;
        EXPECT_EQ(merged.out, one.out);
        const Result mergedHuman = RunProgram(Concat({"--merge"}, files), "", kEnglish);
        EXPECT_EQ(mergedHuman.out, human.out);
        // A merge of a merge is the same again.
        std::ofstream(std::string(folder) + "/merged") << merged.out;
        const Result again = RunProgram({"--merge", "--json", std::string(folder) + "/merged"}, "", kEnglish);
        EXPECT_EQ(again.out, one.out);
        std::filesystem::remove_all(folder);
    }
}

// Merging a top-12 ranking with --top 5 must equal a search run with --top 5 directly. Cutting a
// ranking down then matches searching for fewer.
TEST(SearchSplitTest, AMergeWithAFewerTopIsTheSearchWithThatTop) {
    const auto& search = kSearches[0];
    const Result five = RunProgram(Concat(search, {"--json"}), "", kEnglish);
    std::vector<std::string> shortSearch = search;
    // This relies on kSearches[0] ending with "--top", "12".
    shortSearch.back() = "5";  // --top 5
    const Result direct = RunProgram(Concat(shortSearch, {"--json"}), "", kEnglish);
    char path[] = "/tmp/lcg-search-top-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(path) << five.out;
    const Result merged = RunProgram({"--merge", "--top", "5", "--json", path}, "", kEnglish);
    EXPECT_EQ(merged.out, direct.out);
    unlink(path);
}

// ---- Killed and resumed.

// The CPU time of a process in clock ticks, from /proc.
long CpuTicks(pid_t pid) {
    // The command name in parentheses may hold spaces or ')', so fields are read after the last
    // ')'. What follows ") " is field 3. Fields 14 and 15 are user and system time in clock ticks.
    // An unreadable file gives 0, so the caller keeps polling.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

// Starts the program, lets it work until it has used `ticks` of CPU, sends
// `signal`, and returns its wait status.
int RunAndInterrupt(const std::vector<std::string>& arguments, long ticks, int signal) {
    // The child sends stdin, stdout and stderr to /dev/null, so it has no terminal and writes
    // nothing into the test's output. If execv fails, _exit(127) ends it normally rather than by a
    // signal, which the callers' WIFSIGNALED checks catch.
    std::vector<std::string> all = Concat({LCG_PERIOD_BINARY}, arguments);
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool sent = false;
    // The loop polls every 2 ms and sends the signal once, when the child's CPU time reaches
    // `ticks`. It then keeps waiting, so the status returned shows how the child ended. After 60 s
    // of wall time the child is killed with SIGKILL and the test fails.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (!sent && CpuTicks(child) >= ticks) {
            kill(child, signal);
            sent = true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the search did not end";
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(sent) << "the search ended before it was interrupted";
    return status;
}

// times is how many interrupted runs come before the last run, which resumes and finishes. kind
// and modulus default to an lcg mod 2^64.
struct Interruption {
    const char* name;
    int signal;
    int times;
    const char* threads;
    const char* kind = "lcg";
    const char* modulus = "2^64";
};
void PrintTo(const Interruption& c, std::ostream* os) { *os << c.name; }

class SearchResumeTest : public SearchFolder, public ::testing::WithParamInterface<Interruption> {};

// The uninterrupted answer is taken first. Then the same search with a checkpoint is interrupted
// `times` times, and each time the saved position must have moved on without finishing. The last
// run must print the uninterrupted answer, and so must a run started on the finished checkpoint.
TEST_P(SearchResumeTest, AResumedSearchGivesTheUninterruptedAnswer) {
    const Interruption& c = GetParam();
    const std::vector<std::string> search = {"--search",    c.kind,  "--modulus", c.modulus, "--candidates",
                                             "60000",       "--top", "10",        "--json",  "--threads",
                                             c.threads};
    // The whole search's CPU time sets when to interrupt: after a quarter
    // of it each time, start-up included, whatever the build's speed.
    const long before = ChildrenCpuTicks();
    const Result whole = RunProgram(search, "", kEnglish);
    const long wholeTicks = ChildrenCpuTicks() - before;
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::string checkpoint = Path("search.checkpoint");
    const std::vector<std::string> resumable = Concat(search, {"--checkpoint", checkpoint});
    // 60000 candidates in blocks of 256 is 234 full blocks and a part, so 234 + 1 = 235 blocks,
    // the same as (60000 + 255)/256.
    const lcg::u128 blocks = 60000 / 256 + 1;
    lcg::u128 lastDone = 0;
    for (int i = 0; i < c.times; ++i) {
        // A quarter of what is left: on a loaded machine the signal can
        // come well after its mark, and a second run must still have work
        // to be interrupted in.
        const double left = 1.0 - static_cast<double>(lastDone) / static_cast<double>(blocks);
        // Each run is a new process, so its CPU time counts from zero. The mark is a quarter of
        // the share still to do, at least 2 ticks. For example, with wholeTicks = 400 and 100 of
        // 235 blocks done, left ≈ 0.574 and the mark is ≈ 57 ticks.
        const int status = RunAndInterrupt(resumable, std::max(2L, std::lround(wholeTicks * left / 4)), c.signal);
        // The wait status must report that very signal as the cause of death, and the checkpoint
        // must then read as a search file holding a position.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        const lcgperiod::SearchFile saved = ReadOutput(Read(checkpoint));
        ASSERT_TRUE(saved.position);
        EXPECT_GT(saved.position->blocksDone, lastDone);  // progress each time, nothing redone
        EXPECT_LT(saved.position->blocksDone, blocks);
        lastDone = saved.position->blocksDone;
        // No file named after the checkpoint plus ".new" may remain once the run has died.
        EXPECT_FALSE(std::filesystem::exists(checkpoint + ".new"));
    }
    const Result resumed = RunProgram(resumable, "", kEnglish);
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(resumed.out, whole.out);
    // Once finished, the checkpoint answers at once, the same again.
    const Result finished = RunProgram(resumable, "", kEnglish);
    EXPECT_EQ(finished.out, whole.out);
}

// The cases cover both signals, one and two interruptions, one and two threads, and mcgs mod 2^61
// - 1 and 2^31 - 1 beside the default lcg mod 2^64.
INSTANTIATE_TEST_SUITE_P(Signals, SearchResumeTest,
                         ::testing::Values(Interruption{"term_once", SIGTERM, 1, "1"},
                                           Interruption{"int_once", SIGINT, 1, "2"},
                                           Interruption{"term_twice", SIGTERM, 2, "2"},
                                           Interruption{"prime_term_twice", SIGTERM, 2, "2", "mcg", "2^61-1"},
                                           Interruption{"prime_int_once", SIGINT, 1, "1", "mcg", "2^31-1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A search killed outright (SIGKILL, as a scheduler does once its grace
// time is over) resumes from the checkpoint it saved on its own while it
// ran, which a long search does within 10 seconds. The search is sized to
// take some 8 seconds of CPU in this build, from a short run timed first.
TEST_F(SearchFolder, AKilledSearchResumesFromItsPeriodicCheckpoint) {
    // The last argument is the thread count, which the two-thread reference run below replaces.
    const auto searchOf = [](long candidates) {
        return std::vector<std::string>{"--search", "mcg", "--modulus", "2^64", "--candidates",
                                        std::to_string(candidates), "--top", "10", "--json", "--threads", "1"};
    };
    const long before = ChildrenCpuTicks();
    ASSERT_EQ(RunProgram(searchOf(20000), "", kEnglish).status, 0);
    const long ticks = std::max(1L, ChildrenCpuTicks() - before);
    // This scales the timed run to about 8 seconds of CPU. For example, at 100 ticks a second, if
    // 20000 candidates took 50 ticks, 20000·8·100/50 = 320000. Using max with 1 keeps the division
    // off zero.
    long candidates = 20000 * 8 * sysconf(_SC_CLK_TCK) / ticks;
    const std::string checkpoint = Path("periodic");
    // Later candidates cost less (the bar rises), and a loaded machine
    // stretches the wall time: a search that ends before its first
    // checkpoint is tried again twice as long.
    bool killed = false;
    // Up to four attempts. A successful kill breaks out before the increment, so candidates stays
    // the size of the run that wrote the checkpoint, and searchOf(candidates) below matches it.
    for (int attempt = 0; attempt < 4 && !killed; ++attempt, candidates *= 2) {
        // The old checkpoint is removed, so an earlier attempt's saved progress cannot count for
        // this one.
        std::filesystem::remove(checkpoint);
        std::vector<std::string> all =
            Concat({LCG_PERIOD_BINARY}, Concat(searchOf(candidates), {"--checkpoint", checkpoint}));
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The checkpoint is there from the start; the first save of work
        // done is the one to wait for.
        const auto saved = [&] {
            std::string why;
            const auto file = lcgperiod::ReadSearchFile(Read(checkpoint), &why);
            return file && file->position && file->position->blocksDone > 0;
        };
        while (waitpid(child, &status, WNOHANG) == 0) {
            // The child is killed at its first save of progress, or at the deadline. killed is set
            // only if SIGKILL really ended it; a child that had already exited normally leads to
            // another attempt.
            if (saved() || std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (killed) break;
    }
    ASSERT_TRUE(killed) << "the search ended before its first checkpoint, four times";
    const std::vector<std::string> search = searchOf(candidates);
    const lcgperiod::SearchFile saved = ReadOutput(Read(checkpoint));
    ASSERT_TRUE(saved.position);
    EXPECT_GT(saved.position->blocksDone, u128{0});
    // The saved position must fall short of all (candidates + 255)/256 blocks, so the resumed run
    // still has work to do.
    EXPECT_LT(saved.position->blocksDone, static_cast<u128>((candidates + 255) / 256));
    const Result resumed = RunProgram(Concat(search, {"--checkpoint", checkpoint}), "", kEnglish);
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    std::vector<std::string> twoThreads = search;  // its last option is --threads 1
    twoThreads.back() = "2";
    // The reference run uses two threads and no checkpoint, so the match also shows the thread
    // count does not change the resumed answer.
    const Result whole = RunProgram(twoThreads, "", kEnglish);
    EXPECT_EQ(resumed.out, whole.out);
}

// ---- Figures against --lattice.

TEST(SearchFiguresTest, EveryFigureEqualsAFreshLatticeSection) {
    const struct {
        const char* kind;
        const char* increment;
        const char* modulus;
    } cases[] = {{"lcg", "1", "2^64"}, {"mcg", "0", "2^64"}, {"lcg", "1", "2^128"}};
    for (const auto& c : cases) {
        // For the top three of 500 candidates in ten dimensions, each entry's figures are compared
        // with a --lattice run of the same generator. The figures are read from
        // lattice.dimensions[i].figure on the first JSON line.
        const Result search = RunProgram({"--search", c.kind, "--modulus", c.modulus, "--multiplier-bits", "64",
                                          "--candidates", "500", "--top", "3", "--dimensions", "10", "--json"},
                                         "", kEnglish);
        ASSERT_EQ(search.status, 0) << search.err;
        const lcgperiod::SearchFile file = ReadOutput(search.out);
        ASSERT_EQ(file.entries.size(), 3u);
        for (const lcg::SearchEntry& entry : file.entries) {
            const Result lattice = RunProgram(
                {"--lattice", "--dimensions", "10", "--json", entry.b.ToDecimal(), c.increment, c.modulus}, "",
                kEnglish);
            ASSERT_EQ(lattice.status, 0) << lattice.err;
            const auto json = jsontest::Reader(lattice.out.substr(0, lattice.out.find('\n'))).Document();
            ASSERT_TRUE(json);
            const jsontest::Value* dimensions = json->Find("lattice")->Find("dimensions");
            ASSERT_EQ(dimensions->array.size(), entry.figures.size());
            for (std::size_t i = 0; i < entry.figures.size(); ++i) {
                // --lattice prints 12 significant digits.
                char twelve[40];
                // Rounding to 12 significant digits and reading the result back must give exactly
                // the double --lattice printed, so the comparison is exact.
                std::snprintf(twelve, sizeof twelve, "%.12g", entry.figures[i]);
                EXPECT_EQ(std::strtod(twelve, nullptr), dimensions->array[i].Find("figure")->number)
                    << entry.b.ToDecimal() << " t = " << i + 2;
            }
        }
    }
}

// An mcg mod 8 runs through two odd states: 3, 5 and 7 all have order 2.
// Its figures are those of the points of one run, by brute force: nu_t the
// shortest u with u·(p - p_0) an integer for every point p of the run (the
// families of hyperplanes that hold them all), normalised by as many points
// as the run has, not by the 8 residues a lattice of modulus 8 would hold.
// That count is the lattice modulus the search names: 2 = M/4.
TEST(SearchFiguresTest, AnMcgModEightIsScoredOnThePointsOfItsRun) {
    constexpr unsigned kDimensions = 6;
    constexpr unsigned kModulus = 8;
    // The JSON run gives the figures. The plain run below gives the heading that names the lattice
    // modulus.
    const Result search = RunProgram({"--search", "mcg", "--modulus", "8", "--dimensions", "6", "--json"}, "", kEnglish);
    ASSERT_EQ(search.status, 0) << search.err;
    const lcgperiod::SearchFile file = ReadOutput(search.out);
    ASSERT_EQ(file.entries.size(), 3u);
    const Result human = RunProgram({"--search", "mcg", "--modulus", "8"}, "", kEnglish);
    // gamma_t^t, Hermite's constants, for t = 2..6.
    const double hermitePower[] = {0, 0, 4.0 / 3.0, 2.0, 4.0, 8.0, 64.0 / 3.0};
    for (const lcg::SearchEntry& entry : file.entries) {
        // b is below 8 here, so it is used as an unsigned.
        const unsigned b = static_cast<unsigned>(entry.b.Low());
        // Runs from each odd start under b. For example, b = 3 and start 1 gives 1 → 3 → 1, the
        // run {1, 3}. b = 5 and start 3 gives 3 → 7 → 3, the run {3, 7}. Either has 2 points.
        for (unsigned start = 1; start < kModulus; start += 2) {
            std::vector<unsigned> run = {start};
            for (unsigned x = b * start % kModulus; x != start; x = b * x % kModulus) run.push_back(x);
            const std::size_t points = run.size();
            // The first "lattice_modulus" in the JSON must be the one whose value equals the run's
            // point count.
            ASSERT_EQ(search.out.find("\"lattice_modulus\":\"" + std::to_string(points) + "\""), search.out.find("\"lattice_modulus\""));
            ASSERT_NE(human.out.find("(lattice modulus " + std::to_string(points) + ")"), std::string::npos) << human.out;
            for (unsigned t = 2; t <= kDimensions; ++t) {
                // u over [-2, 2]^t: the shortest has |u|^2 <= 4 below, so no entry above 2.
                long best = 0;
                // u runs through [-2, 2]^t like an odometer: the first entry steps, and it carries
                // into the next when it passes 2. That is 5^t vectors, 15625 at t = 6.
                std::vector<int> u(t, -2);
                for (;;) {
                    long norm = 0;
                    for (int c : u) norm += c * c;
                    bool holds = norm != 0;
                    // The k-th t-tuple of the run wraps around, because the run repeats. A
                    // negative dot leaves a negative remainder in C++, but a multiple of 8 still
                    // gives 0, so the test is sound for either sign.
                    for (std::size_t k = 1; holds && k < points; ++k) {
                        long dot = 0;
                        for (unsigned i = 0; i < t; ++i)
                            dot += u[i] * (static_cast<long>(run[(k + i) % points]) - static_cast<long>(run[i % points]));
                        holds = dot % kModulus == 0;
                    }
                    if (holds && (best == 0 || norm < best)) best = norm;
                    unsigned i = 0;
                    while (i < t && u[i] == 2) u[i++] = -2;
                    if (i == t) break;
                    ++u[i];
                }
                ASSERT_GT(best, 0);
                ASSERT_LE(best, 4);
                // hermitePower[t] is γ_t^t, so raising it to 0.5/t gives √γ_t. For example, with
                // best = 2 and 2 points at t = 2, figure = √2 / ((4/3)^(1/4)·√2) ≈ 0.931.
                const double figure = std::sqrt(static_cast<double>(best)) /
                                      (std::pow(hermitePower[t], 0.5 / t) * std::pow(static_cast<double>(points), 1.0 / t));
                EXPECT_NEAR(entry.figures[t - 2], figure, 1e-12) << "b = " << b << ", start " << start << ", t = " << t;
            }
        }
    }
}

// ---- Usage errors.

struct BadSearch {
    // message only has to appear somewhere in stderr.
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

const BadSearch kBadSearches[] = {
    {"modulus_too_small", {"--search", "mcg", "--modulus", "4"}, "--modulus takes a number from 5 to 2^128, not \"4\""},
    {"modulus_too_large", {"--search", "lcg", "--modulus", "2^128+1"}, "not \"2^128+1\""},
    {"modulus_zero", {"--search", "lcg", "--modulus", "0"}, "not \"0\""},
    {"bits_above_modulus", {"--search", "mcg", "--modulus", "1000", "--multiplier-bits", "11"}, "not \"11\""},
    {"bits_one", {"--search", "mcg", "--modulus", "1000", "--multiplier-bits", "1"}, "not \"1\""},
    {"candidates_above_range", {"--search", "mcg", "--modulus", "1000", "--candidates", "999"}, "not \"999\""},
    {"floor_zero", {"--search", "mcg", "--modulus", "8191", "--min-figure", "0"}, "--min-figure takes"},
    {"floor_one", {"--search", "mcg", "--modulus", "8191", "--min-figure", "1"}, "not \"1\""},
    {"floor_negative", {"--search", "mcg", "--modulus", "8191", "--min-figure", "-0.5"}, "not \"-0.5\""},
    {"floor_words", {"--search", "mcg", "--modulus", "8191", "--min-figure", "0.5x"}, "not \"0.5x\""},
    {"floor_nan", {"--search", "mcg", "--modulus", "8191", "--min-figure", "nan"}, "not \"nan\""},
    {"floor_with_merge", {"--merge", "--min-figure", "0.5", "x"}, "\"--min-figure\" does not apply to --merge"},
    {"lcg_squarefree", {"--search", "lcg", "--modulus", "2*3*5*7"}, "no useful full-period lcg exists mod 210"},
    {"lcg_four_squarefree", {"--search", "lcg", "--modulus", "12"}, "no useful full-period lcg exists mod 12"},
    {"lcg_prime", {"--search", "lcg", "--modulus", "2^31-1"}, "no useful full-period lcg exists"},
    {"no_modulus", {"--search", "mcg"}, "--search needs --modulus"},
    {"bad_kind", {"--search", "pcg", "--modulus", "2^16"}, "--search takes lcg or mcg"},
    {"bits_below_4", {"--search", "lcg", "--modulus", "2^16", "--multiplier-bits", "3"}, "--multiplier-bits"},
    {"bits_above_e", {"--search", "lcg", "--modulus", "2^16", "--multiplier-bits", "17"}, "not \"17\""},
    {"candidates_zero", {"--search", "lcg", "--modulus", "2^16", "--candidates", "0"}, "--candidates takes"},
    {"candidates_too_many", {"--search", "lcg", "--modulus", "2^16", "--candidates", "4097"}, "not \"4097\""},
    {"all_and_candidates", {"--search", "lcg", "--modulus", "2^16", "--all", "--candidates", "5"}, "exclude"},
    {"seed_with_all", {"--search", "lcg", "--modulus", "2^16", "--seed", "5"}, "--seed goes with --candidates"},
    {"top_zero", {"--search", "lcg", "--modulus", "2^16", "--top", "0"}, "--top takes"},
    {"score_unknown", {"--search", "lcg", "--modulus", "2^16", "--score", "max"}, "--score takes"},
    {"dimensions_33", {"--search", "lcg", "--modulus", "2^16", "--dimensions", "33"}, "--dimensions takes"},
    {"threads_zero", {"--search", "lcg", "--modulus", "2^16", "--threads", "0"}, "--threads takes"},
    {"shard_no_slash", {"--search", "lcg", "--modulus", "2^16", "--shard", "3"}, "--shard takes I/N"},
    {"shard_words", {"--search", "lcg", "--modulus", "2^16", "--shard", "a/b"}, "--shard takes I/N"},
    {"shard_index_above", {"--search", "lcg", "--modulus", "2^16", "--shard", "5/4"}, "not \"5/4\""},
    {"shard_index_zero", {"--search", "lcg", "--modulus", "2^16", "--shard", "0/4"}, "not \"0/4\""},
    {"shard_sign", {"--search", "lcg", "--modulus", "2^16", "--shard", "+1/4"}, "not \"+1/4\""},
    {"shard_trailing", {"--search", "lcg", "--modulus", "2^16", "--shard", "1/4x"}, "not \"1/4x\""},
    {"search_with_argument", {"--search", "lcg", "--modulus", "2^16", "5"}, "--search takes no argument"},
    {"search_and_merge", {"--search", "lcg", "--modulus", "2^16", "--merge", "x"}, "exclude each other"},
    {"merge_without_files", {"--merge", "--json"}, "--merge needs the files"},
    {"merge_with_threads", {"--merge", "--threads", "2", "x"}, "option \"--threads\" does not apply to --merge"},
    {"merge_missing_file", {"--merge", "/nonexistent/shard"}, "cannot read"},
    {"unknown_option", {"--search", "lcg", "--modulus", "2^16", "--fast"}, "unknown option"},
    {"checkpoint_not_writable", {"--search", "lcg", "--modulus", "2^16", "--checkpoint", "/nonexistent/dir/c"},
     "cannot write the checkpoint"},
};

// Each bad command line must exit with status 2, name its message and print nothing on stdout.
TEST(SearchUsageTest, EachBadCommandLineIsAUsageError) {
    for (const BadSearch& bad : kBadSearches) {
        const Result run = RunProgram(bad.arguments, "", kEnglish);
        EXPECT_EQ(run.status, 2) << bad.name;
        EXPECT_NE(run.err.find(bad.message), std::string::npos) << bad.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << bad.name;
    }
}

// The checkpoint comes from a finished mcg mod 2^16 top-4 search. Each other command differs in
// one parameter: kind, top, shard, score or multiplier bits. Each must be refused with status 2
// and leave the file byte for byte as it was. A line of JSON that is no checkpoint gets its own
// message.
TEST_F(SearchFolder, ACheckpointOfAnotherSearchIsAUsageError) {
    const std::string checkpoint = Path("c");
    const std::vector<std::string> search = {"--search", "mcg", "--modulus", "2^16", "--top", "4",
                                             "--checkpoint", checkpoint};
    ASSERT_EQ(RunProgram(search, "", kEnglish).status, 0);
    const std::string saved = Read(checkpoint);
    const std::vector<std::vector<std::string>> others = {
        {"--search", "lcg", "--modulus", "2^16", "--top", "4"},
        {"--search", "mcg", "--modulus", "2^16", "--top", "5"},
        {"--search", "mcg", "--modulus", "2^16", "--top", "4", "--shard", "1/2"},
        {"--search", "mcg", "--modulus", "2^16", "--top", "4", "--score", "harmonic"},
        {"--search", "mcg", "--modulus", "2^16", "--top", "4", "--multiplier-bits", "15"},
    };
    for (const auto& other : others) {
        const Result run = RunProgram(Concat(other, {"--checkpoint", checkpoint}), "", kEnglish);
        EXPECT_EQ(run.status, 2) << other.back();
        EXPECT_NE(run.err.find("is from another search"), std::string::npos) << run.err;
        EXPECT_EQ(Read(checkpoint), saved);  // left as it was
    }
    Save("garbage", "{\"search\":\"lcg\"}\n");
    const Result garbage = RunProgram(
        {"--search", "mcg", "--modulus", "2^16", "--top", "4", "--checkpoint", Path("garbage")}, "", kEnglish);
    EXPECT_EQ(garbage.status, 2);
    EXPECT_NE(garbage.err.find("is no checkpoint of a search"), std::string::npos) << garbage.err;
}

TEST_F(SearchFolder, MergeFilesNotFromOneSearchAreAUsageError) {
    const std::vector<std::string> search = {"--search", "lcg", "--modulus", "2^20", "--top", "3", "--json"};
    std::vector<std::string> shards;
    for (int i = 1; i <= 3; ++i) {
        const Result run = RunProgram(Concat(search, {"--shard", std::to_string(i) + "/3"}), "", kEnglish);
        ASSERT_EQ(run.status, 0) << run.err;
        shards.push_back(Save("shard" + std::to_string(i), run.out));
    }
    const Result other = RunProgram({"--search", "lcg", "--modulus", "2^20", "--top", "3", "--json", "--shard", "3/3",
                                     "--score", "harmonic"},
                                    "", kEnglish);
    const std::string different = Save("other", other.out);
    // Only the checkpoint this run leaves is used; its output is dropped.
    RunProgram(Concat(search, {"--checkpoint", Path("checkpoint"), "--shard", "3/3"}), "", kEnglish);
    const struct {
        const char* name;
        std::vector<std::string> files;
        const char* message;
    } cases[] = {
        {"different_parameters", {shards[0], shards[1], different}, "come from different searches"},
        {"shard_missing", {shards[0], shards[2]}, "shard 2 of 3 is missing"},
        {"shard_twice", {shards[0], shards[1], shards[1], shards[2]}, "are both shard 2 of 3"},
        {"not_a_search", {shards[0], shards[1], Save("text", "hello\n")}, "is no output of a search"},
        {"a_checkpoint", {shards[0], shards[1], Path("checkpoint")}, "is a checkpoint"},
    };
    for (const auto& c : cases) {
        const Result run = RunProgram(Concat({"--merge", "--json"}, c.files), "", kEnglish);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
    }
    // Asking a merge for four entries from shards that kept three must exit with status 2. The
    // same shards in any order merge with status 0.
    const Result tooMany = RunProgram({"--merge", "--top", "4", shards[0], shards[1], shards[2]}, "", kEnglish);
    EXPECT_EQ(tooMany.status, 2);
    const Result fine = RunProgram({"--merge", shards[2], shards[0], shards[1]}, "", kEnglish);
    EXPECT_EQ(fine.status, 0) << fine.err;
}

}  // namespace
