// The run of the program on its terminal: start, stop and every way out.
//
// How the program ends is decided here alone: the exit status of each way
// out, the row the shell starts on, and the terminal given back.
#pragma once

#include <string_view>

namespace session {

// Raw mode, screen model, keyboard, locale conversion; on a terminal that
// can answer, the background colour asked for.
void Start();

// The ways out other than Esc at the continue prompt.
enum class Ending {
    Interrupted,  // Ctrl-C typed: status 130
    Signalled,    // SIGINT, SIGTERM or SIGHUP: status 128 + the signal
    InputEnded,   // end of input: status 0
};

// Writes what is buffered, ends a started row so that the shell begins on
// its own, gives the terminal back and ends the process.
[[noreturn]] void End(Ending ending, int signal = 0);

// A fatal failure: the output ended as for End, then `report` on standard
// error, and `errorNumber` as the exit status.
[[noreturn]] void Fail(int errorNumber, std::string_view report);

// Writes what is buffered and gives the terminal back, without ending:
// the normal way out, and a way out that unwinds.
void Leave();

// Gives the terminal back while the process is stopped, then takes it again.
void Suspend();

// Gives the terminal back when the program leaves by any path that unwinds.
class Guard {
public:
    Guard() = default;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard();
};

}  // namespace session
