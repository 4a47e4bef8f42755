// The search's speed goals at moduli that are not powers of two, printed as
// Markdown rows.
//   lcg_search_bench LCG_PERIOD
//
// 1. mod 2^31 - 1, mcg, t = 2..6, best 10 by the least f_t, in process on
//    one thread: the positions of shard 1024 of 2048 of the exhaustive
//    search in order (about 2^20 multipliers, a quarter of them primitive
//    roots), each tested as a candidate (CandidateSpace) and scored with
//    early discard against the 10th best so far. Microseconds a candidate,
//    the primitive-root test included.
// 2. The candidate test alone over the same positions, side by side in the
//    same run: its share of the search's time.
// 3. The same shard through the command on two threads, whole process;
//    scaled by 2048, the time of the exhaustive search of every primitive
//    root mod 2^31 - 1 on this machine's two cores.
// 4. mod 2^61 - 1 and 2^64 - 59, mcg, T = 8, best 10 by the least f_t,
//    20,000 positions drawn through the seeded bijection: microseconds a
//    candidate, and the candidate test's share.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "lcg/search/candidate_score.h"
#include "lcg/search/candidate_space.h"
#include "lcg/search/search_ranking.h"

namespace {

using Clock = std::chrono::steady_clock;
using lcg::Natural;
using lcg::u128;

std::string Format(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

void Row(const std::string& what, const std::string& figure, const std::string& goal, bool met) {
    std::printf("| %s | %s | %s | %s |\n", what.c_str(), figure.c_str(), goal.c_str(), met ? "yes" : "NO");
    std::fflush(stdout);
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// This thread's CPU time: on a machine shared with other work the wall time
// of one thread says little.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Positions {
    std::vector<u128> list;
};

// The positions in order from `first`, or drawn.
Positions InOrder(u128 first, u128 count) {
    Positions p;
    for (u128 r = first; r < first + count; ++r) p.list.push_back(r);
    return p;
}

Positions Drawn(const lcg::CandidateSpace& space, u128 count, std::uint64_t seed) {
    const lcg::RangeShuffle shuffle(space.Positions(), seed);
    Positions p;
    for (u128 j = 0; j < count; ++j) p.list.push_back(shuffle(j));
    return p;
}

struct Cost {
    double searchSeconds = 0;
    double testSeconds = 0;
    std::size_t candidates = 0;
    double tenth = 0;
};

// The search over the positions on one thread, then the candidate test
// alone over the same positions.
Cost Measure(const lcg::CandidateSpace& space, const Positions& positions, unsigned dimensions) {
    Cost cost;
    lcg::Ranking ranking(10);
    double start = ThreadSeconds();
    for (u128 r : positions.list) {
        const auto b = space.At(r);
        if (!b) continue;
        ++cost.candidates;
        const auto figures = lcg::ScoreCandidate(*b, space.LatticeModulus(), dimensions, lcg::SearchScore::kMin,
                                                 ranking.Threshold());
        if (figures) ranking.Offer({*b, lcg::ScoreOf(lcg::SearchScore::kMin, *figures), *figures});
    }
    cost.searchSeconds = ThreadSeconds() - start;
    cost.tenth = ranking.Entries().back().score;
    start = ThreadSeconds();
    std::size_t again = 0;
    for (u128 r : positions.list) again += space.At(r) ? 1 : 0;
    cost.testSeconds = ThreadSeconds() - start;
    if (again != cost.candidates) std::fprintf(stderr, "the candidate test differs between its runs\n");
    return cost;
}

// Wall and CPU seconds of a command, its output thrown away.
struct Run {
    double wall = 0;
    double cpu = 0;
};

double ChildrenCpuSeconds() {
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Run RunSeconds(const std::vector<std::string>& arguments) {
    const auto start = Clock::now();
    const double cpu = ChildrenCpuSeconds();
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        std::vector<std::string> copy = arguments;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const Run run{Seconds(start), ChildrenCpuSeconds() - cpu};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "the command failed\n");
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lcg_search_bench LCG_PERIOD\n");
        return 2;
    }
    const std::string lcgPeriod = argv[1];
    std::printf("| Figure | Measured | Goal | Met |\n|---|---|---|---|\n");

    // 1 and 2: mod 2^31 - 1, shard 1024 of 2048 in order.
    const lcg::CandidateSpace p31(true, Natural((u128{1} << 31) - 1), 0);
    const u128 total = p31.Positions();
    const u128 from = total * 1023 / 2048, to = total * 1024 / 2048;
    const Cost c31 = Measure(p31, InOrder(from, to - from), 6);
    const double us31 = c31.searchSeconds * 1e6 / static_cast<double>(c31.candidates);
    Row(Format("1. mod 2^31 - 1, mcg, T = 6, min, top 10, shard 1024/2048 in order (%zu primitive roots of %llu "
               "multipliers), one thread",
               c31.candidates, static_cast<unsigned long long>(to - from)),
        Format("%.2f us a candidate, primitive-root test included (10th best %.4f)", us31, c31.tenth), "<= 10 us",
        us31 <= 10);
    const double share31 = c31.testSeconds / c31.searchSeconds;
    Row("2. The primitive-root test alone over the same multipliers, share of the search",
        Format("%.2f %% (%.3f us a multiplier)", share31 * 100,
               c31.testSeconds * 1e6 / static_cast<double>(to - from)),
        "< 2 %", share31 < 0.02);

    // 3: the same shard through the command, two threads, scaled.
    // The CPU time over two cores is the wall time of a machine that gives
    // the search both; the wall time is stated beside it.
    const Run shard = RunSeconds({lcgPeriod, "--search", "mcg", "--modulus", "2^31-1", "--dimensions", "6", "--shard",
                                  "1024/2048", "--threads", "2", "--json"});
    const double hours = shard.cpu / 2 * 2048 / 3600;
    Row("3. `lcg-period --search mcg --modulus 2^31-1 --dimensions 6 --shard 1024/2048 --threads 2`, whole process",
        Format("%.2f s CPU (%.2f s wall); x 2048 / 2 cores: all 534,600,000 primitive roots in %.1f hours", shard.cpu,
               shard.wall, hours),
        "stated", true);

    // 4: wide primes, drawn positions.
    const struct {
        const char* name;
        Natural modulus;
    } wide[] = {{"2^61 - 1", Natural((u128{1} << 61) - 1)}, {"2^64 - 59", Natural::PowerOfTwo(64) - Natural(59)}};
    for (const auto& w : wide) {
        const lcg::CandidateSpace space(true, w.modulus, 0);
        const Cost c = Measure(space, Drawn(space, 20000, 1), 8);
        const double us = c.searchSeconds * 1e6 / static_cast<double>(c.candidates);
        const double share = c.testSeconds / c.searchSeconds;
        Row(Format("4. mod %s, mcg, T = 8, min, top 10, 20,000 drawn positions (%zu primitive roots), one thread",
                   w.name, c.candidates),
            Format("%.2f us a candidate (10th best %.4f)", us, c.tenth), "stated", true);
        Row(Format("4. mod %s: the primitive-root test alone, share of the search", w.name),
            Format("%.2f %%", share * 100), "< 2 %", share < 0.02);
    }
    return 0;
}
