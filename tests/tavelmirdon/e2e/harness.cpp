// End-to-end harness: starting the program, feeding its output through
// libvterm, and waiting for screens and for its end under deadlines.
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

// The test process's own environment, which BuildEnvironment copies before dropping and overriding
// entries.
extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// How long one poll of the program's output lasts before re-checking.
constexpr Deadline kStep = 20ms;
// Bound on reading the last output after the program ended.
constexpr Deadline kDrainDeadline = 2s;

// Raises the failing call's errno as an exception (harness set-up only).
[[noreturn]] void Fail(const char* what) {
    // Reads errno at the moment of the throw, so Fail has to be called straight after the failing
    // call, before anything else can change errno.
    throw std::system_error(errno, std::generic_category(), what);
}

// The caller's environment variables that would make runs depend on it.
bool DroppedVariable(std::string_view entry) {
    // The name is everything before the first '='; with no '=' the whole entry counts as the name.
    // For example, "LC_ALL=C" gives "LC_ALL", which the starts_with test drops.
    std::string_view name = entry.substr(0, entry.find('='));
    return name == "LANG" || name.starts_with("LC_") || name == "TERM" || name == "COLUMNS" ||
           name == "LINES";
}

// The child's environment: the caller's, the fixed defaults, the overrides.
std::vector<std::string> BuildEnvironment(const Options& options) {
    // A map keeps one value per name, so a later assignment replaces an earlier one, and the
    // finished list comes out sorted by name.
    std::map<std::string, std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        std::size_t equals = text.find('=');
        // Entries without '=' are skipped, as are the locale, terminal type and size variables, so
        // the child never sees the caller's values for those.
        if (equals == std::string_view::npos || DroppedVariable(text)) continue;
        variables[std::string(text.substr(0, equals))] = std::string(text.substr(equals + 1));
    }
    // The fixed defaults are set before the overrides, so a test can still change them or remove
    // them.
    variables["TERM"] = "xterm-256color";
    variables["LANG"] = "C.UTF-8";
    for (const auto& [name, value] : options.environment) {
        // An empty optional removes the variable, whether it came from the caller or from the
        // defaults, so a test can run the program with no TERM at all.
        if (value) variables[name] = *value;
        else variables.erase(name);
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : variables) result.push_back(name + "=" + value);
    return result;
}

// With no executable in the options, the path built into the tests through TAVELMIRDON_BINARY is
// run.
std::filesystem::path Executable(const Options& options) {
    return options.executable.empty() ? std::filesystem::path(TAVELMIRDON_BINARY)
                                      : options.executable;
}

std::vector<std::string> BuildArguments(const Options& options) {
    std::vector<std::string> result;
    // argv[0] is the executable's path unless the options give their own, and the test's arguments
    // follow it in order.
    result.push_back(options.argv0.empty() ? Executable(options).string() : options.argv0);
    result.insert(result.end(), options.arguments.begin(), options.arguments.end());
    return result;
}

// A null-terminated array of pointers into `strings` for execve.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    // Each pointer points into an element of `strings`, so that vector must stay alive and must
    // not be resized while the result is in use; the array ends with the null pointer that execve
    // needs.
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Writes the help file and anything else the test asked for.
void PrepareDirectory(const std::filesystem::path& dir, const Options& options) {
    // The help file is written in binary mode so its bytes reach the program unchanged, and a
    // stream left in a failed state becomes an exception.
    if (options.helpFile) {
        std::ofstream file(dir / "Tavelmirdon.hlp", std::ios::binary);
        file << *options.helpFile;
        if (!file) throw std::runtime_error("cannot write the help file");
    }
    // The test's own hook runs after the help file is written, so it can inspect, replace or
    // delete that file.
    if (options.prepare) options.prepare(dir);
}

std::filesystem::path WorkingDirectory(const std::filesystem::path& dir, const Options& options) {
    // An empty cwd means the temporary directory itself; a relative one is taken under it and an
    // absolute one is used as given.
    if (options.cwd.empty()) return dir;
    return options.cwd.is_absolute() ? options.cwd : dir / options.cwd;
}

