// The running program's directory, from /proc/self/exe.
#include "install/program_directory.h"

#include <unistd.h>

#include <array>

namespace programdirectory {

// readlink does not NUL-terminate, so its returned length builds the string; "/opt/x/bin/prog"
// gives "/opt/x/bin/", the slash kept.
std::string ProgramDirectory() {
    std::array<char, 4096> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return {};
    const std::string program(path.data(), static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

}  // namespace programdirectory
