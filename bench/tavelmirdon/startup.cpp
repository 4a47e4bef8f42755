// CPU time and peak memory from start to the first prompt, against a
// program that prints one line, both measured while they wait for input.
#include <signal.h>
#include <unistd.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "figures.h"

namespace bench {
namespace {

constexpr milliseconds kValgrindDeadline{60000};

double CpuMs(const rusage& usage) {
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Sample {
    Usage usage;
    double rusageMs;
};

// Starts the child, waits for its first prompt and for it to block, reads
// what it used so far, then kills it.
Sample Measure(const Launch& launch) {
    Child child(launch);
    child.WaitFor(kFirstPrompt, 0, kDeadline);
    child.WaitAsleep(kDeadline);
    Sample sample{child.ReadUsage(), 0};
    sample.rusageMs = CpuMs(child.Kill(SIGKILL, kDeadline));
    return sample;
}

// Instructions executed up to the first prompt under valgrind (loader
// included), or nothing when valgrind is missing or says nothing.
std::optional<long long> Instructions(const Setup& setup, const Launch& launch) {
    if (access("/usr/bin/valgrind", X_OK) != 0) return std::nullopt;
    std::string out = setup.workDir + "/instructions.cg";
    Launch traced = launch;
    traced.argv.insert(traced.argv.begin(), {"/usr/bin/valgrind", "--tool=cachegrind", "--cache-sim=no",
                                             "--cachegrind-out-file=" + out});
    {
        Child child(traced);
        child.WaitFor(kFirstPrompt, 0, kValgrindDeadline);
        child.Kill(SIGTERM, kValgrindDeadline);
    }
    std::ifstream file(out);
    std::optional<long long> result;
    std::string line;
    while (std::getline(file, line))
        if (line.starts_with("summary:")) result = std::stoll(line.substr(8));
    std::filesystem::remove(out);
    return result;
}

}  // namespace

Startup MeasureStartup(const Setup& setup) {
    Launch program = ProgramLaunch(setup);
    Launch oneLine{{setup.oneLine}, setup.workDir, false, -1};
    std::vector<double> cpu, oneCpu, rusageCpu, oneRusageCpu, peak, onePeak;
    for (int run = 0; run < setup.runs; ++run) {
        Sample p = Measure(program);
        Sample o = Measure(oneLine);
        cpu.push_back(p.usage.cpuMs);
        oneCpu.push_back(o.usage.cpuMs);
        rusageCpu.push_back(p.rusageMs);
        oneRusageCpu.push_back(o.rusageMs);
        peak.push_back(static_cast<double>(p.usage.peakKiB));
        onePeak.push_back(static_cast<double>(o.usage.peakKiB));
    }
    Startup result;
    result.cpuMs = Median(cpu);
    result.oneLineCpuMs = Median(oneCpu);
    result.rusageCpuMs = Median(rusageCpu);
    result.oneLineRusageCpuMs = Median(oneRusageCpu);
    result.peakKiB = static_cast<long>(Median(peak));
    result.oneLinePeakKiB = static_cast<long>(Median(onePeak));
    result.instructions = Instructions(setup, program);
    result.oneLineInstructions = Instructions(setup, oneLine);
    return result;
}

}  // namespace bench