// Everything the child needs, built before fork so the child only calls
// async-signal-safe functions.
struct Launch {
    // The file execve runs: either the program or, under a wrapper, the wrapper's first word after
    // a PATH search.
    std::string path;
    std::string cwd;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    // argv and envp point into arguments and environment, so they are built only once those two
    // vectors hold their final contents.
    std::vector<char*> argv;
    std::vector<char*> envp;
};

// The wrapper's program as execve needs it: a bare name is looked up in PATH.
std::string ResolveCommand(const std::string& name) {
    // A name containing '/' is used as given, the way a shell treats it, and no search is made.
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    // When PATH is unset, "/usr/bin:/bin" is searched instead.
    std::istringstream directories(path ? path : "/usr/bin:/bin");
    for (std::string directory; std::getline(directories, directory, ':');) {
        // An empty PATH element stands for the current directory; for example, "::/bin" tries
        // "./name" twice and then "/bin/name".
        std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    // When nothing executable is found, the bare name is returned, so execve fails in the child
    // and the child reports that it could not start the program.
    return name;
}

Launch BuildLaunch(const std::filesystem::path& dir, const Options& options) {
    Launch launch;
    launch.path = Executable(options).string();
    launch.cwd = WorkingDirectory(dir, options).string();
    launch.arguments = BuildArguments(options);
    // With a wrapper such as "tool -q", the arguments become "tool", "-q", the program's path, and
    // then the test's arguments, and execve runs the resolved "tool".
    if (std::vector<std::string> wrapper = WrapperCommand(); !wrapper.empty()) {
        // The tool runs the program: its path follows the tool's own words.
        launch.arguments[0] = launch.path;
        launch.arguments.insert(launch.arguments.begin(), wrapper.begin(), wrapper.end());
        launch.path = ResolveCommand(wrapper[0]);
    }
    launch.environment = BuildEnvironment(options);
    // This comes after every insertion into the string vectors, since an insertion could move
    // their elements and leave earlier pointers dangling.
    launch.argv = Pointers(launch.arguments);
    launch.envp = Pointers(launch.environment);
    return launch;
}

// In the child: default signal dispositions, the working directory, exec.
[[noreturn]] void ExecChild(const Launch& launch) {
    // The child inherits the test process's signal mask and dispositions (RunWithPipes, for one,
    // ignores SIGPIPE), so the mask is cleared and every handler is reset, letting the program
    // start as it would from a shell.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
    // execve is tried only if chdir succeeds; a failure of either falls through to the message and
    // to exit status 127.
    if (chdir(launch.cwd.c_str()) == 0) execve(launch.path.c_str(), launch.argv.data(), launch.envp.data());
    const char message[] = "e2e harness: cannot start the program\n";
    (void)!write(2, message, sizeof message - 1);
    // _exit skips the atexit handlers and the stdio buffers copied from the test process, so
    // nothing of the tests is flushed or run twice.
    _exit(127);
}

// A status that is neither an exit nor a signal, such as a stop, leaves both flags false, and
// Describe then reports "not ended".
ExitStatus StatusOf(int waitStatus) {
    ExitStatus status;
    if (WIFEXITED(waitStatus)) {
        status.exited = true;
        status.code = WEXITSTATUS(waitStatus);
    } else if (WIFSIGNALED(waitStatus)) {
        status.signalled = true;
        status.signal = WTERMSIG(waitStatus);
    }
    return status;
}

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, std::uint32_t c) {
    // Standard UTF-8 encoding by range. For example, U+00E9 gives 0xC0|(0xE9>>6) = 0xC3, then
    // 0x80|(0xE9&0x3F) = 0xA9.
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// One cell's characters; an empty cell reads as a space.
std::string CellText(const VTermScreenCell& cell) {
    // A cell whose first code point is zero or has all bits set reads as one space, which keeps a
    // row's text aligned with its columns.
    if (cell.chars[0] == 0 || cell.chars[0] == std::uint32_t(-1)) return " ";
    std::string text;
    // A cell can hold a base character and combining ones, up to VTERM_MAX_CHARS_PER_CELL code
    // points; reading stops at the first zero.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) AppendUtf8(text, cell.chars[i]);
    return text;
}

// Maps a libvterm colour to one number: kDefaultColour for the default, the palette index for an
// indexed colour, and kRgbColour for any direct colour. This is what lets tests compare cells with
// constants such as kWhite.
int ColourNumber(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return kDefaultColour;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return kRgbColour;
}

// Writes all of `bytes` to `fd` (replies to the program: a few bytes).
void WriteAll(int fd, std::string_view bytes) {
    // Loops over partial writes; an error or a zero-byte write drops whatever is left without
    // reporting it.
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written <= 0) return;
        bytes.remove_prefix(std::size_t(written));
    }
}

