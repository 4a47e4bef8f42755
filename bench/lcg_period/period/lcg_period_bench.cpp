// lcg-period's speed goals, side by side with PARI/GP, printed as Markdown.
//   lcg_period_bench LCG_PERIOD GP HELLO [ORDER_CASES [SEMIPRIMES [SINGLE_RUNS [BASELINE]]]]
//
// 1. Order cases: random M < 2^64, C = 0, X0 = 1 and B coprime to M, so the
//    period is the multiplicative order of B. lcg-period answers them all
//    through one --batch run; gp computes znorder(Mod(B, M)) for the same
//    pairs in one script. The periods must agree. Then the same pairs
//    without X0, the verdict and the whole cycle structure, against gp's
//    time for the orders. Then the factoring of the same M in process:
//    lcg-period's own word-size code, PARI's and FLINT's.
// 2. M = p·q for random 64-bit primes p and q: lcg-period end to end, one
//    process a case, against PARI's factoring of the same M in process (the
//    Z_factor that gp's factor runs) and in gp; FLINT's fmpz_factor beside
//    them.
// 3. Single cases end to end, pair by pair against HELLO, a C++ iostream
//    "hello world" built with the same flags: M <= 2^64, then the cases
//    above 2^64 that load PARI, against BASELINE (an earlier lcg-period)
//    when one is given.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "lcg/factoring/lcg_factor_libraries.h"
#include "lcg/factoring/word_factoring.h"

// Handed to posix_spawn so that each child gets this process's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// The number of alternating rounds in the order cases; only medians over these rounds are
// reported.
constexpr int kRounds = 5;
// __extension__ keeps pedantic builds from warning about the non-standard 128-bit type, which is
// needed to hold the product of two 64-bit primes.
__extension__ typedef unsigned __int128 u128;

// One finished child: the wall milliseconds from just before the spawn to the end of the wait, its
// exit status, and all it wrote to stdout.
struct Finished {
    double ms = 0;
    int status = 0;
    std::string out;
};

