// The longest examination against `cat`, and the lone Esc that ends each run.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "figures.h"

namespace bench {
namespace {

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct ProgramRun {
    double examinationMs;
    double cpuMs;  // the program's own CPU time for the screen
    double escMs;
    std::string screen;
};

// One program run: the key, the listing up to the continue prompt, then Esc.
ProgramRun RunProgram(const Setup& setup) {
    Child program(ProgramLaunch(setup));
    std::size_t mark = AnswerParameters(program, kLongest, 0);
    double cpuBefore = program.ReadUsage().cpuMs;
    Clock::time_point start = Clock::now();
    program.Send(kAnyKey);
    std::size_t end = program.WaitFor(kContinuePrompt, mark, kDeadline);
    ProgramRun run{MsSince(start), 0, 0, program.Output().substr(mark, end - mark)};
    program.WaitAsleep(kDeadline);
    run.cpuMs = program.ReadUsage().cpuMs - cpuBefore;
    start = Clock::now();
    program.Send(kEsc);
    program.WaitExit(kDeadline);
    run.escMs = MsSince(start);
    return run;
}

// `cat` waiting on an empty pipe in a raw terminal, then fed the screen's
// bytes; timed from the first byte fed to the prompt's arrival.
double RunCat(const Setup& setup, const std::string& screen, bool& sameBytes) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    Launch launch{{"/bin/cat"}, setup.workDir, true, fds[0]};
    Child cat(launch);
    close(fds[0]);
    Feed feed{fds[1], screen};
    cat.WaitAsleep(kDeadline);
    Clock::time_point start = Clock::now();
    cat.WaitFor(kContinuePrompt, 0, kDeadline, &feed);
    double ms = MsSince(start);
    if (feed.fd >= 0) close(feed.fd);
    cat.WaitExit(kDeadline);
    sameBytes = sameBytes && cat.Output() == screen;
    return ms;
}

}  // namespace

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

Throughput MeasureThroughput(const Setup& setup) {
    Throughput result;
    std::vector<double> ratios, programMs, catMs, cpuMs;
    std::string screen;
    for (int run = 0; run < setup.runs; ++run) {
        ProgramRun program = RunProgram(setup);
        if (screen.empty()) screen = program.screen;
        double cat = RunCat(setup, screen, result.catSameBytes);
        ratios.push_back(program.examinationMs / cat);
        programMs.push_back(program.examinationMs);
        catMs.push_back(cat);
        cpuMs.push_back(program.cpuMs);
        result.escMs.push_back(program.escMs);
        if (std::getenv("BENCH_VERBOSE"))
            std::fprintf(stderr, "pair %2d: program %6.2f ms (cpu %5.2f ms), cat %6.2f ms, Esc %5.1f ms\n", run,
                         program.examinationMs, program.cpuMs, cat, program.escMs);
    }
    result.medianRatio = Median(ratios);
    result.programMs = Median(programMs);
    result.catMs = Median(catMs);
    result.programCpuMs = Median(cpuMs);
    result.screenBytes = screen.size();
    return result;
}

}  // namespace bench