// libvterm's parser callbacks for what it does not handle itself.
VTermParserCallbacks commandStringFallback{};

// Truncates toward zero and is used only for poll timeouts, which take whole milliseconds.
int Milliseconds(Clock::duration d) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

}  // namespace

// Splits the variable on whitespace with no quoting; when it is unset or blank the result is empty
// and no wrapper is used.
std::vector<std::string> WrapperCommand() {
    std::vector<std::string> words;
    const char* wrapper = std::getenv("TAVELMIRDON_E2E_WRAPPER");
    std::istringstream text(wrapper ? wrapper : "");
    for (std::string word; text >> word;) words.push_back(word);
    return words;
}

int SlowdownFactor() {
    const char* factor = std::getenv("TAVELMIRDON_E2E_SLOWDOWN");
    // atoi turns text that is not a number into 0, so, like zero or a negative value, it gives a
    // factor of 1; "3" triples every deadline.
    int value = factor ? std::atoi(factor) : 1;
    return value > 1 ? value : 1;
}

Deadline Scaled(Deadline deadline) {
    // The factor is read from the environment again on every call, so a change to the variable
    // takes effect at the next wait.
    return deadline * SlowdownFactor();
}

std::string Describe(const ExitStatus& status) {
    if (status.exited) return "exit status " + std::to_string(status.code);
    if (status.signalled)
        return "killed by signal " + std::to_string(status.signal) + " (" + strsignal(status.signal) + ")";
    return "not ended";
}

::testing::AssertionResult ExitedWith(const ExitStatus& status, int code) {
    // A signal death or a program that has not ended fails just as a different code does, and the
    // message says which of these happened.
    if (status.exited && status.code == code) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected exit status " << code << ", got " << Describe(status);
}

