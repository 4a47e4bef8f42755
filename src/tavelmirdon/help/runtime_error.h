// The fatal runtime error report.
//
// A failure that the program cannot go on from ends it with a report on
// standard error:
//
//   Runtime error N at $XXXXXXXX
//     $XXXXXXXX
//   (empty line)
//
// and exit status N. N is the system's error number (errno) of the failed
// call, so 5 is an input/output error (EIO) and 21 a read from a directory
// (EISDIR); a value that is no valid exit status is reported as EIO. The
// locations are calls: the address of a call's last byte, given as an
// offset from the start of the program's image, so that
// `addr2line -i -e tavelmirdon ADDRESS` names its source line. The first is
// the call that found the failure, each further one the call that led
// there, innermost first.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace runtimeerror {

// The error number reported for `systemError`: itself when it is a valid
// exit status other than 0, otherwise EIO.
int ErrorNumber(int systemError);

// The location of the call that returns to `returnAddress`.
std::uint32_t Location(const void* returnAddress);

// The whole report, ending with its empty line.
std::string Report(int errorNumber, std::span<const std::uint32_t> locations);

// Ends the program with the report on standard error and `errorNumber` as
// its status, after the screen output so far.
[[noreturn]] void Stop(int errorNumber, std::span<const std::uint32_t> locations);

}  // namespace runtimeerror
