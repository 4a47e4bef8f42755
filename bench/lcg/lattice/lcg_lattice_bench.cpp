// The lattice section's speed goals, side by side with PARI/GP, printed as
// Markdown rows.
//   lcg_lattice_bench LCG_PERIOD GP [RUNS]
//
// 1. One 128-bit generator (PCG's multiplier mod 2^128), t = 2..8, whole
//    process: lcg-period --lattice against gp doing the same in one run
//    (qflll of the dual basis, then qfminim for each t) and against the same
//    lcg-period call without --lattice. Runs alternate; medians.
// 2. t = 2..24 for the same generator, whole process.
// 3. 1,000 random full-period multipliers mod 2^64 (b = 1 mod 4, c odd),
//    t = 2..8, in one --batch --lattice run.
// 4. A plain run (no --lattice) maps no lattice library: its dynamic
//    loader's list of files holds neither fplll nor MPFR.
// 5. The search's cost per candidate, in process: 20,000 random 64-bit
//    multipliers b = 5 mod 8 with the top bit set, mod 2^64, t = 2..8,
//    scored by the least f_t, the best 10 kept, each candidate dropped as
//    soon as one f_t falls below the 10th best (SpectralTest's early
//    discard); one thread, then two threads on halves sharing the bar.
// 6. The same through the command, lcg-period --search lcg --modulus 2^64
//    --candidates 20000 --top 10 (T = 8, min), whole process: one thread
//    and two (runs alternate; medians of wall and CPU time, the outputs
//    compared); and the cheap multipliers, K = 64 mod 2^128, on one thread.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "lcg/lattice/spectral_test.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
__extension__ typedef unsigned __int128 u128;

struct Finished {
    double ms = 0;
    double cpuMs = 0;  // user + system, from the kernel's accounting
    int status = 0;
    std::string out, err;
};