::testing::AssertionResult SameModes(const termios& expected, const termios& actual) {
    std::ostringstream differences;
    auto flag = [&](const char* name, tcflag_t e, tcflag_t a) {
        // Flags are printed in octal to match how termios bits are usually written, and std::dec
        // is restored afterwards so the c_cc values print in decimal.
        if (e != a) differences << "\n  " << name << ": expected 0" << std::oct << e << ", got 0" << a << std::dec;
    };
    flag("c_iflag", expected.c_iflag, actual.c_iflag);
    flag("c_oflag", expected.c_oflag, actual.c_oflag);
    flag("c_cflag", expected.c_cflag, actual.c_cflag);
    flag("c_lflag", expected.c_lflag, actual.c_lflag);
    // Every control character is compared by its index, and each difference is listed on its own
    // line.
    for (int i = 0; i < NCCS; ++i)
        if (expected.c_cc[i] != actual.c_cc[i])
            differences << "\n  c_cc[" << i << "]: expected " << int(expected.c_cc[i]) << ", got "
                        << int(actual.c_cc[i]);
    if (differences.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "terminal modes differ:" << differences.str();
}

TempDir::TempDir() {
    // mkdtemp replaces the trailing XXXXXX inside the buffer it is given, which is why the path is
    // read back from `pattern` afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "tavelmirdon-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data())) Fail("mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing; a directory that cannot be
    // removed is left behind.
    std::filesystem::remove_all(path_, ignored);
}

// The directory and the launch data are made before fork, the pseudo-terminal and the emulator
// next, and fork comes last, so the child only has to set up its terminal and exec.
Terminal::Terminal(Options options) : rows_(options.rows), columns_(options.columns) {
    PrepareDirectory(dir_.Path(), options);
    Launch launch = BuildLaunch(dir_.Path(), options);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    // The window size is given at creation, so the program's first size query already sees rows_
    // by columns_.
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) Fail("openpty");
    // Close-on-exec keeps these descriptors out of every other child; login_tty later copies the
    // slave onto 0 to 2, and those copies do not carry the flag.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // The modes before the program runs, kept so a test can check with SameModes that the program
    // restores them.
    if (tcgetattr(slave_, &modesAtStart_) != 0) Fail("tcgetattr");
    vterm_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_reset(screen_, 1);
    answers_ = options.answers;
    // libvterm's answers to the program's queries go through OnReply, which applies the options'
    // answer settings.
    vterm_output_set_callback(vterm_, OnReply, this);
    // The fallback table is one object at namespace scope, used by every Terminal; only its
    // command-string entry is filled in, and each screen is given its own Terminal as the user
    // pointer.
    commandStringFallback.osc = OnCommandString;
    vterm_screen_set_unrecognised_fallbacks(screen_, &commandStringFallback, this);
    pid_ = fork();
    if (pid_ < 0) Fail("fork");
    if (pid_ == 0) {
        close(master_);
        // login_tty starts a new session with the slave as its controlling terminal and standard
        // streams; if it fails, the child ends with 126 before exec.
        if (login_tty(slave_) != 0) _exit(126);
        ExecChild(launch);
    }
}

Terminal::~Terminal() {
    // A program that has not ended is killed and then reaped, so no zombie is left; one that has
    // ended was already reaped by Finish.
    if (!finished_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
    if (vterm_) vterm_free(vterm_);
}

void Terminal::Send(std::string_view bytes) {
    // Keys go the same way as a paste: a program echoing into a full
    // terminal must never wait on a test that waits to write.
    if (auto sent = Paste(bytes); !sent) ADD_FAILURE() << sent.message();
}

::testing::AssertionResult Terminal::Paste(std::string_view bytes, Deadline deadline) {
    // The master is made non-blocking only for the length of the paste, and the original flags are
    // put back afterwards.
    const int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    auto end = Clock::now() + Scaled(deadline);
    std::size_t total = bytes.size();
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    while (!bytes.empty()) {
        if (CheckExited()) {
            result = Failure("program ended (" + Describe(exit_) + ") with " + std::to_string(bytes.size()) +
                             " of " + std::to_string(total) + " pasted bytes unsent");
            break;
        }
        if (Clock::now() >= end) {
            result = Failure("timed out pasting: " + std::to_string(bytes.size()) + " of " +
                             std::to_string(total) + " bytes unsent");
            break;
        }
        pollfd p{master_, POLLIN | POLLOUT, 0};
        // Reading and writing are polled together, so that a program echoing into a full
        // pseudo-terminal and a test waiting to write can never block each other.
        if (poll(&p, 1, int(kStep.count())) <= 0) continue;
        // At most one read of up to 4096 bytes per turn, which is enough to keep the program's
        // output moving.
        if (p.revents & POLLIN) ReadFor(0ms);
        if (p.revents & POLLOUT) {
            ssize_t written = write(master_, bytes.data(), bytes.size());
            if (written > 0) bytes.remove_prefix(std::size_t(written));
            else if (written < 0 && errno != EAGAIN && errno != EINTR) Fail("write to the program");
        }
    }
    fcntl(master_, F_SETFL, flags);
    return result;
}

void Terminal::Signal(int signal) {
    // Once the program has been reaped its pid could belong to another process, so no signal is
    // sent after that.
    if (!finished_) kill(pid_, signal);
}

// libvterm's answers to queries: passed on as the terminal of the options
// would, or dropped.
void Terminal::OnReply(const char* bytes, std::size_t count, void* user) {
    auto* terminal = static_cast<Terminal*>(user);
    std::string_view reply(bytes, count);
    // A reply ending in 'c' answers a device-attributes query and one ending in 'R' reports the
    // cursor position; each is dropped unless the options say the terminal answers it.
    if (reply.ends_with('c') && !terminal->answers_.attributes) return;
    if (reply.ends_with('R') && !terminal->answers_.position) return;
    terminal->Reply(reply);
}

// Operating system commands libvterm leaves alone: the background query.
int Terminal::OnCommandString(const char* command, std::size_t length, void* user) {
    auto* terminal = static_cast<Terminal*>(user);
    // Only the background-colour query "11;?" is taken. Returning 0 hands every other command back
    // to libvterm, while 1 marks the query as handled even when no answer is set, so the program
    // then gets no reply at all.
    if (std::string_view(command, length) != "11;?") return 0;
    if (terminal->answers_.background) terminal->Reply(*terminal->answers_.background);
    return 1;
}

void Terminal::Reply(std::string_view bytes) {
    // While held, replies are gathered and neither recorded nor sent, until ReleaseReplies.
    if (answers_.held) {
        held_ += bytes;
        return;
    }
    replies_ += bytes;
    // After HangUp the reply is still recorded in replies_, but nothing is written.
    if (master_ >= 0) WriteAll(master_, bytes);
}

void Terminal::ReleaseReplies() {
    // The buffer is emptied and the hold flag cleared before Reply, so the gathered bytes are sent
    // at once instead of being held again.
    std::string held = std::exchange(held_, {});
    answers_.held = false;
    Reply(held);
}

void Terminal::Resize(int columns, int rows) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // Setting the size on the master makes the kernel send SIGWINCH to the program's foreground
    // group; the emulator is resized to match so later rows are read at the new size.
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) Fail("TIOCSWINSZ");
    vterm_set_size(vterm_, rows, columns);
    rows_ = rows;
    columns_ = columns;
}

