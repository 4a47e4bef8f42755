// Starting a child on a pseudo-terminal, reading its output, reaping it.
#include "pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace bench {
namespace {

constexpr std::size_t kReadSize = 64 * 1024;
constexpr std::size_t kOutputReserve = 4 * 1024 * 1024;

// The caller's environment with the terminal and locale the benchmarks use.
std::vector<std::string> Environment() {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        std::string_view name(*entry);
        name = name.substr(0, name.find('='));
        if (name == "LANG" || name.starts_with("LC_") || name == "TERM" || name == "COLUMNS" ||
            name == "LINES")
            continue;
        result.emplace_back(*entry);
    }
    result.emplace_back("TERM=xterm-256color");
    result.emplace_back("LANG=C.UTF-8");
    return result;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// What the child is started with: its own session, the terminal as its
// controlling terminal and standard streams (standard input from `input`
// when given), default signals, the working directory. posix_spawn shares
// the caller's memory until the exec, so none of the caller's cost is
// charged to the child.
void Spawn(pid_t& pid, const char* slaveName, int input, const char* cwd, char** argv, char** envp) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, slaveName, O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, input >= 0 ? input : 1, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, cwd);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv, envp);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error(std::string("cannot start ") + argv[0] + ": " + std::strerror(error));
}

double Elapsed(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

char ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) return '?';
    return text[close + 2];
}

Child::Child(const Launch& launch) {
    output_.reserve(kOutputReserve);
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    int slave = -1;
    char slaveName[256];
    if (openpty(&master_, &slave, slaveName, nullptr, &size) != 0) throw std::runtime_error("openpty");
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    if (launch.raw) {
        termios modes{};
        tcgetattr(slave, &modes);
        cfmakeraw(&modes);
        tcsetattr(slave, TCSANOW, &modes);
    }
    std::vector<std::string> arguments = launch.argv;
    std::vector<std::string> environment = Environment();
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);
    try {
        Spawn(pid_, slaveName, launch.input, launch.cwd.c_str(), argv.data(), envp.data());
    } catch (...) {
        close(slave);
        close(master_);
        throw;
    }
    close(slave);
}

Child::~Child() {
    if (!reaped_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    close(master_);
}

void Child::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = write(master_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw std::runtime_error("cannot write to the terminal");
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// One poll and whatever it allows: a read of the output, a write of the
// feed. False when the output has ended.
bool Child::ReadSome(int timeoutMs, Feed* feed) {
    if (ended_) return false;
    bool feeding = feed && feed->fd >= 0;
    pollfd fds[2] = {{master_, POLLIN, 0}, {feeding ? feed->fd : -1, POLLOUT, 0}};
    int ready = poll(fds, feeding ? 2 : 1, timeoutMs);
    if (ready < 0 && errno != EINTR) throw std::runtime_error("poll");
    if (ready <= 0) return true;
    if (feeding && fds[1].revents != 0) {
        ssize_t written = write(feed->fd, feed->rest.data(), feed->rest.size());
        if (written > 0) feed->rest.remove_prefix(static_cast<std::size_t>(written));
        if (feed->rest.empty() || (written < 0 && errno != EAGAIN && errno != EINTR)) {
            close(feed->fd);
            feed->fd = -1;
        }
    }
    if (fds[0].revents != 0) {
        static char buffer[kReadSize];
        ssize_t got = read(master_, buffer, kReadSize);
        if (got > 0) output_.append(buffer, static_cast<std::size_t>(got));
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) ended_ = true;
    }
    return !ended_;
}

std::size_t Child::WaitFor(std::string_view needle, std::size_t from, milliseconds deadline,
                           Feed* feed) {
    Clock::time_point start = Clock::now();
    std::size_t searched = from;
    for (;;) {
        std::size_t found = output_.find(needle, searched);
        if (found != std::string::npos) return found + needle.size();
        if (output_.size() >= searched + needle.size()) searched = output_.size() - needle.size() + 1;
        double left = static_cast<double>(deadline.count()) - Elapsed(start);
        if (left <= 0 || !ReadSome(static_cast<int>(left) + 1, feed)) {
            std::ostringstream message;
            message << "\"" << needle << "\" did not arrive (" << output_.size() << " bytes read)";
            throw std::runtime_error(message.str());
        }
    }
}

// Reads whatever is there without waiting.
void Child::Drain() {
    while (!ended_) {
        pollfd fd{master_, POLLIN, 0};
        if (poll(&fd, 1, 0) <= 0) return;
        ReadSome(0, nullptr);
    }
}

void Child::WaitAsleep(milliseconds deadline) {
    Clock::time_point start = Clock::now();
    for (;;) {
        Drain();
        if (ProcessState(pid_) == 'S') {
            Drain();
            if (ProcessState(pid_) == 'S') return;
        }
        if (Elapsed(start) > static_cast<double>(deadline.count()))
            throw std::runtime_error("the child did not come to wait for input");
        usleep(200);
    }
}

Usage Child::ReadUsage() const {
    Usage usage;
    std::ifstream schedstat("/proc/" + std::to_string(pid_) + "/schedstat");
    long long runNs = 0;
    if (schedstat >> runNs) usage.cpuMs = static_cast<double>(runNs) / 1e6;
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:")) usage.peakKiB = std::stol(line.substr(6));
    return usage;
}

rusage Child::WaitExit(milliseconds deadline) {
    Clock::time_point start = Clock::now();
    while (ReadSome(10, nullptr)) {
        if (Elapsed(start) > static_cast<double>(deadline.count()))
            throw std::runtime_error("the child did not end");
    }
    rusage usage{};
    int status = 0;
    wait4(pid_, &status, 0, &usage);
    reaped_ = true;
    return usage;
}

rusage Child::Kill(int signal, milliseconds deadline) {
    kill(pid_, signal);
    return WaitExit(deadline);
}

}  // namespace bench
