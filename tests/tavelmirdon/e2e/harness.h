// End-to-end harness: runs the real program in a pseudo-terminal (or on
// plain pipes) in a fresh working directory and reads its screen through
// libvterm: characters, colours, bold, cursor. Every wait polls the
// program's output under a deadline; nothing sleeps for a fixed time.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

using namespace std::chrono_literals;
using Deadline = std::chrono::milliseconds;
inline constexpr Deadline kDefaultDeadline = 5s;

// Running the program under a tool. TAVELMIRDON_E2E_WRAPPER holds a command
// prefix, words parted by spaces (e.g. "valgrind -q --error-exitcode=99"),
// put before the program's path; argv[0] is then the program's path.
// TAVELMIRDON_E2E_SLOWDOWN holds a whole factor by which every deadline of
// the harness is multiplied (default 1).
std::vector<std::string> WrapperCommand();
int SlowdownFactor();
// `deadline` multiplied by the slowdown factor; every wait here applies it.
Deadline Scaled(Deadline deadline);

// What terminals send for the keys the tests press (xterm, normal modes).
namespace keys {
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kEsc = "\x1b";
inline constexpr std::string_view kBackspace = "\x7f";
inline constexpr std::string_view kCtrlC = "\x03";
inline constexpr std::string_view kCtrlS = "\x13";
inline constexpr std::string_view kCtrlY = "\x19";
inline constexpr std::string_view kCtrlZ = "\x1a";
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kRight = "\x1b[C";
inline constexpr std::string_view kLeft = "\x1b[D";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kEnd = "\x1b[F";
inline constexpr std::string_view kF1 = "\x1bOP";
}  // namespace keys

// Colour answers besides a palette index 0-255.
inline constexpr int kDefaultColour = -1;  // the terminal's own default
inline constexpr int kRgbColour = -2;      // a direct RGB colour

// How the terminal answers the program's queries. libvterm answers device
// attributes and cursor position queries itself, and nothing else; the
// harness answers the background colour query and drops what a terminal
// would not answer.
struct Answers {
    // The whole reply to the background colour query; std::nullopt: none.
    std::optional<std::string> background;
    bool attributes = true;  // device attributes
    bool position = true;    // cursor position
    // Replies are held back until ReleaseReplies(), as over a slow link.
    bool held = false;
};
inline const std::string kLightBackgroundReply = "\x1b]11;rgb:ffff/ffff/ffff\x1b\\";
inline const std::string kDarkBackgroundReply = "\x1b]11;rgb:0000/0000/0000\a";

struct Options {
    int columns = 80;
    int rows = 25;
    Answers answers;
    // Bytes of Tavelmirdon.hlp written into the working directory; empty
    // by default (no help pages); std::nullopt writes no file at all.
    std::optional<std::string> helpFile = std::string();
    // Environment changes applied after the defaults (the caller's
    // environment without LANG, LC_*, TERM, COLUMNS, LINES, then
    // TERM=xterm-256color and LANG=C.UTF-8); std::nullopt unsets.
    std::map<std::string, std::optional<std::string>> environment;
    // Command-line arguments after argv[0].
    std::vector<std::string> arguments;
    // argv[0]; empty: the executable's path.
    std::string argv0;
    // Program to run; empty: the built tavelmirdon.
    std::filesystem::path executable;
    // Working directory; empty: the fresh temporary directory. A relative
    // path is taken inside the temporary directory.
    std::filesystem::path cwd;
    // Called with the temporary directory before the program starts, after
    // the help file is written: for extra files and directories.
    std::function<void(const std::filesystem::path&)> prepare;
};

struct ExitStatus {
    bool exited = false;     // ended by exit(): `code` holds its status
    int code = -1;
    bool signalled = false;  // killed by `signal`
    int signal = 0;
};
std::string Describe(const ExitStatus& status);
// Success when the program exited normally with `code`.
::testing::AssertionResult ExitedWith(const ExitStatus& status, int code);

struct Position {
    int row;
    int column;
    bool operator==(const Position&) const = default;
};

// Success when the terminal modes agree in c_iflag, c_oflag, c_cflag,
// c_lflag and every c_cc entry; the failure names each difference.
::testing::AssertionResult SameModes(const termios& expected, const termios& actual);