// Runs a program with its output to a file and its input from one.
Finished Spawn(const std::vector<std::string>& argv, const std::string& input = "/dev/null") {
    // mkstemp replaces the six X's in place, so outPath then names the created file, which is read
    // back and unlinked below.
    char outPath[] = "/tmp/lcg-period-bench-XXXXXX";
    const int out = mkstemp(outPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    // The child's stdout goes to the temporary file and its stderr to /dev/null, so error text
    // never mixes with the output that Periods and Lines parse.
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // The clock starts before posix_spawn, so process creation and start-up count in the time.
    const auto start = Clock::now();
    // A failed start throws rather than returning a zero time that would pass for a fast run.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    // The parent's descriptor is closed and the file is reopened by path; the child has already
    // exited, so its output is complete.
    close(out);
    std::ifstream file(outPath);
    std::stringstream content;
    content << file.rdbuf();
    unlink(outPath);
    // WEXITSTATUS is taken without a WIFEXITED check, so the status is only meaningful for a
    // normal exit.
    return {std::chrono::duration<double, std::milli>(end - start).count(), WEXITSTATUS(status), content.str()};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // An odd count gives the middle element and an even count the mean of the two middles, e.g.
    // {4, 1, 3, 2} sorts to 1 2 3 4 and gives 2.5. An empty vector gives 0.
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string Decimal(u128 n) {
    if (n == 0) return "0";
    std::string digits;
    // Digits are prepended from least significant upward: 120 gives '0', then "20", then "120".
    for (; n != 0; n /= 10) digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
    return digits;
}

u128 Gcd(u128 a, u128 b) {
    while (b != 0) a = std::exchange(b, a % b);
    return a;
}

// Every "period":"..." of the JSON Lines, in order.
std::vector<std::string> Periods(const std::string& json) {
    std::vector<std::string> periods;
    const std::string key = "\"period\":\"";
    // The next search starts at at + 1 so the same key is not found again.
    for (std::size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1)) {
        const std::size_t start = at + key.size();
        // The value runs to the next double quote after the key; this assumes the period string
        // holds no escaped quotes.
        periods.push_back(json.substr(start, json.find('"', start) - start));
    }
    return periods;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void Row(const std::string& figure, const std::string& measured, const std::string& goal, bool reached) {
    // A goal missed prints in bold so it stands out in the rendered Markdown table.
    std::printf("| %s | %s | %s | %s |\n", figure.c_str(), measured.c_str(), goal.c_str(), reached ? "yes" : "**no**");
    std::fflush(stdout);
}

// Output longer than 511 characters is cut off by snprintf.
std::string Format(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Milliseconds for our own factoring of n, in process.
double OwnFactorMs(std::uint64_t n, std::size_t* primes) {
    const auto start = Clock::now();
    // Only the FactoriseWord call is timed; the prime count is written through primes after the
    // clock stops.
    const lcg::Factorisation factors = lcg::FactoriseWord(n);
    const auto end = Clock::now();
    *primes = factors.size();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void OrderCases(const std::string& lcgPeriod, const std::string& gp, int count) {
    std::mt19937_64 random(20250101);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;  // B, M
    while (static_cast<int>(pairs.size()) < count) {
        // Clamping to 2 keeps m - 1 at least 1, so the modulus below never divides by zero; m = 2
        // forces b = 1.
        const std::uint64_t m = std::max<std::uint64_t>(random(), 2);  // below 2^64
        const std::uint64_t b = 1 + random() % (m - 1);
        // Pairs with a common factor are redrawn, so every B is a unit mod M and the period is its
        // multiplicative order.
        if (Gcd(b, m) == 1) pairs.emplace_back(b, m);
    }
    const std::string cases = "/tmp/lcg-period-bench-orders.txt";
    const std::string structures = "/tmp/lcg-period-bench-structures.txt";
    const std::string script = "/tmp/lcg-period-bench-orders.gp";
    {
        std::ofstream batch(cases);
        // Each batch line is "B 0 M 1": multiplier, zero increment, modulus and start 1.
        for (auto [b, m] : pairs) batch << b << " 0 " << m << " 1\n";
        std::ofstream withoutStart(structures);
        for (auto [b, m] : pairs) withoutStart << b << " 0 " << m << "\n";
        std::ofstream gpScript(script);
        gpScript << "v = [";
        // Rows are separated by ";" so the gp value is an n×2 matrix, with v[i,1] = B and v[i,2] =
        // M. #v~ in the script is its row count.
        for (std::size_t i = 0; i < pairs.size(); ++i) gpScript << (i ? ";" : "") << pairs[i].first << "," << pairs[i].second;
        // gp prints the elapsed getabstime milliseconds first, then one order per line; the
        // parsing below relies on this layout.
        gpScript << "];\nt = getabstime(); r = vector(#v~, i, znorder(Mod(v[i,1], v[i,2]))); t = getabstime() - t;\n"
                    "print(t); for(i = 1, #r, print(r[i])); quit\n";
    }
    // Alternating runs, as the machine may be shared: the medians count.
    Finished ours, full, theirs;
    std::vector<double> ourRuns, fullRuns, gpRuns, gpWholeRuns;
    // Each round overwrites ours, theirs and full, so the agreement check below uses the last
    // round's outputs.
    for (int round = 0; round < kRounds; ++round) {
        ours = Spawn({lcgPeriod, "--json", "--batch", cases});
        theirs = Spawn({gp, "-q", "-f", "--default", "parisizemax=1000000000", script});
        full = Spawn({lcgPeriod, "--json", "--batch", structures});
        ourRuns.push_back(ours.ms);
        fullRuns.push_back(full.ms);
        // The first line of gp's output is its internal znorder time; an empty output records 0.
        gpRuns.push_back(Lines(theirs.out).empty() ? 0 : std::stod(Lines(theirs.out)[0]));
        gpWholeRuns.push_back(theirs.ms);
    }
    const std::vector<std::string> ourPeriods = Periods(ours.out);
    std::vector<std::string> gpLines = Lines(theirs.out);
    const double ourMs = Median(ourRuns), fullMs = Median(fullRuns), gpZnorderMs = Median(gpRuns);
    std::size_t agree = 0;
    // gpLines[0] is the timing line, so period i is compared with gpLines[i + 1]. For example,
    // "5\n6\n" against ours "6" gives one agreement.
    for (std::size_t i = 0; i < ourPeriods.size() && i + 1 < gpLines.size(); ++i) agree += ourPeriods[i] == gpLines[i + 1];
    // The size check is also needed because agree counts only over the shorter list; a run that
    // printed too few periods must still fail.
    const bool allAgree = agree == pairs.size() && ourPeriods.size() == pairs.size();
    // Each output line is counted as one answered case.
    const std::size_t structuresAnswered = Lines(full.out).size();

    // The factoring inside, by each, on the same M.
    double ownMs = 0, pariMs = 0, flintMs = 0, pariOrderMs = 0;
    std::size_t ownAgrees = 0;
    // The in-process timings are summed over all pairs, not taken as medians, and reported both in
    // total and per case.
    for (auto [b, m] : pairs) {
        std::size_t ownPrimes = 0;
        ownMs += OwnFactorMs(m, &ownPrimes);
        const lcgbench::Factored pari = lcgbench::PariFactor(Decimal(m));
        pariMs += pari.ms;
        // Agreement here means only an equal number of factorisation entries, not equal primes.
        ownAgrees += ownPrimes == pari.primes.size();
        flintMs += lcgbench::FlintFactor(Decimal(m)).ms;
        pariOrderMs += lcgbench::PariOrderMs(Decimal(b), Decimal(m));
    }
    Row(Format("1. %d order cases, M < 2^64: `lcg-period --json --batch` (one process, start-up included) / gp `znorder` "
               "(median of %d alternating runs)", count, kRounds),
        Format("%.0f ms / %.0f ms inside gp (%.0f ms for the whole gp run) = %.2f; periods agree: %zu of %d",
               ourMs, gpZnorderMs, Median(gpWholeRuns), ourMs / gpZnorderMs, agree, count),
        "<= 0.5, all agree", allAgree && ourMs <= 0.5 * gpZnorderMs);
    Row("1. The same pairs without X0 (verdict and cycle structure): `lcg-period --json --batch` / gp `znorder` "
        "on the orders",
        Format("%.0f ms / %.0f ms = %.2f; %zu of %d answered", fullMs, gpZnorderMs, fullMs / gpZnorderMs,
               structuresAnswered, count),
        "<= 0.5", structuresAnswered == pairs.size() && fullMs <= 0.5 * gpZnorderMs);
    Row("1. PARI's own `znorder` on the same pairs, in process through the shared library / inside gp",
        Format("%.0f ms / %.0f ms = %.2f", pariOrderMs, gpZnorderMs, pariOrderMs / gpZnorderMs), "(for scale)", true);
    Row("1. Factoring the same M, in process: lcg-period's own / PARI `Z_factor` / FLINT `fmpz_factor`",
        Format("%.1f / %.1f / %.1f ms in all (%.2f / %.1f / %.1f us a case); as many primes as PARI: %zu of %d", ownMs,
               pariMs, flintMs, ownMs * 1000 / count, pariMs * 1000 / count, flintMs * 1000 / count, ownAgrees, count),
        "(for scale)", ownAgrees == pairs.size());
}

void Semiprimes(const std::string& lcgPeriod, const std::string& gp, int count) {
    std::mt19937_64 random(4242);
    std::vector<std::string> moduli;
    std::vector<double> ourMs, pariMs, flintMs;
    std::size_t flintAgrees = 0;
    for (int i = 0; i < count; ++i) {
        // Each case uses two distinct seeds, 2i + 1 and 2i + 2, so p and q come from separate
        // draws and the run is reproducible.
        const std::string p = lcgbench::PariRandomPrime(64, 2 * static_cast<unsigned long>(i) + 1);
        const std::string q = lcgbench::PariRandomPrime(64, 2 * static_cast<unsigned long>(i) + 2);
        // The modulus is passed to lcg-period as an unevaluated product string, e.g. "p*q", so
        // lcg-period does its own multiplication.
        const std::string m = p + "*" + q;  // lcg-period takes the product as it is written
        moduli.push_back(m);
        // B and C are full 128-bit random values; lcg-period is handed them without reduction by
        // M.
        const u128 b = (u128{random()} << 64) | random();
        const u128 c = (u128{random()} << 64) | random();
        ourMs.push_back(Spawn({lcgPeriod, "--json", Decimal(b), Decimal(c), m, "1"}).ms);
        // The product in decimal for the libraries.
        u128 pv = 0, qv = 0;
        // Plain decimal parsing of the prime strings; two values below 2^64 multiply to below
        // 2^128, so pv * qv fits in u128.
        for (char ch : p) pv = pv * 10 + static_cast<unsigned>(ch - '0');
        for (char ch : q) qv = qv * 10 + static_cast<unsigned>(ch - '0');
        const std::string product = Decimal(pv * qv);
        const lcgbench::Factored pari = lcgbench::PariFactor(product);
        const lcgbench::Factored flint = lcgbench::FlintFactor(product);
        pariMs.push_back(pari.ms);
        flintMs.push_back(flint.ms);
        // FLINT agrees only when its list of primes equals PARI's exactly.
        flintAgrees += pari.primes == flint.primes;
    }
    const std::string script = "/tmp/lcg-period-bench-semiprimes.gp";
    {
        std::ofstream gpScript(script);
        gpScript << "v = [" ;
        for (std::size_t i = 0; i < moduli.size(); ++i) gpScript << (i ? "," : "") << moduli[i];
        // gp times each factor call on its own and prints one millisecond figure per modulus,
        // which the next lines read back.
        gpScript << "];\nfor(i = 1, #v, t = getabstime(); factor(v[i]); print(getabstime() - t)); quit\n";
    }
    std::vector<double> gpMs;
    for (const std::string& line : Lines(Spawn({gp, "-q", "-f", script}).out)) gpMs.push_back(std::stod(line));
    const double ours = Median(ourMs), pari = Median(pariMs);
    // Goal: lcg-period's median end-to-end time, process start included, is at most twice PARI's
    // median in-process factoring time.
    Row(Format("2. M = p*q, random 64-bit primes (%d): `lcg-period` end to end, one process a case / PARI `Z_factor` "
               "in process (median)", count),
        Format("%.1f ms / %.1f ms = %.2f (gp `factor`: %.0f ms, millisecond clock)", ours, pari, ours / pari,
               Median(gpMs)),
        "<= 2", ours <= 2 * pari);
    Row("2. The same M: FLINT `fmpz_factor` / PARI `Z_factor` (median)",
        Format("%.1f ms / %.1f ms = %.1f; same primes in %zu of %d", Median(flintMs), pari, Median(flintMs) / pari,
               flintAgrees, count),
        "(for the choice)", true);
}

// The instructions a whole run takes, counted by valgrind's callgrind,
// which the machine's load does not move; 0 without valgrind.
double Instructions(const std::vector<std::string>& argv) {
    char logPath[] = "/tmp/lcg-period-bench-callgrind-XXXXXX";
    // The descriptor is closed at once; valgrind reopens the file through --log-file, and
    // callgrind's profile is discarded to /dev/null.
    close(mkstemp(logPath));
    std::vector<std::string> counted{"/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                                     std::string("--log-file=") + logPath};
    counted.insert(counted.end(), argv.begin(), argv.end());
    double instructions = 0;
    // With no executable valgrind, or a failed run, the result stays 0 and the caller skips the
    // instruction row.
    if (access(counted[0].c_str(), X_OK) == 0 && Spawn(counted).status == 0) {
        std::ifstream log(logPath);
        for (std::string line; std::getline(log, line);) {
            const std::size_t at = line.find("Collected : ");
            // 12 is the length of "Collected : "; if several lines match, the last one wins.
            if (at != std::string::npos) instructions = std::stod(line.substr(at + 12));
        }
    }
    unlink(logPath);
    return instructions;
}

struct SingleCase {
    const char* what;
    std::vector<std::string> arguments;
};

// The median of the ratios of pairs of runs, one of each program, and the
// median time of each. Which runs first changes from pair to pair: the
// second of two runs finds the caches as the first left them.
struct Pairs {
    // ratio is the median of the per-pair program/yardstick ratios, not the quotient of the two
    // median times.
    double ratio, ms, yardstickMs;
};

Pairs PairByPair(const std::vector<std::string>& program, const std::vector<std::string>& yardstick, int runs) {
    std::vector<double> ratios, ms, yardstickMs;
    for (int i = 0; i < runs; ++i) {
        double a = 0, b = 0;
        // Even pairs run the yardstick first and odd pairs the program first; with 51 runs that is
        // 26 pairs of one order and 25 of the other.
        if (i % 2 == 0) {
            a = Spawn(yardstick).ms;
            b = Spawn(program).ms;
        } else {
            b = Spawn(program).ms;
            a = Spawn(yardstick).ms;
        }
        ratios.push_back(b / a);
        ms.push_back(b);
        yardstickMs.push_back(a);
    }
    return {Median(ratios), Median(ms), Median(yardstickMs)};
}

void SingleCases(const std::string& lcgPeriod, const std::string& hello, const std::string& baseline, int runs) {
    // These moduli are at most 2^64. Each case is compared with the hello-world binary, run with
    // no arguments, against a goal of 1.2.
    const SingleCase word[] = {
        {"MMIX with its cycle structure", {"--cycles", "6364136223846793005", "1442695040888963407", "2^64", "1"}},
        {"minimal standard, multiplicative", {"--cycles", "16807", "0", "2^31-1", "1"}},
        {"M = 2^64 - 59 (prime), B = 2^32 + 15", {"--cycles", "2^32+15", "0", "2^64-59", "1"}},
        {"M = 4294967291 * 4294967279, multiplicative", {"--cycles", "3", "0", "4294967291*4294967279", "1"}},
        {"M = 2^64 - 1 (7 primes), full structure", {"1+3*5*17*257*641*65537*6700417", "1", "2^64-1"}},
        {"M = 4294967291 * 3221225473 (two unrelated 32-bit primes)", {"--cycles", "3", "0", "4294967291*3221225473", "1"}},
    };
    for (const SingleCase& c : word) {
        std::vector<std::string> argv{lcgPeriod};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const Pairs p = PairByPair(argv, {hello}, runs);
        Row(Format("3. One case end to end: %s / C++ hello world (median of %d pairs)", c.what, runs),
            Format("%.2f (%.2f ms / %.2f ms)", p.ratio, p.ms, p.yardstickMs), "<= 1.2", p.ratio <= 1.2);
    }
    const SingleCase wide[] = {
        {"M = 2^127 - 1 (prime), B = 3", {"--cycles", "3", "0", "2^127-1", "1"}},
        {"M = 2^64 + 13 (prime), B = 5", {"--cycles", "5", "0", "2^64+13", "1"}},
        {"M = 10^38 + 17, B = 2^100 + 1", {"2^100+1", "7", "10^38+17", "1"}},
    };
    for (const SingleCase& c : wide) {
        std::vector<std::string> argv{lcgPeriod};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        // Without a baseline, the hello-world pairs are still run, but only lcg-period's median
        // time is reported.
        if (baseline.empty()) {
            const Pairs p = PairByPair(argv, {hello}, runs);
            Row(Format("3. One case above 2^64 end to end: %s (median of %d)", c.what, runs), Format("%.2f ms", p.ms),
                "(no baseline given)", true);
            continue;
        }
        // The baseline gets exactly the same arguments, so the ratio compares only the two
        // programs.
        std::vector<std::string> before{baseline};
        before.insert(before.end(), c.arguments.begin(), c.arguments.end());
        const Pairs p = PairByPair(argv, before, runs);
        Row(Format("3. One case above 2^64 end to end: %s / the earlier lcg-period (median of %d pairs)", c.what, runs),
            Format("%.2f (%.2f ms / %.2f ms)", p.ratio, p.ms, p.yardstickMs), "<= 1", p.ratio <= 1);
        // Instruction counts give a load-independent check beside the wall-time ratio; the row
        // appears only when both counts are non-zero.
        const double ours = Instructions(argv), theirs = Instructions(before);
        if (ours > 0 && theirs > 0)
            Row(Format("3. The same, instructions of the whole process (callgrind): %s / the earlier lcg-period", c.what),
                Format("%.2f (%.1f M / %.1f M)", ours / theirs, ours / 1e6, theirs / 1e6), "<= 1", ours <= theirs);
    }
    std::vector<double> trueMs;
    // /bin/true's median gives the bare cost of spawning a process on this machine.
    for (int i = 0; i < runs; ++i) trueMs.push_back(Spawn({"/bin/true"}).ms);
    Row("3. For scale: `/bin/true` (median)", Format("%.2f ms", Median(trueMs)), "-", true);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s LCG_PERIOD GP HELLO [ORDER_CASES [SEMIPRIMES [SINGLE_RUNS [BASELINE]]]]\n",
                     argv[0]);
        return 2;
    }
    const std::string lcgPeriod = argv[1], gp = argv[2], hello = argv[3];
    // Defaults: 10,000 order cases, 21 semiprimes and 51 single-case pairs. atoi turns a
    // non-numeric argument into 0.
    const int orderCases = argc > 4 ? std::atoi(argv[4]) : 10'000;
    const int semiprimes = argc > 5 ? std::atoi(argv[5]) : 21;
    const int singleRuns = argc > 6 ? std::atoi(argv[6]) : 51;
    const std::string baseline = argc > 7 ? argv[7] : "";
    // Called once, before any of the in-process PARI timings in the sections below.
    lcgbench::StartPari();
    // The header row is printed once; every section then adds its rows under it, flushed as each
    // row is written.
    std::printf("| Figure | Measured | Goal | Reached |\n|---|---|---|---|\n");
    OrderCases(lcgPeriod, gp, orderCases);
    Semiprimes(lcgPeriod, gp, semiprimes);
    SingleCases(lcgPeriod, hello, baseline, singleRuns);
    return 0;
}
