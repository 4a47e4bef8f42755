// Runs every benchmark and prints the figures as a Markdown table.
//   tavelmirdon_bench PROGRAM ONE_LINE_PROGRAM [RUNS [FIGURES]]
// FIGURES picks groups by number, e.g. "1" or "25"; all by default.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "figures.h"

namespace {

using namespace bench;

constexpr double kRatioGoal = 1.2;
constexpr double kBytesPerEntryGoal = 24;
constexpr double kCpuGoalMs = 2;
constexpr long kPeakGoalKiB = 1024;
constexpr double kEscGoalMs = 50;
constexpr milliseconds kArrowGap{10};

// A fresh working directory holding an empty help file.
std::string MakeWorkDir() {
    char pattern[] = "/tmp/tavelmirdon-bench-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
    std::ofstream(std::string(pattern) + "/Tavelmirdon.hlp");
    return pattern;
}

const char* Verdict(bool reached) { return reached ? "yes" : "**no**"; }

void Row(const char* number, const std::string& figure, const std::string& measured,
         const std::string& goal, const char* reached) {
    std::printf("| %s | %s | %s | %s | %s |\n", number, figure.c_str(), measured.c_str(), goal.c_str(),
                reached);
    std::fflush(stdout);
}

std::string Format(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

void PrintThroughput(const Setup& setup, const Throughput& t) {
    Row("1", Format("Key to continue prompt, longest examination, program / `cat` (median of %d pairs)", setup.runs),
        Format("%.2f (program %.1f ms, of it %.1f ms its own CPU; `cat` %.1f ms; %zu bytes%s)", t.medianRatio,
               t.programMs, t.programCpuMs, t.catMs, t.screenBytes, t.catSameBytes ? "" : "; cat's bytes DIFFERED"),
        Format("<= %.1f", kRatioGoal), Verdict(t.medianRatio <= kRatioGoal));
}

void PrintWriteCalls(const WriteCalls& w) {
    long limit = w.bytes / 4096 + 16;
    Row("2", "Write calls for that screen (strace)", Format("%d (%ld bytes)", w.writes, w.bytes),
        Format("<= %ld (bytes / 4096 + 16)", limit), Verdict(w.writes <= limit));
    double perEntry = static_cast<double>(w.bytes) / static_cast<double>(kLongestEntries);
    Row("3", "Bytes sent for that screen, per entry", Format("%.2f (%ld / %ld)", perEntry, w.bytes, kLongestEntries),
        Format("<= %.0f", kBytesPerEntryGoal), Verdict(perEntry <= kBytesPerEntryGoal));
}

void PrintStartup(const Setup& setup, const Startup& s) {
    Row("4", Format("CPU time, start to first prompt (median of %d)", setup.runs),
        Format("%.2f ms (one-line program %.2f ms; by rusage after kill %.2f / %.2f ms)", s.cpuMs, s.oneLineCpuMs,
               s.rusageCpuMs, s.oneLineRusageCpuMs),
        Format("<= %.0f ms", kCpuGoalMs),
        s.cpuMs <= kCpuGoalMs         ? "yes"
        : s.oneLineCpuMs > kCpuGoalMs ? "**no** (nor the one-line program)"
                                      : "**no**");
    long over = s.peakKiB - s.oneLinePeakKiB;
    Row("4", "Peak resident memory at the first prompt (VmHWM)",
        Format("%ld KiB (one-line program %ld KiB, %+ld KiB)", s.peakKiB, s.oneLinePeakKiB, over),
        Format("within %ld KiB", kPeakGoalKiB), Verdict(over <= kPeakGoalKiB));
    if (s.instructions && s.oneLineInstructions)
        Row("4", "Instructions, start to first prompt (valgrind, loader included)",
            Format("%.2f M (one-line program %.2f M)", static_cast<double>(*s.instructions) / 1e6,
                   static_cast<double>(*s.oneLineInstructions) / 1e6),
            "(second view)", "-");
}

void PrintKeys(const Setup& setup, const Throughput& t, const ArrowKey& arrow) {
    double median = Median(t.escMs);
    double worst = *std::max_element(t.escMs.begin(), t.escMs.end());
    Row("5", Format("Lone Esc at the continue prompt to the program's exit (median / max of %d)", setup.runs),
        Format("%.1f / %.1f ms", median, worst), Format("<= %.0f ms", kEscGoalMs), Verdict(worst <= kEscGoalMs));
    Row("5", Format("Up arrow, bytes %lld ms apart, at the continue prompt", static_cast<long long>(kArrowGap.count())),
        Format("%s (gaps up to %.1f ms)", arrow.oneKey ? "one key: \"b (>0):H\"" : "NOT one key", arrow.gapMs),
        "one key", Verdict(arrow.oneKey));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROGRAM ONE_LINE_PROGRAM [RUNS [FIGURES]]\n", argv[0]);
        return 2;
    }
    Setup setup{std::filesystem::absolute(argv[1]).string(), std::filesystem::absolute(argv[2]).string(),
                "", argc > 3 ? std::max(1, std::atoi(argv[3])) : 15};
    std::string figures = argc > 4 ? argv[4] : "12345";
    auto wanted = [&](char figure) { return figures.find(figure) != std::string::npos; };
    try {
        setup.workDir = MakeWorkDir();
        std::printf("| # | Figure | Measured | Goal | Reached |\n|---|---|---|---|---|\n");
        Throughput throughput;
        if (wanted('1') || wanted('5')) throughput = MeasureThroughput(setup);
        if (wanted('1')) PrintThroughput(setup, throughput);
        if (wanted('2') || wanted('3')) PrintWriteCalls(MeasureWriteCalls(setup));
        if (wanted('4')) PrintStartup(setup, MeasureStartup(setup));
        if (wanted('5')) PrintKeys(setup, throughput, MeasureSlowArrow(setup, kArrowGap));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench: %s\n", error.what());
        if (!setup.workDir.empty()) std::filesystem::remove_all(setup.workDir);
        return 1;
    }
    std::filesystem::remove_all(setup.workDir);
    return 0;
}
