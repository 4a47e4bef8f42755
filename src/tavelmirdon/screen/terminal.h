// The terminal device: raw mode, signals, window size, raw byte I/O.
//
// Standard input in raw mode for the whole run when it is a terminal: no
// echo, no canonical input, no signal keys, no flow control, no output
// processing. The modes found at start are given back on every way out.
#pragma once

#include <string_view>

namespace terminal {

// What a wait for input ended with.
enum class Wait { Bytes, Timeout, EndOfInput, Signalled, Stopped, Resized };

void Start();              // raw mode and signal handlers
void Restore();            // modes exactly as found; safe to call twice
void Resume();             // raw mode again after a stop

bool InputIsTerminal();
bool OutputIsTerminal();
// Window size as last read: at start and after each change of size (a
// wait that ended with Wait::Resized); 80 x 25 when it cannot be read.
int Columns();
int Rows();

// Reads what is there, waiting up to `timeoutMs` (negative: forever).
// Returns the bytes read into `count`.
Wait ReadInput(unsigned char* buffer, int capacity, int timeoutMs, int& count);
// The signal that ended the last wait with Wait::Signalled.
int PendingSignal();

// Writes all of `bytes` to standard output (one call where it can).
void WriteOutput(std::string_view bytes);

// Stops the process as the shell asked, then continues in raw mode.
void StopSelf();

}  // namespace terminal
