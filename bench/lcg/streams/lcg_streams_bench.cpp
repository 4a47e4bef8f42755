// The streams' speed goals, printed as Markdown rows.
//   lcg_streams_bench LCG_PERIOD [RUNS]
//
// In process (medians of RUNS rounds, each the mean over many calls):
// 1. The jump for PCG's 2^128 generator and N = 2^256 - 1 (goal < 50 us).
// 2. The distance between random states of a full-period 2^64 generator
//    (goal < 10 us), of the minimal standard generator 16807 0 2^31-1
//    (< 100 us), of 37 0 2^61-1 (< 1 ms), and as measured for 3 0 2^127-1
//    3 0 2^128-159 (p - 1 has a prime of about 2^45.8: Pollard's rho) and a
//    random 128-bit prime (PARI's znlog, without a time limit in process).
// Whole process, against the plain run of the same generator (runs
// alternate; medians): one --jump, one --jump --lattice, one --distance and
// --seeds of 100,000 seeds for the 2^64 generator, the minimal standard
// generator and 1730649443 0 2^31-1, whose multiplier has order 49981: its
// seeds fall on some 43,000 cycles of one length, each seed on a cycle of
// its own or nearly (goal < 10 s each).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "lcg/factoring/factorisation.h"
#include "lcg/streams/distance.h"
#include "lcg/streams/jump.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using lcg::Natural;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

Natural Random(std::mt19937_64& random, const Natural& m) {
    const Natural wide = (Natural((lcg::u128{random()} << 64) | random()) << 128) + Natural((lcg::u128{random()} << 64) | random());
    return wide % m;
}

// Microseconds a distance, the mean over `calls` random pairs, median of rounds.
double DistanceMicroseconds(const lcg::Generator& g, int calls, int rounds) {
    const lcg::StreamGenerator streams = lcg::PrepareStreams(g, lcg::FactoriseModulus(g.m));
    std::mt19937_64 random(7);
    std::vector<double> means;
    for (int r = 0; r < rounds; ++r) {
        std::vector<std::pair<Natural, Natural>> pairs;
        for (int i = 0; i < calls; ++i) {
            const Natural x = Random(random, g.m);
            pairs.push_back({x, lcg::JumpFrom(g, Random(random, g.m), x)});
        }
        const auto start = Clock::now();
        std::size_t reached = 0;
        for (const auto& [x, y] : pairs) reached += lcg::StepsBetween(streams, x, y).steps ? 1 : 0;
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (reached != pairs.size()) std::fprintf(stderr, "a distance was not found\n");
        means.push_back(us / calls);
    }
    return Median(means);
}

