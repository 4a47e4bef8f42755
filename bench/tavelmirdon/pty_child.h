// A program run on a pseudo-terminal for the benchmarks: started in a
// working directory, sent keys, its output read as fast as it comes.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct Launch {
    std::vector<std::string> argv;  // argv[0] is the program's path
    std::string cwd;
    bool raw = false;  // the terminal starts in raw mode (as the program sets it)
    int input = -1;    // standard input from this descriptor, not the terminal
};

// Bytes still to be written to a descriptor while the output is read; the
// descriptor is closed once everything is written.
struct Feed {
    int fd = -1;
    std::string_view rest;
};

// What a process used, read while it waits for input.
struct Usage {
    double cpuMs = 0;     // from /proc/<pid>/schedstat, nanosecond clock
    long peakKiB = 0;     // VmHWM
};

// A child on its own 80 x 25 pseudo-terminal; killed and reaped when it
// goes out of scope.
class Child {
public:
    explicit Child(const Launch& launch);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }
    const std::string& Output() const { return output_; }

    void Send(std::string_view bytes);
    // Reads until `needle` has arrived at or after offset `from`; returns
    // the offset just past it. Throws when the deadline passes first.
    std::size_t WaitFor(std::string_view needle, std::size_t from, milliseconds deadline,
                        Feed* feed = nullptr);
    // Waits until the child sleeps with all its output read: it is blocked
    // waiting for input.
    void WaitAsleep(milliseconds deadline);
    Usage ReadUsage() const;
    // Reads the output to its end and reaps the child.
    rusage WaitExit(milliseconds deadline);
    rusage Kill(int signal, milliseconds deadline);
    bool Exited() const { return reaped_; }

private:
    bool ReadSome(int timeoutMs, Feed* feed);
    void Drain();

    pid_t pid_ = -1;
    int master_ = -1;
    bool ended_ = false;  // the terminal reported end of output
    bool reaped_ = false;
    std::string output_;
};

// The process state letter from /proc/<pid>/stat ('S' sleeping, 'R' running).
char ProcessState(pid_t pid);

}  // namespace bench