// Writes straight into the emulator, as if another program had drawn on the terminal; these bytes
// do not reach the program and are not kept in output_.
void Terminal::ShellWrites(std::string_view bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }

::testing::AssertionResult Terminal::WaitForStopped(Deadline deadline) {
    auto end = Clock::now() + Scaled(deadline);
    for (;;) {
        // Pending output is fed first so the screen is up to date before the status is checked.
        while (ReadFor(0ms)) {
        }
        if (finished_) return Failure("program ended (" + Describe(exit_) + ") while waiting for it to stop");
        int waitStatus = 0;
        // WUNTRACED reports stops as well as ends; any other status means the program ended, and
        // the next turn of the loop reports that.
        if (waitpid(pid_, &waitStatus, WNOHANG | WUNTRACED) == pid_) {
            if (WIFSTOPPED(waitStatus)) {
                while (ReadFor(0ms)) {
                }
                return ::testing::AssertionSuccess();
            }
            Finish(waitStatus);
            continue;
        }
        auto now = Clock::now();
        if (now >= end) return Failure("timed out waiting for the program to stop");
        // Rounding up keeps a remainder under one millisecond from becoming a zero timeout; for
        // example, 0.4 ms left waits 1 ms.
        ReadFor(std::min<Deadline>(kStep, std::chrono::ceil<Deadline>(end - now)));
    }
}

void Terminal::HangUp() {
    // Closing the master hangs up the terminal for the program; Finish and Reply check for -1
    // afterwards.
    if (master_ >= 0) close(master_);
    master_ = -1;
}

namespace {

VTermScreenCell GetCell(VTermScreen* screen, int rows, int columns, int row, int column) {
    // Rows and columns count from 1 here but from 0 in libvterm; anything off the screen throws
    // instead of reading a stray cell.
    if (row < 1 || row > rows || column < 1 || column > columns)
        throw std::out_of_range("cell " + std::to_string(row) + "," + std::to_string(column) +
                                " is off the screen");
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
    return cell;
}

}  // namespace

