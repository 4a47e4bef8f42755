// The run of the program on its terminal: start, stop and every way out.
#pragma once

namespace session {

// Raw mode, screen model, keyboard, locale conversion.
void Start();

// Writes what is buffered, gives the terminal back, ends the process.
[[noreturn]] void End(int status);

// Writes what is buffered and gives the terminal back, without ending: for
// a way out that still has something to say on standard error.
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
