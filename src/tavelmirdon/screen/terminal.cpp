// The terminal device: modes, signals, window size and raw I/O.
#include "tavelmirdon/screen/terminal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace terminal {
namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;

// All of the device's state; the flags are written by signal handlers.
struct State {
    // Input counts as a terminal only when its modes could be read (see Start), so raw mode always
    // has saved modes to give back.
    bool inputIsTerminal = false;
    bool outputIsTerminal = false;
    // Kept as they are when the size cannot be read or reads as zero.
    int columns = 80;
    int rows = 25;
    termios inputModes{};   // as found at start
    termios outputModes{};  // as found at start, when output is another terminal
    // Set only when tcsetattr succeeded and cleared only when the restore succeeds, so Restore
    // touches just what was changed and tries a failed restore again on its next call.
    bool inputChanged = false;
    bool outputChanged = false;
    // Once set it stays set, and every later WriteOutput drops its bytes.
    bool outputBroken = false;
    // The handler's wake pipe; -1 when the pipe could not be made, and ReadInput then polls input
    // alone.
    int wakeRead = -1;
    int wakeWrite = -1;
};
State state;
// Only the first of SIGINT, SIGTERM and SIGHUP is kept; it is never cleared once set.
volatile sig_atomic_t pendingSignal = 0;
volatile sig_atomic_t stopRequested = 0;
volatile sig_atomic_t resized = 0;

// Wakes the wait for input; the main flow acts on the flags.
void OnSignal(int signal) {
    // The write below may change errno; it is put back so the interrupted code sees its own.
    int savedErrno = errno;
    if (signal == SIGTSTP) stopRequested = 1;
    else if (signal == SIGWINCH) resized = 1;
    else if (pendingSignal == 0) pendingSignal = signal;
    // A byte on the pipe makes the poll in ReadInput return; the pipe is non-blocking, so a full
    // pipe makes this write fail rather than hang the handler.
    if (state.wakeWrite >= 0) [[maybe_unused]] auto ignored = write(state.wakeWrite, "", 1);
    errno = savedErrno;
}

void Handle(int signal) {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a wait or a write returns at once
    sigaction(signal, &action, nullptr);
}

// Raw input: keys one by one, no echo, no signal keys, no flow control;
// output unprocessed, so a line feed moves straight down.
void EnterRawMode() {
    // Raw mode goes on the input when it is a terminal; only when output alone is a terminal is
    // its output processing turned off instead.
    if (state.inputIsTerminal) {
        termios raw = state.inputModes;
        raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
        raw.c_oflag &= ~OPOST;
        raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        raw.c_cflag &= ~(CSIZE | PARENB);
        raw.c_cflag |= CS8;
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        // TCSADRAIN changes the modes only after queued output has been sent.
        state.inputChanged = tcsetattr(kInput, TCSADRAIN, &raw) == 0;
    } else if (state.outputIsTerminal) {
        termios plain = state.outputModes;
        plain.c_oflag &= ~OPOST;
        state.outputChanged = tcsetattr(kOutput, TCSADRAIN, &plain) == 0;
    }
}

void ReadWindowSize() {
    winsize size{};
    // The output is asked first, so a terminal on standard output gives the size even when input
    // is a pipe.
    int fd = state.outputIsTerminal ? kOutput : kInput;
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        state.columns = size.ws_col;
        state.rows = size.ws_row;
    }
}

void OpenWakePipe() {
    int fds[2];
    if (pipe(fds) != 0) return;
    for (int fd : fds) {
        // Non-blocking, so neither the handler's write nor the drain can block; close-on-exec
        // keeps the pipe from child processes.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    state.wakeRead = fds[0];
    state.wakeWrite = fds[1];
}

void DrainWakePipe() {
    char sink[64];
    while (read(state.wakeRead, sink, sizeof sink) > 0) {
    }
}

}  // namespace

