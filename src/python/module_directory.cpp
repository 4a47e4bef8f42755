// For the Python module, the "program" whose directory the optional modules
// are found from (engines/loader/optional_module.h) is the extension itself: its
// file, not python3's.
#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "install/program_directory.h"

namespace programdirectory {

std::string ProgramDirectory() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ProgramDirectory), &info) == 0 || info.dli_fname == nullptr) return {};
    char resolved[4096];
    if (realpath(info.dli_fname, resolved) == nullptr) return {};
    const std::string file(resolved);
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace programdirectory