// Owns a fresh temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The program running in a pseudo-terminal of the options' size. The
// screen answers reflect the output read so far: by the last wait or Pump.
class Terminal {
public:
    explicit Terminal(Options options = {});
    ~Terminal();  // kills the program if still running
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Keys: the bytes as the terminal would send them. A failure to send
    // them all is a test failure.
    void Send(std::string_view bytes);
    // Sends bytes, any amount (a paste), reading the program's output
    // meanwhile so that neither side waits for the other to read.
    ::testing::AssertionResult Paste(std::string_view bytes, Deadline deadline = kDefaultDeadline);
    void Signal(int signal);
    pid_t Pid() const { return pid_; }
    // The window changes size: the pseudo-terminal's (the kernel signals
    // the program) and the screen's; libvterm does not reflow, as xterm.
    void Resize(int columns, int rows);
    // Sends the replies held back so far, in order.
    void ReleaseReplies();
    // Replies sent to the program so far, in order.
    const std::string& Replies() const { return replies_; }
    // Bytes written to the screen by whatever runs after the program (the
    // shell), not by the program.
    void ShellWrites(std::string_view bytes);
    // Waits until the program is stopped by a signal (job control); its
    // output up to then is read.
    ::testing::AssertionResult WaitForStopped(Deadline deadline = kDefaultDeadline);
    // The terminal goes away: closes the master side. The program can still
    // be waited for; the screen keeps what was read before, and Modes()
    // after the end are all zero when the hung-up terminal cannot be read.
    void HangUp();

    // Screen, rows and columns counted from 1. Texts are UTF-8.
    std::string Row(int row, bool trim = true) const;
    std::string Cell(int row, int column) const;
    int Foreground(int row, int column) const;  // palette index or k...Colour
    int Background(int row, int column) const;
    bool Bold(int row, int column) const;
    Position Cursor() const;
    // The colours the next characters would be written in.
    int PenForeground() const;
    int PenBackground() const;
    std::string Screen() const;  // every row numbered, and the cursor
    int FindRow(std::string_view text) const;  // first row showing `text`, 0 for none
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }

    // Every byte the program wrote so far.
    const std::string& Output() const { return output_; }

    // Reads whatever output is there now, without waiting.
    void Pump();
    // Reads output until `done` holds, the program ends, or the deadline
    // passes; the failure shows `what` and the whole screen.
    ::testing::AssertionResult WaitUntil(const std::function<bool()>& done, std::string_view what,
                                         Deadline deadline = kDefaultDeadline);
    // Row `row` contains `text`.
    ::testing::AssertionResult WaitForText(int row, std::string_view text,
                                           Deadline deadline = kDefaultDeadline);
    // Row `row` is exactly `text` once trailing spaces are trimmed.
    ::testing::AssertionResult WaitForRow(int row, std::string_view text,
                                          Deadline deadline = kDefaultDeadline);
    ::testing::AssertionResult WaitForScreenContaining(std::string_view text,
                                                       Deadline deadline = kDefaultDeadline);
    ::testing::AssertionResult WaitForCursor(int row, int column,
                                             Deadline deadline = kDefaultDeadline);
    // Waits for the program to end and reads all it wrote before.
    ::testing::AssertionResult WaitForExit(Deadline deadline = kDefaultDeadline);

    bool Running() const { return !finished_; }
    const ExitStatus& Exit() const { return exit_; }

    // Terminal modes before the start, and now (after the end: as the
    // program left them).
    const termios& ModesAtStart() const { return modesAtStart_; }
    termios Modes() const;

    const std::filesystem::path& Dir() const { return dir_.Path(); }

private:
    bool ReadFor(Deadline wait);
    static void OnReply(const char* bytes, std::size_t count, void* user);
    static int OnCommandString(const char* command, std::size_t length, void* user);
    void Reply(std::string_view bytes);
    void Feed(const char* bytes, std::size_t count);
    bool CheckExited();
    void Finish(int waitStatus);
    ::testing::AssertionResult Failure(std::string_view what) const;

    TempDir dir_;
    int rows_;
    int columns_;
    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    bool finished_ = false;
    ExitStatus exit_;
    termios modesAtStart_{};
    termios modesAtExit_{};
    std::string output_;
    Answers answers_;
    std::string held_;
    std::string replies_;
    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
};

// A run on plain pipes: standard input, output and error are not terminals.
struct PipeRun {
    bool finished = false;  // false: killed at the deadline
    ExitStatus status;
    std::string output;
    std::string errors;
};
PipeRun RunWithPipes(std::string_view input, Options options = {},
                     Deadline deadline = kDefaultDeadline);

}  // namespace e2e
