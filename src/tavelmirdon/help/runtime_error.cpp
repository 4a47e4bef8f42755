// The fatal runtime error report.
#include "tavelmirdon/help/runtime_error.h"

#include <cerrno>
#include <cstdio>

#include "tavelmirdon/screen/session.h"

// The first byte of the program's image, placed by the linker.
extern "C" const char __executable_start[];

namespace runtimeerror {
namespace {

// One line "<lead>$XXXXXXXX" with the location in eight hex digits.
std::string LocationLine(const char* lead, std::uint32_t location) {
    char line[32];
    std::snprintf(line, sizeof line, "%s$%08X\n", lead, static_cast<unsigned>(location));
    return line;
}

}  // namespace

int ErrorNumber(int systemError) {
    return systemError > 0 && systemError <= 255 ? systemError : EIO;
}

// One byte back from the return address lies inside the call itself; the
// return address may already belong to the next statement or function.
std::uint32_t Location(const void* returnAddress) {
    auto address = reinterpret_cast<std::uintptr_t>(returnAddress);
    auto start = reinterpret_cast<std::uintptr_t>(__executable_start);
    return static_cast<std::uint32_t>(address - 1 - start);
}

std::string Report(int errorNumber, std::span<const std::uint32_t> locations) {
    std::string report = "Runtime error " + std::to_string(errorNumber);
    report += LocationLine(" at ", locations.empty() ? 0 : locations.front());
    for (std::size_t i = 1; i < locations.size(); ++i) report += LocationLine("  ", locations[i]);
    report += "\n";
    return report;
}

void Stop(int errorNumber, std::span<const std::uint32_t> locations) {
    session::Fail(errorNumber, Report(errorNumber, locations));
}

}  // namespace runtimeerror