void Start() {
    state.inputIsTerminal = isatty(kInput) == 1 && tcgetattr(kInput, &state.inputModes) == 0;
    state.outputIsTerminal = isatty(kOutput) == 1;
    // Output's modes are saved only when raw mode will not be set on input.
    if (state.outputIsTerminal && !state.inputIsTerminal) tcgetattr(kOutput, &state.outputModes);
    ReadWindowSize();
    OpenWakePipe();
    // With SIGPIPE ignored, a write to a closed pipe fails with an error and WriteOutput marks the
    // output broken, instead of the process dying.
    signal(SIGPIPE, SIG_IGN);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) Handle(s);
    // Without terminal input, SIGTSTP keeps its default action.
    if (state.inputIsTerminal) Handle(SIGTSTP);
    if (state.inputIsTerminal || state.outputIsTerminal) Handle(SIGWINCH);
    EnterRawMode();
}

void Restore() {
    if (state.inputChanged && tcsetattr(kInput, TCSADRAIN, &state.inputModes) == 0) state.inputChanged = false;
    if (state.outputChanged && tcsetattr(kOutput, TCSADRAIN, &state.outputModes) == 0) state.outputChanged = false;
}

void Resume() { EnterRawMode(); }

bool InputIsTerminal() { return state.inputIsTerminal; }
bool OutputIsTerminal() { return state.outputIsTerminal; }
int Columns() { return state.columns; }
int Rows() { return state.rows; }
int PendingSignal() { return pendingSignal; }

// Flags are checked before each wait in a fixed order: a pending signal before a stop, a stop
// before a resize. If SIGINT and SIGWINCH both arrive, Signalled is returned and the resize stays
// flagged.
Wait ReadInput(unsigned char* buffer, int capacity, int timeoutMs, int& count) {
    count = 0;
    for (;;) {
        if (pendingSignal != 0) return Wait::Signalled;
        // Not cleared here: until StopSelf clears it, every call returns Stopped again.
        if (stopRequested != 0) return Wait::Stopped;
        if (resized != 0) {
            // The size is read anew before Resized is returned, so Columns and Rows already give
            // the new size.
            resized = 0;
            ReadWindowSize();
            return Wait::Resized;
        }
        pollfd fds[2] = {{kInput, POLLIN, 0}, {state.wakeRead, POLLIN, 0}};
        int ready = poll(fds, state.wakeRead >= 0 ? 2 : 1, timeoutMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            // Any poll failure other than an interruption ends the input.
            return Wait::EndOfInput;
        }
        if (ready == 0) return Wait::Timeout;
        if (fds[1].revents != 0) DrainWakePipe();
        if (fds[0].revents & POLLNVAL) return Wait::EndOfInput;
        // Hang-up and error count as readable so that the read below reports them as end of input;
        // a wake byte alone loops back to the flags.
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        ssize_t got = read(kInput, buffer, static_cast<std::size_t>(capacity));
        if (got > 0) {
            count = static_cast<int>(got);
            return Wait::Bytes;
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return Wait::EndOfInput;  // end of file, or the terminal went away
    }
}

void WriteOutput(std::string_view bytes) {
    while (!bytes.empty() && !state.outputBroken) {
        ssize_t written = write(kOutput, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            // An interrupted write with no pending signal is retried.
            if (pendingSignal != 0) return;  // leaving: the rest is abandoned
        } else if (written < 0 && errno == EAGAIN) {
            // A full non-blocking output is waited on until it takes bytes again.
            pollfd fd{kOutput, POLLOUT, 0};
            poll(&fd, 1, -1);
        } else {
            state.outputBroken = true;  // closed pipe or vanished terminal
        }
    }
}

void StopSelf() {
    // Cleared first, so a wait after the stop does not return Stopped again; the modes are given
    // back for the shell, SIGSTOP (which cannot be caught) stops the process until it is
    // continued, and raw mode is then set again.
    stopRequested = 0;
    Restore();
    kill(getpid(), SIGSTOP);
    Resume();
}

}  // namespace terminal