double RunMs(const std::vector<std::string>& args, const std::string& input) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Medians of the command and of the plain run, alternating.
void Compare(const char* what, const std::vector<std::string>& command, const std::vector<std::string>& plain,
             const std::string& input, int runs) {
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(RunMs(command, input));
        b.push_back(RunMs(plain, ""));
    }
    const double ma = Median(a), mb = Median(b);
    std::printf("| %s | %.1f ms | %.1f ms | %.2f |\n", what, ma, mb, ma / mb);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: lcg_streams_bench LCG_PERIOD [RUNS]\n");
        return 2;
    }
    const std::string program = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 11;

    const lcg::Generator pcg128{Natural((lcg::u128{2549297995355413924ULL} << 64) | 4865540595714422341ULL),
                                Natural((lcg::u128{6364136223846793005ULL} << 64) | 1442695040888963407ULL),
                                Natural::PowerOfTwo(128)};
    const Natural top = (Natural::PowerOfTwo(255) - Natural(1)) * Natural(2) + Natural(1);
    std::vector<double> jumps;
    for (int r = 0; r < runs; ++r) {
        const auto start = Clock::now();
        Natural sink(0);
        for (int i = 0; i < 1000; ++i) sink += lcg::Jump(pcg128, top - Natural(static_cast<unsigned>(i))).a % Natural(2);
        jumps.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / 1000);
        if (sink == Natural(12345)) std::puts("");
    }
    std::printf("| In process | time |\n|---|---|\n");
    std::printf("| jump, 2^128 generator, N = 2^256-1 | %.2f us |\n", Median(jumps));
    const lcg::Generator pcg64{Natural(6364136223846793005ULL), Natural(1442695040888963407ULL), Natural::PowerOfTwo(64)};
    std::printf("| distance, 2^64 full period | %.2f us |\n", DistanceMicroseconds(pcg64, 2000, runs));
    std::printf("| distance, 16807 0 2^31-1 | %.2f us |\n",
                DistanceMicroseconds({Natural(16807), Natural(0), Natural(2147483647)}, 2000, runs));
    std::printf("| distance, 37 0 2^61-1 | %.2f us |\n",
                DistanceMicroseconds({Natural(37), Natural(0), Natural::PowerOfTwo(61) - Natural(1)}, 200, runs));
    std::printf("| distance, 3 0 2^127-1 | %.0f us |\n",
                DistanceMicroseconds({Natural(3), Natural(0), Natural::PowerOfTwo(127) - Natural(1)}, 5, 3));
    std::printf("| distance, 3 0 2^128-159 (Pollard's rho) | %.0f us |\n",
                DistanceMicroseconds({Natural(3), Natural(0), Natural::PowerOfTwo(128) - Natural(159)}, 3, 1));
    // A random 128-bit prime: its p - 1 usually has a prime far above 2^50,
    // so PARI's znlog takes the logarithm (in process: no time limit).
    {
        std::mt19937_64 random(11);
        Natural p;
        lcg::Factorisation pm;
        for (;;) {
            p = Natural(((lcg::u128{random()} << 64) | random()) | (lcg::u128{1} << 127) | 1);
            const lcg::Factorisation f = lcg::Factorise(p);
            if (f.size() == 1 && f[0].exponent == 1) break;
        }
        pm = lcg::Factorise(p - Natural(1));
        std::printf("| distance, 3 0 p, random 128-bit prime p = %s, largest prime of p - 1 = %s | %.0f us |\n",
                    p.ToDecimal().c_str(), Natural(pm.back().prime).ToDecimal().c_str(),
                    DistanceMicroseconds({Natural(3), Natural(0), p}, 1, 1));
    }

    // 100,000 seeds for the whole-process rows.
    const std::string seeds64 = "/tmp/lcg_streams_bench_seeds64", seedsSmall = "/tmp/lcg_streams_bench_seeds31";
    {
        std::mt19937_64 random(3);
        std::ofstream a(seeds64), b(seedsSmall);
        for (int i = 0; i < 100000; ++i) {
            a << random() << '\n';
            b << 1 + random() % 2147483646 << '\n';
        }
    }
    const std::string b64 = "6364136223846793005", c64 = "1442695040888963407";
    std::printf("\n| Whole process | command | plain run | ratio |\n|---|---|---|---|\n");
    Compare("--jump 2^256-1, 2^128", {program, "--jump", "2^256-1", pcg128.b.ToDecimal(), pcg128.c.ToDecimal(), "2^128", "1"},
            {program, pcg128.b.ToDecimal(), pcg128.c.ToDecimal(), "2^128", "1"}, "", runs);
    Compare("--jump 2^32 --lattice, 2^64", {program, "--jump", "2^32", "--lattice", b64, c64, "2^64"},
            {program, b64, c64, "2^64"}, "", runs);
    Compare("--distance, 16807 0 2^31-1", {program, "--distance", "1", "2", "16807", "0", "2^31-1"},
            {program, "16807", "0", "2^31-1"}, "", runs);
    Compare("--seeds 100000, 2^64", {program, "--seeds", "-", b64, c64, "2^64"}, {program, b64, c64, "2^64"}, seeds64,
            std::max(3, runs / 3));
    Compare("--seeds 100000, 16807 0 2^31-1", {program, "--seeds", "-", "16807", "0", "2^31-1"},
            {program, "16807", "0", "2^31-1"}, seedsSmall, std::max(3, runs / 3));
    Compare("--seeds 100000, 1730649443 0 2^31-1 (cycles of length 49981)",
            {program, "--seeds", "-", "1730649443", "0", "2^31-1"}, {program, "1730649443", "0", "2^31-1"}, seedsSmall,
            std::max(3, runs / 3));
    std::remove(seeds64.c_str());
    std::remove(seedsSmall.c_str());
    return 0;
}
