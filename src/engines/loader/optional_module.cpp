// Finding and loading optional modules with dlopen.
#include "engines/loader/optional_module.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <filesystem>

#include "install/program_directory.h"

// The installed module directory, and the same seen from the installed
// program's directory; the build sets both.
#ifndef TAVELMIRDON_MODULE_DIR
#define TAVELMIRDON_MODULE_DIR "/usr/local/lib/tavelmirdon"
#endif
#ifndef TAVELMIRDON_MODULE_DIR_FROM_PROGRAM
#define TAVELMIRDON_MODULE_DIR_FROM_PROGRAM "../lib/tavelmirdon"
#endif

namespace optionalmodule {
namespace {

bool IsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string WithSlash(const std::string& directory) {
    return directory.empty() || directory.back() == '/' ? directory : directory + '/';
}

std::string LoaderMessage(const char* fallback) {
    const char* message = dlerror();
    return message != nullptr ? message : fallback;
}

}  // namespace

void* Module::Symbol(const char* name, Failure* failure) const {
    if (handle_ == nullptr) {
        if (failure != nullptr) *failure = failure_;
        return nullptr;
    }
    dlerror();  // a symbol may be null itself: only dlerror tells
    void* address = dlsym(handle_, name);
    if (address == nullptr && failure != nullptr)
        *failure = {FailureKind::kNoSymbol, LoaderMessage((std::string("no symbol ") + name).c_str())};
    return address;
}

Module LoadFrom(const std::string& fileName, const std::vector<std::string>& directories) {
    Module module;
    std::string looked;
    for (const std::string& directory : directories) {
        if (directory.empty()) continue;
        const std::string path = WithSlash(directory) + fileName;
        if (!IsFile(path)) {
            looked += (looked.empty() ? "" : ", ") + path;
            continue;
        }
        module.path_ = path;
        module.handle_ = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (module.handle_ == nullptr) module.failure_ = {FailureKind::kNotLoadable, LoaderMessage(path.c_str())};
        return module;
    }
    module.failure_ = {FailureKind::kNotFound, looked};
    return module;
}

// The program's directory has its links resolved already (it comes from
// /proc/self/exe), so taking out "bin/.." by the letters is safe.
std::vector<std::string> ModuleDirectories() {
    std::vector<std::string> directories;
    const std::string program = programdirectory::ProgramDirectory();
    if (!program.empty()) {
        const std::filesystem::path installed(program + TAVELMIRDON_MODULE_DIR_FROM_PROGRAM);
        directories.push_back(WithSlash(installed.lexically_normal().string()));
        directories.push_back(program);
    }
    directories.push_back(WithSlash(TAVELMIRDON_MODULE_DIR));
    return directories;
}

Module Load(const std::string& fileName) { return LoadFrom(fileName, ModuleDirectories()); }

}  // namespace optionalmodule