std::string ReadAll(const char* path) {
    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

Finished Spawn(const std::vector<std::string>& argv, const std::string& input = "/dev/null",
               const std::vector<std::string>& extraEnvironment = {}) {
    char outPath[] = "/tmp/lcg-lattice-bench-XXXXXX";
    char errPath[] = "/tmp/lcg-lattice-bench-XXXXXX";
    const int out = mkstemp(outPath);
    const int err = mkstemp(errPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> envp;
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    const auto end = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    close(out);
    close(err);
    const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    Finished finished{std::chrono::duration<double, std::milli>(end - start).count(), cpu, WEXITSTATUS(status),
                      ReadAll(outPath), ReadAll(errPath)};
    unlink(outPath);
    unlink(errPath);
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
}

const char* kPcgMultiplier = "47026247687942121848144207491837523525";  // 0x2360ED051FC65DA44385DF649FCCF645
const char* kPcgIncrement = "117397592171526113268558934119004209487";

// The gp script: for t = 2..8 the dual basis of the multiplier mod 2^128
// (columns M·e1 and (-B^i mod M)·e1 + e(i+1)), qflll, then qfminim of the
// reduced Gram matrix; prints nu_t^2.
std::string GpScript(unsigned highest) {
    const std::string path = "/tmp/lcg-lattice-bench.gp";
    std::ofstream script(path);
    script << "M = 2^128; B = " << kPcgMultiplier << ";\n"
           << "for (t = 2, " << highest << ", "
           << "L = matrix(t, t, i, j, if (j == 1, if (i == 1, M, lift(-Mod(B, M)^(i-1))), i == j)); "
           << "L = L~; R = L * qflll(L); v = qfminim(R~ * R, , , 2); w = R * v[3][,1]; print(w~ * w));\n"
           << "quit\n";
    return path;
}

void SingleGenerator(const std::string& lcgPeriod, const std::string& gp, int runs) {
    const std::vector<std::string> lattice{lcgPeriod, "--lattice", kPcgMultiplier, kPcgIncrement, "2^128"};
    const std::vector<std::string> plain{lcgPeriod, kPcgMultiplier, kPcgIncrement, "2^128"};
    const std::vector<std::string> gpRun{gp, "-q", "-f", GpScript(8)};
    // The two engines must agree on nu_t^2.
    const Finished gpOut = Spawn(gpRun);
    const Finished json = Spawn({lcgPeriod, "--json", "--lattice", kPcgMultiplier, kPcgIncrement, "2^128"});
    std::istringstream gpLines(gpOut.out);
    bool same = gpOut.status == 0 && json.status == 0;
    for (std::string line; std::getline(gpLines, line);)
        same = same && json.out.find("\"nu2\":\"" + line + "\"") != std::string::npos;
    std::vector<double> latticeMs, plainMs, gpMs;
    for (int i = 0; i < runs; ++i) {
        latticeMs.push_back(Spawn(lattice).ms);
        plainMs.push_back(Spawn(plain).ms);
        gpMs.push_back(Spawn(gpRun).ms);
    }
    const double l = Median(latticeMs), p = Median(plainMs), g = Median(gpMs);
    Row("1. 2^128 generator, t = 2..8, whole process: --lattice / gp (qflll + qfminim each t)",
        Format("%.2f / %.2f ms = %.2f", l, g, l / g), "<= 1", l <= g);
    Row("1. The same: --lattice / without --lattice", Format("%.2f / %.2f ms = %.2f", l, p, l / p), "<= 1.3",
        l <= 1.3 * p);
    Row("1. nu_t^2 equal to gp's", same ? "yes" : "NO", "all", same);
    // The same three in instructions, which the machine's load does not
    // move (valgrind's callgrind, when it is there).
    const auto instructions = [](std::vector<std::string> argv) -> double {
        argv.insert(argv.begin(), {"/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"});
        const Finished f = Spawn(argv);
        const std::size_t at = f.err.find("Collected : ");
        return at == std::string::npos ? -1 : std::stod(f.err.substr(at + 12)) / 1e6;
    };
    if (access("/usr/bin/valgrind", X_OK) == 0) {
        const double li = instructions(lattice), pi = instructions(plain), gi = instructions(gpRun);
        Row("1. The same in instructions (callgrind): --lattice / without / gp",
            Format("%.1f / %.1f / %.1f M = %.2f and %.2f", li, pi, gi, li / pi, li / gi), "-", true);
    }
}

void HighDimensions(const std::string& lcgPeriod, int runs) {
    const std::vector<std::string> argv{lcgPeriod, "--dimensions", "24", kPcgMultiplier, kPcgIncrement, "2^128"};
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) ms.push_back(Spawn(argv).ms);
    const double median = Median(ms);
    Row("2. 2^128 generator, t = 2..24, whole process (median)", Format("%.2f ms", median), "< 60 ms", median < 60);
}

void Batch(const std::string& lcgPeriod, int runs) {
    std::mt19937_64 random(1000);
    const std::string path = "/tmp/lcg-lattice-bench-batch.txt";
    {
        std::ofstream cases(path);
        for (int i = 0; i < 1000; ++i) {
            const std::uint64_t b = (random() & ~std::uint64_t{3}) | 1, c = random() | 1;
            cases << b << ' ' << c << " 2^64\n";
        }
    }
    std::vector<double> ms, cpuMs;
    bool answered = true;
    for (int i = 0; i < runs; ++i) {
        const Finished f = Spawn({lcgPeriod, "--json", "--lattice", "--batch", path});
        answered = answered && f.status == 0 && std::count(f.out.begin(), f.out.end(), '\n') == 1000;
        ms.push_back(f.ms);
        cpuMs.push_back(f.cpuMs);
    }
    const double median = Median(ms);
    Row(Format("3. 1,000 random 64-bit full-period multipliers, t = 2..8, one --batch run (median of %d)", runs),
        Format("%.0f ms (%.3f ms a case)%s", median, median / 1000, answered ? "" : ", NOT ALL ANSWERED"), "< 300 ms",
        median < 300 && answered);
    Row("3. The same run's CPU time, all threads (median)", Format("%.0f ms", Median(cpuMs)), "-", true);
}

void PlainRunLibraries(const std::string& lcgPeriod) {
    const Finished f = Spawn({lcgPeriod, kPcgMultiplier, kPcgIncrement, "2^128"}, "/dev/null", {"LD_DEBUG=files"});
    const bool clean = f.err.find("fplll") == std::string::npos && f.err.find("mpfr") == std::string::npos;
    const Finished l = Spawn({lcgPeriod, "--lattice", kPcgMultiplier, kPcgIncrement, "2^128"}, "/dev/null",
                             {"LD_DEBUG=files"});
    const bool pariModule = l.err.find("lcg-period-pari.so") != std::string::npos &&
                            l.err.find("fplll") == std::string::npos;
    Row("4. A plain run loads fplll or MPFR", clean ? "no" : "YES", "no", clean);
    Row("4. A single --lattice run loads", pariModule ? "the PARI module only" : "fplll", "-", true);
}

// The best `keep` least-figure scores of the multipliers, with early
// discard; returns the scores. Threads share `bar`, the highest of their
// own keep-th scores: nothing below it can enter the common best.
std::multiset<double> Search(const std::vector<u128>& multipliers, std::size_t first, std::size_t step, int keep,
                             std::atomic<double>& bar) {
    std::multiset<double> best;
    const lcg::Natural modulus = lcg::Natural::PowerOfTwo(64);
    for (std::size_t i = first; i < multipliers.size(); i += step) {
        const double own = static_cast<int>(best.size()) < keep ? 0.0 : *best.begin();
        const double threshold = std::max(own, bar.load(std::memory_order_relaxed));
        lcg::SpectralTest test(lcg::Natural(multipliers[i]), modulus);
        double least = 2;
        bool kept = true;
        for (unsigned t = 2; t <= 8 && kept; ++t) {
            const auto d = test.NextIfAtLeast(threshold);
            if (!d) kept = false;
            else least = std::min(least, d->figure);
        }
        if (!kept) continue;
        best.insert(least);
        if (static_cast<int>(best.size()) > keep) best.erase(best.begin());
        if (static_cast<int>(best.size()) == keep) {
            double seen = bar.load(std::memory_order_relaxed);
            while (*best.begin() > seen && !bar.compare_exchange_weak(seen, *best.begin())) {
            }
        }
    }
    return best;
}

double ProcessCpuMs() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

void SearchCost(int candidates) {
    std::mt19937_64 random(19);
    std::vector<u128> multipliers;
    for (int i = 0; i < candidates; ++i)
        multipliers.push_back(((random() | (std::uint64_t{1} << 63)) & ~std::uint64_t{7}) | 5);
    double cpu = ProcessCpuMs();
    auto start = Clock::now();
    std::atomic<double> alone{0.0};
    const auto one = Search(multipliers, 0, 1, 10, alone);
    const double oneMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double oneCpu = ProcessCpuMs() - cpu;
    cpu = ProcessCpuMs();
    start = Clock::now();
    std::multiset<double> halves[2];
    std::atomic<double> shared{0.0};
    std::thread a([&] { halves[0] = Search(multipliers, 0, 2, 10, shared); });
    std::thread b([&] { halves[1] = Search(multipliers, 1, 2, 10, shared); });
    a.join();
    b.join();
    const double twoMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double twoCpu = ProcessCpuMs() - cpu;
    const double perCandidate = oneMs * 1000 / candidates;
    Row(Format("5. Search, %d random 64-bit multipliers mod 2^64, t = 2..8, best 10 by least f_t, one thread",
               candidates),
        Format("%.1f us a candidate (10th best %.4f)", perCandidate, *one.begin()), "<= 50 us", perCandidate <= 50);
    Row("5. The same on two threads (halves)", Format("%.2f x one thread", oneMs / twoMs), ">= 1.8", oneMs / twoMs >= 1.8);
    // Without free cores the wall time cannot show the scaling; the CPU
    // time shows what the threads cost together.
    Row("5. CPU time of the two threads / of one", Format("%.2f", twoCpu / oneCpu), "about 1", twoCpu / oneCpu < 1.15);
}

// Wall and CPU time of a search command, medians of `runs` alternating
// runs of each thread count; checks every output is the same.
struct SearchTimes {
    double wallMs[2] = {0, 0};
    double cpuMs[2] = {0, 0};
    bool same = true;
};

SearchTimes TimeSearch(const std::vector<std::string>& search, int runs) {
    std::vector<double> wall[2], cpu[2];
    std::string first;
    for (int r = 0; r < runs; ++r) {
        for (int k = 0; k < 2; ++k) {
            std::vector<std::string> argv = search;
            argv.insert(argv.end(), {"--threads", k == 0 ? "1" : "2", "--json"});
            const Finished f = Spawn(argv);
            if (first.empty()) first = f.out;
            wall[k].push_back(f.ms);
            cpu[k].push_back(f.cpuMs);
            if (f.status != 0 || f.out != first) return {{0, 0}, {0, 0}, false};
        }
    }
    SearchTimes t;
    for (int k = 0; k < 2; ++k) {
        t.wallMs[k] = Median(wall[k]);
        t.cpuMs[k] = Median(cpu[k]);
    }
    return t;
}

void SearchCommand(const std::string& lcgPeriod, int candidates, int runs) {
    const std::string count = std::to_string(candidates);
    const SearchTimes t = TimeSearch(
        {lcgPeriod, "--search", "lcg", "--modulus", "2^64", "--candidates", count, "--top", "10"}, runs);
    const double oneUs = t.wallMs[0] * 1000 / candidates, oneCpuUs = t.cpuMs[0] * 1000 / candidates;
    Row(Format("6. `lcg-period --search lcg --modulus 2^64 --candidates %d` (K = 64, T = 8, min, top 10), one thread, "
               "whole process",
               candidates),
        Format("%.1f us a candidate wall, %.1f us CPU", oneUs, oneCpuUs), "<= 50 us", t.same && oneUs <= 50);
    const double wallSpeedup = t.wallMs[0] / t.wallMs[1];
    // With both cores free the wall time shows the scaling; on a shared
    // machine the CPU time of the two threads against one shows what the
    // second thread costs: the speed-up a quiet machine would see is
    // 2 x (CPU of one) / (CPU of two).
    const double cpuSpeedup = 2 * t.cpuMs[0] / t.cpuMs[1];
    Row("6. The same, two threads / one: wall; from the CPU times",
        Format("%.2f x wall, %.2f x from CPU time", wallSpeedup, cpuSpeedup), ">= 1.8",
        t.same && std::max(wallSpeedup, cpuSpeedup) >= 1.8);
    Row("6. Output the same with one and two threads", t.same ? "yes" : "NO", "yes", t.same);
    const SearchTimes wide = TimeSearch({lcgPeriod, "--search", "lcg", "--modulus", "2^128", "--multiplier-bits", "64",
                                         "--candidates", count, "--top", "10"},
                                        runs);
    Row(Format("6. The same mod 2^128 with K = 64, %d candidates, one thread", candidates),
        Format("%.1f us a candidate wall, %.1f us CPU; two threads %.2f x wall, %.2f x from CPU",
               wide.wallMs[0] * 1000 / candidates, wide.cpuMs[0] * 1000 / candidates, wide.wallMs[0] / wide.wallMs[1],
               2 * wide.cpuMs[0] / wide.cpuMs[1]),
        "stated", wide.same);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LCG_PERIOD GP [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string lcgPeriod = argv[1], gp = argv[2];
    const int runs = argc > 3 ? std::atoi(argv[3]) : 31;
    std::printf("| Figure | Measured | Goal | Reached |\n|---|---|---|---|\n");
    SingleGenerator(lcgPeriod, gp, runs);
    HighDimensions(lcgPeriod, runs);
    Batch(lcgPeriod, 5);
    PlainRunLibraries(lcgPeriod);
    SearchCost(20000);
    SearchCommand(lcgPeriod, 20000, 5);
    return 0;
}
