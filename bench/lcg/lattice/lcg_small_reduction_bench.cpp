// The own exact reduction (small_reduction.h) against fplll's, printed as
// Markdown rows.
//   lcg_small_reduction_bench [MULTIPLIERS] [LCG_PERIOD BASELINE [RUNS]]
//
// 1. In process, for each of 2^32, 2^64, 2^128, 2^61 - 1 and 2^127 - 1:
//    MULTIPLIERS random multipliers (1,000 unless given; 100,000 for the
//    full proof run), the spectral test t = 2..8 over the own reduction and
//    over fplll's. Every nu_t^2 and vector must be equal; the own reduction
//    must decline none. The time a multiplier for each.
// 2. Whole process, one 128-bit generator (PCG's multiplier), t = 2..8:
//    lcg-period --lattice against BASELINE --lattice (an lcg-period built
//    without the own reduction, with its modules beside it) and against
//    the same call without --lattice. Runs alternate; medians.
// 3. 1,000 random full-period multipliers mod 2^64, t = 2..8, in one
//    --batch --lattice run: lcg-period against BASELINE, per case.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "lcg/lattice/small_reduction.h"
#include "lcg/lattice/spectral_test.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using lcg::Natural;
using lcg::u128;

struct Finished {
    double ms = 0;
    int status = 0;
    std::string out;
};

std::string ReadAll(const char* path) {
    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

Finished Spawn(const std::vector<std::string>& argv) {
    char outPath[] = "/tmp/lcg-small-reduction-bench-XXXXXX";
    const int out = mkstemp(outPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    close(out);
    Finished finished{std::chrono::duration<double, std::milli>(end - start).count(), WEXITSTATUS(status),
                      ReadAll(outPath)};
    unlink(outPath);
    return finished;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string Format(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

void Row(const std::string& figure, const std::string& measured, const std::string& goal, bool reached) {
    std::printf("| %s | %s | %s | %s |\n", figure.c_str(), measured.c_str(), goal.c_str(), reached ? "yes" : "no");
    std::fflush(stdout);
}

struct Modulus {
    const char* name;
    Natural m;
};

void InProcess(long multipliers) {
    const Modulus moduli[] = {
        {"2^32", Natural::PowerOfTwo(32)},
        {"2^64", Natural::PowerOfTwo(64)},
        {"2^128", Natural::PowerOfTwo(128)},
        {"2^61 - 1", Natural::PowerOfTwo(61) - Natural(1)},
        {"2^127 - 1", Natural::PowerOfTwo(127) - Natural(1)},
    };
    for (const Modulus& modulus : moduli) {
        std::mt19937_64 random(2026);
        std::vector<Natural> bs;
        for (long i = 0; i < multipliers; ++i) bs.push_back(Natural((u128{random()} << 64) | random()) % modulus.m);
        std::vector<std::vector<lcg::DimensionResult>> own(bs.size()), fplll(bs.size());
        long declined = 0;
        const auto run = [&](const lcg::ReductionEngine& engine, auto& results) {
            const auto start = Clock::now();
            for (std::size_t i = 0; i < bs.size(); ++i) {
                try {
                    lcg::SpectralTest test(bs[i], modulus.m, engine);
                    for (unsigned t = 2; t <= 8; ++t) results[i].push_back(test.Next());
                } catch (const lcg::ReductionDeclined&) {
                    ++declined;
                }
            }
            return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / bs.size();
        };
        const double ownUs = run(lcg::SmallReductionEngine(), own);
        const double fplllUs = run(lcg::FplllEngine(), fplll);
        long different = 0;
        for (std::size_t i = 0; i < bs.size(); ++i) {
            bool same = own[i].size() == fplll[i].size();
            for (std::size_t k = 0; same && k < own[i].size(); ++k)
                same = own[i][k].nu2 == fplll[i][k].nu2 && own[i][k].vector == fplll[i][k].vector &&
                       own[i][k].figure == fplll[i][k].figure;
            different += same ? 0 : 1;
        }
        Row(Format("1. M = %s, %ld random multipliers, t = 2..8: differ / declined", modulus.name, multipliers),
            Format("%ld / %ld", different, declined), "0 / 0", different == 0 && declined == 0);
        Row(Format("1. M = %s, in process, a multiplier: own / fplll", modulus.name),
            Format("%.1f / %.1f us = %.2f", ownUs, fplllUs, ownUs / fplllUs), "-", true);
    }
}

const char* kPcgMultiplier = "47026247687942121848144207491837523525";
const char* kPcgIncrement = "117397592171526113268558934119004209487";

void WholeProcess(const std::string& lcgPeriod, const std::string& baseline, int runs) {
    const std::vector<std::string> lattice{lcgPeriod, "--lattice", kPcgMultiplier, kPcgIncrement, "2^128"};
    const std::vector<std::string> before{baseline, "--lattice", kPcgMultiplier, kPcgIncrement, "2^128"};
    const std::vector<std::string> plain{lcgPeriod, kPcgMultiplier, kPcgIncrement, "2^128"};
    const bool same = Spawn(lattice).out == Spawn(before).out;
    std::vector<double> latticeMs, beforeMs, plainMs;
    for (int i = 0; i < runs; ++i) {
        latticeMs.push_back(Spawn(lattice).ms);
        beforeMs.push_back(Spawn(before).ms);
        plainMs.push_back(Spawn(plain).ms);
    }
    const double l = Median(latticeMs), b = Median(beforeMs), p = Median(plainMs);
    Row("2. 2^128 generator, t = 2..8, whole process: --lattice, own reduction / through the modules",
        Format("%.2f / %.2f ms = %.2f", l, b, l / b), "< 1", l < b);
    Row("2. The same: --lattice / without --lattice", Format("%.2f / %.2f ms = %.2f", l, p, l / p), "<= 2",
        l <= 2 * p);
    Row("2. The same output as through the modules", same ? "yes" : "NO", "yes", same);

    std::mt19937_64 random(1000);
    const std::string path = "/tmp/lcg-small-reduction-bench-batch.txt";
    {
        std::ofstream cases(path);
        for (int i = 0; i < 1000; ++i) {
            const std::uint64_t b = (random() & ~std::uint64_t{3}) | 1, c = random() | 1;
            cases << b << ' ' << c << " 2^64\n";
        }
    }
    const std::vector<std::string> batch{lcgPeriod, "--json", "--lattice", "--batch", path};
    const std::vector<std::string> batchBefore{baseline, "--json", "--lattice", "--batch", path};
    const bool batchSame = Spawn(batch).out == Spawn(batchBefore).out;
    std::vector<double> ownMs, moduleMs;
    for (int i = 0; i < std::max(3, runs / 3); ++i) {
        ownMs.push_back(Spawn(batch).ms);
        moduleMs.push_back(Spawn(batchBefore).ms);
    }
    const double o = Median(ownMs) / 1000, m = Median(moduleMs) / 1000;
    Row("3. --lattice --batch, 1,000 64-bit multipliers, a case: own reduction / through the modules",
        Format("%.3f / %.3f ms = %.2f", o, m, o / m), "<= 1", o <= m);
    Row("3. The same output as through the modules", batchSame ? "yes" : "NO", "yes", batchSame);
    unlink(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const long multipliers = argc > 1 ? std::stol(argv[1]) : 1000;
    std::printf("| Figure | Measured | Goal | Reached |\n|---|---|---|---|\n");
    InProcess(multipliers);
    if (argc > 3) WholeProcess(argv[2], argv[3], argc > 4 ? std::stoi(argv[4]) : 15);
    return 0;
}
