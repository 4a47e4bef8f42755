// fork and exec with temporary files for the three standard streams.
#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace programrun {
namespace {

// Once this limit passes, the child is killed with SIGKILL and its status reads 128 + 9 = 137.
constexpr std::chrono::seconds kDeadline{120};

// Creates a unique file under /tmp holding `content` and returns its path. mkstemp replaces the
// X's inside `pattern`, which is why the array itself is returned. The write is looped because
// write may store fewer bytes than asked.
std::string TemporaryFile(const std::string& content) {
    char pattern[] = "/tmp/lcg-period-test-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) throw std::runtime_error("mkstemp");
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = write(fd, content.data() + written, content.size() - written);
        if (n <= 0) throw std::runtime_error("write");
        written += static_cast<std::size_t>(n);
    }
    close(fd);
    return pattern;
}

// Reads the whole file, then deletes it. This runs only after the child has ended, so the output
// is complete.
std::string ReadAndRemove(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    unlink(path.c_str());
    return content.str();
}

}  // namespace

Result RunProgram(const std::vector<std::string>& arguments, const std::string& input,
           const std::vector<std::string>& environment) {
    return RunProgramAt(LCG_PERIOD_BINARY, arguments, input, environment);
}

Result RunProgramAt(const std::string& binary, const std::vector<std::string>& arguments, const std::string& input,
                    const std::vector<std::string>& environment) {
    return RunProgramIn(binary, arguments, input, environment, nullptr);
}

Result RunProgramWithSetup(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                           void (*setup)()) {
    return RunProgramIn(LCG_PERIOD_BINARY, arguments, "", environment, setup);
}

Result RunProgramIn(const std::string& binary, const std::vector<std::string>& arguments, const std::string& input,
                    const std::vector<std::string>& environment, void (*setup)()) {
    const std::string inPath = TemporaryFile(input);
    const std::string outPath = TemporaryFile("");
    const std::string errPath = TemporaryFile("");
    // argv and envp point into `arguments`, `environment` and `sanitizers`, all of which stay
    // alive until execve copies them.
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    // The sanitizers' settings of the run reach the program too: they are
    // the run's, not the case's.
    std::vector<std::string> sanitizers;
    // Copies only those sanitizer variables that are set in this process; the rest of the child's
    // environment is exactly `environment`.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) sanitizers.push_back(std::string(name) + "=" + value);
    for (const std::string& entry : sanitizers) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork");
    if (child == 0) {
        // The child reopens the three files and places them on descriptors 0, 1 and 2. O_TRUNC
        // leaves each output file holding only what the program writes.
        const int in = open(inPath.c_str(), O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_TRUNC);
        const int err = open(errPath.c_str(), O_WRONLY | O_TRUNC);
        // Exit status 126 means the redirection failed and 127 means execve failed, so a test can
        // tell these apart from the program's own statuses.
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        // setup runs after the redirection and before execve, so limits it sets and streams it
        // moves apply to the program.
        if (setup != nullptr) setup();
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    // The loop polls every 2 ms instead of blocking, so that the deadline can be checked between
    // polls.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // This blocking wait reaps the killed child and fills `status` with its signal.
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Result result;
    // A normal exit gives its own code. A signal gives 128 plus its number, so SIGSEGV (11) reads
    // as 139.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadAndRemove(outPath);
    result.err = ReadAndRemove(errPath);
    unlink(inPath.c_str());
    return result;
}

}  // namespace programrun