std::string Terminal::Row(int row, bool trim) const {
    std::string text;
    int skip = 0;
    for (int column = 1; column <= columns_; ++column) {
        // Columns covered by a wide character are skipped. For example, a width-2 cell in column 5
        // makes column 6 add nothing, so the character is not followed by a space.
        if (skip-- > 0) continue;  // the right half of a wide character
        VTermScreenCell cell = GetCell(screen_, rows_, columns_, row, column);
        text += CellText(cell);
        skip = cell.width > 1 ? cell.width - 1 : 0;
    }
    // Trailing spaces are removed; an all-space row becomes "" because npos + 1 wraps to 0.
    if (trim) text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string Terminal::Cell(int row, int column) const {
    return CellText(GetCell(screen_, rows_, columns_, row, column));
}

int Terminal::Foreground(int row, int column) const {
    return ColourNumber(GetCell(screen_, rows_, columns_, row, column).fg, true);
}

int Terminal::Background(int row, int column) const {
    return ColourNumber(GetCell(screen_, rows_, columns_, row, column).bg, false);
}

bool Terminal::Bold(int row, int column) const {
    return GetCell(screen_, rows_, columns_, row, column).attrs.bold;
}

Position Terminal::Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
    // libvterm counts from 0, so the position is turned into 1-based values to match Row and Cell.
    return {pos.row + 1, pos.col + 1};
}

// The pen holds the attributes for the next characters written, which can differ from any cell
// already on the screen.
int Terminal::PenForeground() const {
    VTermValue value{};
    vterm_state_get_penattr(vterm_obtain_state(vterm_), VTERM_ATTR_FOREGROUND, &value);
    return ColourNumber(value.color, true);
}

int Terminal::PenBackground() const {
    VTermValue value{};
    vterm_state_get_penattr(vterm_obtain_state(vterm_), VTERM_ATTR_BACKGROUND, &value);
    return ColourNumber(value.color, false);
}

int Terminal::FindRow(std::string_view text) const {
    // Untrimmed rows are searched, so the text may include trailing spaces; the first match wins,
    // and 0 means none, since rows start at 1.
    for (int row = 1; row <= rows_; ++row)
        if (Row(row, false).find(text) != std::string::npos) return row;
    return 0;
}

std::string Terminal::Screen() const {
    std::ostringstream text;
    Position cursor = Cursor();
    text << "screen " << columns_ << "x" << rows_ << ", cursor at row " << cursor.row << " column "
         << cursor.column << (finished_ ? ", program " + Describe(exit_) : std::string()) << ":\n";
    for (int row = 1; row <= rows_; ++row) {
        // Row numbers under 10 get a leading space so the bars line up in the dump.
        text << (row < 10 ? " " : "") << row << "|" << Row(row, true) << "\n";
    }
    return text.str();
}

void Terminal::Feed(const char* bytes, std::size_t count) {
    // The raw bytes are kept besides the screen, so tests can check exactly what the program sent.
    output_.append(bytes, count);
    vterm_input_write(vterm_, bytes, count);
}

// Waits up to `wait` for output and feeds one read of it; true if any came.
bool Terminal::ReadFor(Deadline wait) {
    pollfd p{master_, POLLIN, 0};
    // A wait of 0 only checks for output; the timeout is whole milliseconds.
    int ready = poll(&p, 1, int(wait.count()));
    // A hang-up without readable data counts as no output.
    if (ready <= 0 || !(p.revents & POLLIN)) return false;
    char buffer[4096];
    ssize_t count = read(master_, buffer, sizeof buffer);
    // A read error, such as EIO once every slave descriptor is closed, also counts as no output.
    if (count <= 0) return false;
    Feed(buffer, std::size_t(count));
    return true;
}

void Terminal::Pump() {
    while (ReadFor(0ms)) {
    }
    CheckExited();
}

// Notices the program's end without waiting for it.
bool Terminal::CheckExited() {
    if (finished_) return true;
    int waitStatus = 0;
    // With WNOHANG, waitpid returns 0 while the program runs, so only the program's own pid means
    // it has ended.
    if (waitpid(pid_, &waitStatus, WNOHANG) != pid_) return false;
    Finish(waitStatus);
    return true;
}

