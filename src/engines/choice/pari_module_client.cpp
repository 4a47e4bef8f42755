// lcg-period's FactoriseWide and DiscreteLogWide: the PARI module, loaded at
// the first number that needs it (see lcg/wide_factoring.h,
// lcg/streams/wide_discrete_log.h and engines/wire/pari_module.h).
//
// A discrete logarithm runs in a child process, so that one that does not
// finish by the cancellation's deadline, or is stopped, ends whatever PARI
// is doing: the parent waits on a pipe a slice at a time, looks at the
// cancellation and the logarithm's own deadline between slices, and kills
// the child when either says so.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "engines/loader/optional_module.h"
#include "lcg/factoring/wide_factoring.h"
#include "lcg/streams/wide_discrete_log.h"
#include "engines/wire/pari_module.h"
#include "lcg_period/io/messages.h"
#include "lcg_period/io/text_format.h"

namespace lcg {
namespace {

// How long the parent waits before it looks at the cancellation again.
constexpr int kSliceMilliseconds = 50;

// Holds either both entry points of the module or, when Open fails, a worded reason. Open sets
// factor and log together, so a null factor means log is null too.
struct PariModule {
    LcgPariFactor* factor = nullptr;
    LcgPariDiscreteLog* log = nullptr;
    std::string failure;  // why factor is null, in words
};

// Loads the module and looks up its version, factor and discrete log functions, all sharing one
// Failure. It starts as the load's own failure, and each lookup that misses overwrites it. The
// module is accepted only when all three are found and the version matches; otherwise the
// failure's kind picks the message.
PariModule Open() {
    using optionalmodule::FailureKind;
    PariModule opened;
    const optionalmodule::Module module = optionalmodule::Load(LCG_PARI_MODULE_FILE);
    optionalmodule::Failure failure = module.Why();
    auto* version = module.FunctionNamed<LcgPariModuleVersion>(LCG_PARI_MODULE_VERSION_SYMBOL, &failure);
    auto* factor = module.FunctionNamed<LcgPariFactor>(LCG_PARI_FACTOR_SYMBOL, &failure);
    auto* log = module.FunctionNamed<LcgPariDiscreteLog>(LCG_PARI_DISCRETE_LOG_SYMBOL, &failure);
    // The && order matters here: version is called only after all three pointers are known to be
    // non-null.
    if (version != nullptr && factor != nullptr && log != nullptr && version() == kLcgPariModuleVersion) {
        opened.factor = factor;
        opened.log = log;
        return opened;
    }
    const char* file = LCG_PARI_MODULE_FILE;
    // Each kind of Failure has a case, so the failure text is set whenever this point is reached.
    switch (failure.kind) {
        case FailureKind::kNotFound:
            opened.failure = lcgperiod::Format(
                _("numbers above 2^64 are factored by the PARI module %s, which was not found (looked for %s)"), file,
                failure.detail.c_str());
            break;
        case FailureKind::kNotLoadable:
            opened.failure = lcgperiod::Format(_("the PARI module %s cannot be loaded: %s"), module.Path().c_str(),
                                               failure.detail.c_str());
            break;
        case FailureKind::kNoSymbol:
        case FailureKind::kNone:  // both functions there, of another version
            opened.failure = lcgperiod::Format(_("the PARI module %s does not belong to this lcg-period"),
                                               module.Path().c_str());
            break;
    }
    return opened;
}

// The local static makes Open run once, at the first number that needs the module. Its result, a
// failure included, is kept for the rest of the process, so a missing module is never looked for
// again.
const PariModule& Module() {
    static const PariModule module = Open();
    return module;
}

// Puts the high word first, so words[0] holds the upper 64 bits. For example, 2^64 + 5 becomes {1,
// 5}. Join in the module undoes this.
void Split(u128 value, std::uint64_t* words) {
    words[0] = static_cast<std::uint64_t>(value >> 64);
    words[1] = static_cast<std::uint64_t>(value);
}

// The child's answer: status (0, 2 or 1 as lcg_pari_discrete_log returns),
// the logarithm, and the reason of a failure.
struct LogAnswer {
    // The value lcg_pari_discrete_log returned in the child.
    int status;
    // The logarithm, high word first.
    std::uint64_t log[2];
    // A fixed array, so the whole answer can be written through the pipe as plain bytes.
    char message[200];
};

// kDone means every byte arrived. kExpired means the deadline passed, and kStopped means the
// cancellation said stop. kFailed means poll or read failed, or the pipe ended before the full
// answer.
enum class Reading { kDone, kExpired, kStopped, kFailed };

using Deadline = std::optional<std::chrono::steady_clock::time_point>;

// Fills buffer with exactly size bytes, however many reads that takes. Before each wait it checks
// the cancellation. It then waits at most a slice, or the time left before the deadline if that is
// shorter. For example, with 20 ms left it polls for 20 ms, not 50.
Reading ReadAll(int fd, char* buffer, std::size_t size, const Cancellation& cancellation, const Deadline& deadline) {
    std::size_t got = 0;
    while (got < size) {
        if (cancellation.Stopped()) return Reading::kStopped;
        int wait = kSliceMilliseconds;
        if (deadline) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now())
                    .count();
            // duration_cast truncates, so less than a whole millisecond left already counts as
            // expired.
            if (left <= 0) return Reading::kExpired;
            if (left < wait) wait = static_cast<int>(left);
        }
        pollfd waiting{fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return Reading::kFailed;
        // Nothing arrived this slice: loop back to check the cancellation and the deadline again.
        if (ready == 0) continue;
        const ssize_t n = read(fd, buffer + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        // A read of zero bytes is the end of the pipe: the child exited before writing the whole
        // answer.
        if (n <= 0) return Reading::kFailed;
        got += static_cast<std::size_t>(n);
    }
    return Reading::kDone;
}

}  // namespace

// Splits the four numbers into words before fork, so the child only has to call the module and
// write its answer. The parent reads that answer with ReadAll and kills the child if it stopped
// waiting early. Whatever the outcome, the child is reaped before any result or exception leaves.
std::optional<u128> DiscreteLogWide(u128 prime, u128 base, u128 target, u128 order, const Cancellation& cancellation) {
    const PariModule& module = Module();
    if (module.log == nullptr) throw DiscreteLogUnavailable(module.failure);
    std::uint64_t words[4][2];
    Split(prime, words[0]);
    Split(base, words[1]);
    Split(target, words[2]);
    Split(order, words[3]);
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("no pipe for the discrete logarithm");
    // Flushes every stdio stream before fork, so no buffered output sits in both processes' copies
    // of the buffers.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        throw std::runtime_error("no process for the discrete logarithm");
    }
    // The child writes the whole LogAnswer, looping over partial writes. It leaves by _exit, so
    // the parent's atexit handlers and stdio buffers are not run a second time. If a write fails,
    // it exits early, and the parent then sees the pipe end without a full answer.
    if (child == 0) {
        close(fds[0]);
        LogAnswer answer{};
        answer.status = module.log(words[0], words[1], words[2], words[3], answer.log, answer.message, sizeof answer.message);
        const char* bytes = reinterpret_cast<const char*>(&answer);
        for (std::size_t written = 0; written < sizeof answer;) {
            const ssize_t n = write(fds[1], bytes + written, sizeof answer - written);
            if (n <= 0) _exit(1);
            written += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    // The parent must close its write end: otherwise the read end would never reach end-of-file
    // when the child dies, and a read could wait until the deadline or forever.
    close(fds[1]);
    Deadline deadline;
    // Without a logTime there is no deadline, and only the cancellation ends the wait.
    if (cancellation.logTime)
        deadline = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(*cancellation.logTime);
    LogAnswer answer{};
    const Reading reading = ReadAll(fds[0], reinterpret_cast<char*>(&answer), sizeof answer, cancellation, deadline);
    close(fds[0]);
    // The child is killed only when the answer is incomplete. The waitpid after it reaps the child
    // on every path, so no zombie is left.
    if (reading != Reading::kDone) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The exceptions are thrown only after the child has been reaped.
    if (reading == Reading::kStopped) throw Stopped();
    if (reading == Reading::kExpired) throw DiscreteLogTimedOut("the discrete logarithm did not finish in time");
    if (reading == Reading::kFailed) throw std::runtime_error("the discrete logarithm's process ended without an answer");
    // Status 2 means the module found no logarithm.
    if (answer.status == 2) return std::nullopt;
    if (answer.status != 0) {
        // Terminates the message at its last byte, whatever the child wrote, so runtime_error
        // never reads past the array.
        answer.message[sizeof answer.message - 1] = '\0';
        throw std::runtime_error(answer.message);
    }
    // Rebuilds the logarithm from its two words. For example, {1, 5} gives 2^64 + 5.
    return (u128{answer.log[0]} << 64) | answer.log[1];
}

// Runs in this process, with no child or deadline. The module fills at most 40 entries and reports
// a failure when the number has more primes than that. count is read only after a zero return.
Factorisation FactoriseWide(u128 odd) {
    const PariModule& module = Module();
    if (module.factor == nullptr) throw FactoringUnavailable(module.failure);
    LcgPariPrime primes[40];
    std::size_t count = 0;
    char message[256] = "";
    if (module.factor(static_cast<std::uint64_t>(odd >> 64), static_cast<std::uint64_t>(odd), primes, 40, &count,
                      message, sizeof message) != 0)
        throw std::runtime_error(message);
    Factorisation result;
    for (std::size_t i = 0; i < count; ++i) result.push_back({(u128{primes[i].high} << 64) | primes[i].low, primes[i].exponent});
    return result;
}

}  // namespace lcg
