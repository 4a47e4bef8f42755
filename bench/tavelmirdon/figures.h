// The figures the benchmarks measure, one function for each group.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "dialogue.h"

namespace bench {

// The longest examination into a terminal read as fast as it goes, against
// `cat` pushing the same bytes; runs alternate. Each program run ends with
// a lone Esc at the continue prompt, timed to the program's exit.
struct Throughput {
    double medianRatio = 0;
    double programMs = 0;  // medians
    double catMs = 0;
    double programCpuMs = 0;  // the program's own CPU time for the screen
    std::size_t screenBytes = 0;  // from the key up to the continue prompt
    bool catSameBytes = true;
    std::vector<double> escMs;
};
Throughput MeasureThroughput(const Setup& setup);

// The system calls of the longest examination's screen, traced: every write
// between the key that starts it and the next read of a key.
struct WriteCalls {
    int writes = 0;
    long bytes = 0;
};
WriteCalls MeasureWriteCalls(const Setup& setup);

// Cost of reaching the first prompt, against a program that prints a line.
struct Startup {
    double cpuMs = 0;  // medians
    double oneLineCpuMs = 0;
    double rusageCpuMs = 0;  // after a kill, teardown included
    double oneLineRusageCpuMs = 0;
    long peakKiB = 0;
    long oneLinePeakKiB = 0;
    std::optional<long long> instructions;  // under valgrind, when it is there
    std::optional<long long> oneLineInstructions;
};
Startup MeasureStartup(const Setup& setup);

// An Up arrow at the continue prompt whose three bytes come apart.
struct ArrowKey {
    double gapMs = 0;      // the longest gap actually left between bytes
    bool oneKey = false;   // the next pass started with its code typed
};
ArrowKey MeasureSlowArrow(const Setup& setup, milliseconds gap);

double Median(std::vector<double> values);

}  // namespace bench