// Records the end: the modes left behind, then every byte still in the
// pseudo-terminal (reading ends with EIO once our slave side is closed).
void Terminal::Finish(int waitStatus) {
    finished_ = true;
    exit_ = StatusOf(waitStatus);
    // Our slave descriptor is still open here, so the modes the program left can be read. If that
    // fails while the master is open, it is an error; after a hang-up the modes are recorded as
    // all zero.
    if (tcgetattr(slave_, &modesAtExit_) != 0) {
        if (master_ >= 0) Fail("tcgetattr");
        modesAtExit_ = termios{};  // hung up: the terminal is gone
    }
    // Closing our slave copy lets reads end with EIO once the program's copies are gone, which
    // ends the drain below.
    close(slave_);
    slave_ = -1;
    if (master_ < 0) return;  // hung up: nothing more to read
    auto end = Clock::now() + Scaled(kDrainDeadline);
    char buffer[4096];
    while (Clock::now() < end) {
        pollfd p{master_, POLLIN, 0};
        // Each poll waits for the time left on the drain deadline, and a timeout ends the drain.
        if (poll(&p, 1, Milliseconds(end - Clock::now())) <= 0) break;
        ssize_t count = read(master_, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        Feed(buffer, std::size_t(count));
    }
}

termios Terminal::Modes() const {
    // After the end, the slave has been closed, so the modes recorded at exit are returned.
    if (slave_ < 0) return modesAtExit_;
    termios modes{};
    if (tcgetattr(slave_, &modes) != 0) Fail("tcgetattr");
    return modes;
}

::testing::AssertionResult Terminal::Failure(std::string_view what) const {
    // Every failure carries a dump of the screen, so a failing test shows what the program had
    // drawn.
    return ::testing::AssertionFailure() << what << "\n" << Screen();
}

::testing::AssertionResult Terminal::WaitUntil(const std::function<bool()>& done, std::string_view what,
                                               Deadline deadline) {
    deadline = Scaled(deadline);
    auto end = Clock::now() + deadline;
    for (;;) {
        if (done()) return ::testing::AssertionSuccess();
        if (finished_)
            return Failure("program ended (" + Describe(exit_) + ") while waiting for " + std::string(what));
        auto now = Clock::now();
        if (now >= end)
            return Failure("timed out after " + std::to_string(deadline.count()) + " ms waiting for " +
                           std::string(what));
        Deadline step = std::min<Deadline>(kStep, std::chrono::ceil<Deadline>(end - now));
        // Only a step with no output checks for the end. done() is tested before finished_, so a
        // screen finished just before the program ends still passes.
        if (!ReadFor(step)) CheckExited();
    }
}

::testing::AssertionResult Terminal::WaitForText(int row, std::string_view text, Deadline deadline) {
    return WaitUntil([&] { return Row(row, false).find(text) != std::string::npos; },
                     "row " + std::to_string(row) + " to contain \"" + std::string(text) + "\"", deadline);
}

::testing::AssertionResult Terminal::WaitForRow(int row, std::string_view text, Deadline deadline) {
    // Row trims trailing spaces, so `text` must be given without them.
    return WaitUntil([&] { return Row(row) == text; },
                     "row " + std::to_string(row) + " to read \"" + std::string(text) + "\"", deadline);
}

::testing::AssertionResult Terminal::WaitForScreenContaining(std::string_view text, Deadline deadline) {
    auto contains = [&] {
        for (int row = 1; row <= rows_; ++row)
            if (Row(row, false).find(text) != std::string::npos) return true;
        return false;
    };
    return WaitUntil(contains, "the screen to contain \"" + std::string(text) + "\"", deadline);
}

::testing::AssertionResult Terminal::WaitForCursor(int row, int column, Deadline deadline) {
    return WaitUntil([&] { return Cursor() == Position{row, column}; },
                     "the cursor at row " + std::to_string(row) + " column " + std::to_string(column),
                     deadline);
}

::testing::AssertionResult Terminal::WaitForExit(Deadline deadline) {
    deadline = Scaled(deadline);
    auto end = Clock::now() + deadline;
    // Output is fed throughout, so a program blocked writing into a full terminal can still reach
    // its end.
    while (!finished_) {
        auto now = Clock::now();
        if (now >= end)
            return Failure("program still running after " + std::to_string(deadline.count()) + " ms");
        Deadline step = std::min<Deadline>(kStep, std::chrono::ceil<Deadline>(end - now));
        if (!ReadFor(step)) CheckExited();
    }
    return ::testing::AssertionSuccess();
}

namespace {

// Both ends of a pipe, closed on exec.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        // pipe2 sets close-on-exec on both ends; the child's dup2 copies onto 0 to 2 do not carry
        // the flag, so only those reach the program.
        if (pipe2(fds, O_CLOEXEC) != 0) Fail("pipe2");
        read = fds[0];
        write = fds[1];
    }
};

