// The speed goals of --window and --plot, whole process, as Markdown rows.
//   lcg_picture_bench LCG_PERIOD [RUNS]
//
// 1. --window listing close to 10^6 pairs (974^2 = 948,676) of a full-period
//    generator mod 2^64 and of one mod 2^128: goal under 0.5 s.
// 2. --plot of 10^5 pairs and triples of the same 2^64 generator into a
//    file: goal under 0.5 s and a file under 10 MB.
// Each figure is the median of RUNS runs (default 7) in wall-clock time,
// with the process's own CPU time and its peak resident memory.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double ms = 0;
    double cpuMs = 0;
    long peakKiB = 0;
    int status = -1;
};

Run Spawn(const std::vector<std::string>& argv, const char* out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    run.peakKiB = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

long FileSize(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

long Lines(const char* path) {
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) return -1;
    long lines = 0;
    for (int ch; (ch = std::fgetc(file)) != EOF;) lines += ch == '\n';
    std::fclose(file);
    return lines;
}

void Measure(const char* name, const std::vector<std::string>& argv, int runs, const char* out, const char* file,
             double goalMs) {
    std::vector<double> ms, cpu, peak;
    int status = 0;
    for (int i = 0; i < runs; ++i) {
        const Run run = Spawn(argv, out);
        status = std::max(status, run.status);
        ms.push_back(run.ms);
        cpu.push_back(run.cpuMs);
        peak.push_back(static_cast<double>(run.peakKiB));
    }
    const long bytes = FileSize(file);
    std::printf("| %s | %.0f ms | %.0f ms | %.1f MiB | %s | %.2f MB | %s |\n", name, Median(ms), Median(cpu),
                Median(peak) / 1024, file == out ? std::to_string(Lines(out)).c_str() : "-", bytes / 1e6,
                status == 0 && Median(ms) < goalMs ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: lcg_picture_bench LCG_PERIOD [RUNS]\n");
        return 2;
    }
    const std::string program = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    char directory[] = "/tmp/lcg-picture-bench-XXXXXX";
    if (mkdtemp(directory) == nullptr) return 2;
    const std::string listing = std::string(directory) + "/listing.txt";
    const std::string picture = std::string(directory) + "/picture.svg";
    const std::string report = std::string(directory) + "/report.txt";
    const std::string b64 = "6364136223846793005", c64 = "1442695040888963407";
    std::printf("| Goal (under 0.5 s) | Wall | CPU | Peak memory | Lines | Output | |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    Measure("--window, 948,676 pairs, M = 2^64", {program, "--window", "2^63", "2^62", "974*2^32", b64, c64, "2^64"},
            runs, listing.c_str(), listing.c_str(), 500);
    Measure("--window, 948,676 pairs, M = 2^128",
            {program, "--window", "2^127", "2^126", "974*2^64", "0x2360ED051FC65DA44385DF649FCCF645", "1", "2^128"}, runs,
            listing.c_str(), listing.c_str(), 500);
    Measure("--plot --points 100000, M = 2^64", {program, "--plot", picture, "--points", "100000", b64, c64, "2^64"},
            runs, report.c_str(), picture.c_str(), 500);
    std::remove(listing.c_str());
    std::remove(picture.c_str());
    std::remove(report.c_str());
    rmdir(directory);
    return 0;
}
