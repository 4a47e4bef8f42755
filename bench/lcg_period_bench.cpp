// lcg-period's speed goals, side by side with PARI/GP, printed as Markdown.
//   lcg_period_bench LCG_PERIOD GP [ORDER_CASES [SEMIPRIMES [SINGLE_RUNS]]]
//
// 1. Order cases: random M < 2^64, C = 0, X0 = 1 and B coprime to M, so the
//    period is the multiplicative order of B. lcg-period answers them all
//    through one --batch run; gp computes znorder(Mod(B, M)) for the same
//    pairs in one script. The periods must agree.
// 2. M = p·q for random 64-bit primes p and q: lcg-period end to end, one
//    process a case, against PARI's factoring of the same M in process (the
//    Z_factor that gp's factor runs) and in gp; FLINT's fmpz_factor beside
//    them, for the choice of library.
// 3. Single cases with M <= 2^64, end to end.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "lcg_factor_libraries.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 5;
__extension__ typedef unsigned __int128 u128;

struct Finished {
    double ms = 0;
    int status = 0;
    std::string out;
};

// Runs a program with its output to a file and its input from one.
Finished Spawn(const std::vector<std::string>& argv, const std::string& input = "/dev/null") {
    char outPath[] = "/tmp/lcg-period-bench-XXXXXX";
    const int out = mkstemp(outPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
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
    std::ifstream file(outPath);
    std::stringstream content;
    content << file.rdbuf();
    unlink(outPath);
    return {std::chrono::duration<double, std::milli>(end - start).count(), WEXITSTATUS(status), content.str()};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string Decimal(u128 n) {
    if (n == 0) return "0";
    std::string digits;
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
    for (std::size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1)) {
        const std::size_t start = at + key.size();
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
    std::printf("| %s | %s | %s | %s |\n", figure.c_str(), measured.c_str(), goal.c_str(), reached ? "yes" : "**no**");
    std::fflush(stdout);
}

std::string Format(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

void OrderCases(const std::string& lcgPeriod, const std::string& gp, int count) {
    std::mt19937_64 random(20250101);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;  // B, M
    while (static_cast<int>(pairs.size()) < count) {
        const std::uint64_t m = std::max<std::uint64_t>(random(), 2);  // below 2^64
        const std::uint64_t b = 1 + random() % (m - 1);
        if (Gcd(b, m) == 1) pairs.emplace_back(b, m);
    }
    const std::string cases = "/tmp/lcg-period-bench-orders.txt";
    const std::string script = "/tmp/lcg-period-bench-orders.gp";
    {
        std::ofstream batch(cases);
        for (auto [b, m] : pairs) batch << b << " 0 " << m << " 1\n";
        std::ofstream gpScript(script);
        gpScript << "v = [";
        for (std::size_t i = 0; i < pairs.size(); ++i) gpScript << (i ? ";" : "") << pairs[i].first << "," << pairs[i].second;
        gpScript << "];\nt = getabstime(); r = vector(#v~, i, znorder(Mod(v[i,1], v[i,2]))); t = getabstime() - t;\n"
                    "print(t); for(i = 1, #r, print(r[i])); quit\n";
    }
    // Alternating runs, as the machine may be shared: the medians count.
    Finished ours, theirs;
    std::vector<double> ourRuns, gpRuns, gpWholeRuns;
    for (int round = 0; round < kRounds; ++round) {
        ours = Spawn({lcgPeriod, "--json", "--batch", cases});
        theirs = Spawn({gp, "-q", "-f", "--default", "parisizemax=1000000000", script});
        ourRuns.push_back(ours.ms);
        gpRuns.push_back(Lines(theirs.out).empty() ? 0 : std::stod(Lines(theirs.out)[0]));
        gpWholeRuns.push_back(theirs.ms);
    }
    const std::vector<std::string> ourPeriods = Periods(ours.out);
    std::vector<std::string> gpLines = Lines(theirs.out);
    const double ourMs = Median(ourRuns), gpZnorderMs = Median(gpRuns);
    std::size_t agree = 0;
    for (std::size_t i = 0; i < ourPeriods.size() && i + 1 < gpLines.size(); ++i) agree += ourPeriods[i] == gpLines[i + 1];
    const bool allAgree = agree == pairs.size() && ourPeriods.size() == pairs.size();

    // The factoring inside, by each library, on the same M.
    double pariMs = 0, flintMs = 0, pariOrderMs = 0;
    for (auto [b, m] : pairs) {
        pariMs += lcgbench::PariFactor(Decimal(m)).ms;
        flintMs += lcgbench::FlintFactor(Decimal(m)).ms;
        pariOrderMs += lcgbench::PariOrderMs(Decimal(b), Decimal(m));
    }
    Row(Format("1. %d order cases, M < 2^64: `lcg-period --json --batch` (one process, start-up included) / gp `znorder` "
               "(median of %d alternating runs)", count, kRounds),
        Format("%.0f ms / %.0f ms inside gp (%.0f ms for the whole gp run) = %.2f; periods agree: %zu of %d",
               ourMs, gpZnorderMs, Median(gpWholeRuns), ourMs / gpZnorderMs, agree, count),
        "<= 1, all agree", allAgree && ourMs <= gpZnorderMs);
    Row("1. PARI's own `znorder` on the same pairs, in process through the shared library / inside gp",
        Format("%.0f ms / %.0f ms = %.2f", pariOrderMs, gpZnorderMs, pariOrderMs / gpZnorderMs), "(for scale)", true);
    Row("1. Factoring the same M, in process: PARI `Z_factor` / FLINT `fmpz_factor`",
        Format("%.1f ms / %.1f ms in all (%.1f / %.1f us a case)", pariMs, flintMs, pariMs * 1000 / count,
               flintMs * 1000 / count),
        "(for the choice)", true);
}

void Semiprimes(const std::string& lcgPeriod, const std::string& gp, int count) {
    std::mt19937_64 random(4242);
    std::vector<std::string> moduli;
    std::vector<double> ourMs, pariMs, flintMs;
    std::size_t flintAgrees = 0;
    for (int i = 0; i < count; ++i) {
        const std::string p = lcgbench::PariRandomPrime(64, 2 * static_cast<unsigned long>(i) + 1);
        const std::string q = lcgbench::PariRandomPrime(64, 2 * static_cast<unsigned long>(i) + 2);
        const std::string m = p + "*" + q;  // lcg-period takes the product as it is written
        moduli.push_back(m);
        const u128 b = (u128{random()} << 64) | random();
        const u128 c = (u128{random()} << 64) | random();
        ourMs.push_back(Spawn({lcgPeriod, "--json", Decimal(b), Decimal(c), m, "1"}).ms);
        // The product in decimal for the libraries.
        u128 pv = 0, qv = 0;
        for (char ch : p) pv = pv * 10 + static_cast<unsigned>(ch - '0');
        for (char ch : q) qv = qv * 10 + static_cast<unsigned>(ch - '0');
        const std::string product = Decimal(pv * qv);
        const lcgbench::Factored pari = lcgbench::PariFactor(product);
        const lcgbench::Factored flint = lcgbench::FlintFactor(product);
        pariMs.push_back(pari.ms);
        flintMs.push_back(flint.ms);
        flintAgrees += pari.primes == flint.primes;
    }
    const std::string script = "/tmp/lcg-period-bench-semiprimes.gp";
    {
        std::ofstream gpScript(script);
        gpScript << "v = [" ;
        for (std::size_t i = 0; i < moduli.size(); ++i) gpScript << (i ? "," : "") << moduli[i];
        gpScript << "];\nfor(i = 1, #v, t = getabstime(); factor(v[i]); print(getabstime() - t)); quit\n";
    }
    std::vector<double> gpMs;
    for (const std::string& line : Lines(Spawn({gp, "-q", "-f", script}).out)) gpMs.push_back(std::stod(line));
    const double ours = Median(ourMs), pari = Median(pariMs);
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

void SingleCases(const std::string& lcgPeriod, int runs) {
    const struct {
        const char* what;
        std::vector<std::string> arguments;
    } cases[] = {
        {"MMIX with its cycle structure", {"--cycles", "6364136223846793005", "1442695040888963407", "2^64", "1"}},
        {"minimal standard, multiplicative", {"--cycles", "16807", "0", "2^31-1", "1"}},
        {"M = 2^64 - 59 (prime), B = 2^32 + 15", {"--cycles", "2^32+15", "0", "2^64-59", "1"}},
        {"M = 4294967291 * 4294967279, multiplicative", {"--cycles", "3", "0", "4294967291*4294967279", "1"}},
        {"M = 2^64 - 1 (7 primes), full structure", {"1+3*5*17*257*641*65537*6700417", "1", "2^64-1"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv{lcgPeriod};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) ms.push_back(Spawn(argv).ms);
        const double median = Median(ms), worst = *std::max_element(ms.begin(), ms.end());
        Row(Format("3. One case end to end: %s (median / max of %d)", c.what, runs),
            Format("%.2f / %.2f ms", median, worst), "< 5 ms", median < 5);
    }
    std::vector<double> trueMs;
    for (int i = 0; i < runs; ++i) trueMs.push_back(Spawn({"/bin/true"}).ms);
    Row("3. For scale: `/bin/true` (median)", Format("%.2f ms", Median(trueMs)), "-", true);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LCG_PERIOD GP [ORDER_CASES [SEMIPRIMES [SINGLE_RUNS]]]\n", argv[0]);
        return 2;
    }
    const std::string lcgPeriod = argv[1], gp = argv[2];
    const int orderCases = argc > 3 ? std::atoi(argv[3]) : 10'000;
    const int semiprimes = argc > 4 ? std::atoi(argv[4]) : 21;
    const int singleRuns = argc > 5 ? std::atoi(argv[5]) : 51;
    lcgbench::StartPari();
    std::printf("| Figure | Measured | Goal | Reached |\n|---|---|---|---|\n");
    OrderCases(lcgPeriod, gp, orderCases);
    Semiprimes(lcgPeriod, gp, semiprimes);
    SingleCases(lcgPeriod, singleRuns);
    return 0;
}