void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Reads what one pipe has into `into`; closes it at its end.
void ReadPipe(int& fd, std::string& into) {
    char buffer[4096];
    ssize_t count = read(fd, buffer, sizeof buffer);
    // EINTR and EAGAIN leave the descriptor open; end of file or any other error closes it and
    // sets -1, which poll then ignores.
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (count <= 0) CloseFd(fd);
    else into.append(buffer, std::size_t(count));
}

}  // namespace

PipeRun RunWithPipes(std::string_view input, Options options, Deadline deadline) {
    // Ignored for the whole test process, so writing into the stdin of a program that has stopped
    // reading returns EPIPE instead of killing the tests; ExecChild resets it for the child.
    signal(SIGPIPE, SIG_IGN);  // a program that ends early must not kill the tests
    TempDir dir;
    PrepareDirectory(dir.Path(), options);
    Launch launch = BuildLaunch(dir.Path(), options);
    Pipe in, out, err;
    pid_t pid = fork();
    if (pid < 0) Fail("fork");
    if (pid == 0) {
        dup2(in.read, 0);
        dup2(out.write, 1);
        dup2(err.write, 2);
        ExecChild(launch);
    }
    // The parent closes its copies of the child's ends, so the output pipes reach end of file once
    // the program's copies close.
    CloseFd(in.read);
    CloseFd(out.write);
    CloseFd(err.write);
    // Non-blocking writes let a large input go in pieces while output is still being read.
    fcntl(in.write, F_SETFL, O_NONBLOCK);

    PipeRun run;
    auto end = Clock::now() + Scaled(deadline);
    bool reaped = false;
    int waitStatus = 0;
    // Runs until both output pipes are closed and the child is reaped, or until the deadline.
    while (Clock::now() < end && (out.read >= 0 || err.read >= 0 || !reaped)) {
        // Once all input is sent, stdin is closed so the program sees end of input; CloseFd can
        // safely be called again on the next turn.
        if (input.empty()) CloseFd(in.write);
        pollfd fds[3] = {{in.write, POLLOUT, 0}, {out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
        poll(fds, 3, int(kStep.count()));
        // An error or hang-up also leads to a write, so that failure is seen through errno and the
        // rest of the input can be dropped.
        if (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) {
            ssize_t written = write(in.write, input.data(), input.size());
            if (written > 0) input.remove_prefix(std::size_t(written));
            else if (errno != EAGAIN && errno != EINTR) input = {};  // the program closed its input
        }
        if (fds[1].revents) ReadPipe(out.read, run.output);
        if (fds[2].revents) ReadPipe(err.read, run.errors);
        if (!reaped) reaped = waitpid(pid, &waitStatus, WNOHANG) == pid;
    }
    // A program still running at the deadline is killed and reaped, and the run records finished
    // as false.
    if (!reaped) {
        kill(pid, SIGKILL);
        waitpid(pid, &waitStatus, 0);
    }
    run.finished = reaped;
    // For a program killed at the deadline, this is the status of that kill.
    run.status = StatusOf(waitStatus);
    CloseFd(in.write);
    CloseFd(out.read);
    CloseFd(err.read);
    return run;
}

}  // namespace e2e
