// Finding and loading optional modules with dlopen.
#include "engines/loader/optional_module.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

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

// Whether a module may be loaded from here: the file and the directory
// that holds it, after links and before them, are writable by no group or
// other user and owned by root or by the user running the program. A file
// anyone else could have put or changed there would run as that user.
bool OwnedAndWritableByUsAlone(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return false;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
    return info.st_uid == 0 || info.st_uid == geteuid();
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool Trusted(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) return false;
    return OwnedAndWritableByUsAlone(DirectoryOf(path)) && OwnedAndWritableByUsAlone(resolved) &&
           OwnedAndWritableByUsAlone(DirectoryOf(resolved));
}

}  // namespace

bool TrustedPlace(const std::string& path) { return Trusted(path); }

namespace {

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
        if (!Trusted(path)) {
            looked += (looked.empty() ? "" : ", ") + path + " (writable by others: not loaded)";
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
        const std::string fromProgram = TAVELMIRDON_MODULE_DIR_FROM_PROGRAM;
        if (!fromProgram.empty()) {
            const std::filesystem::path installed(program + fromProgram);
            directories.push_back(WithSlash(installed.lexically_normal().string()));
        }
        directories.push_back(program);
    }
    directories.push_back(WithSlash(TAVELMIRDON_MODULE_DIR));
    return directories;
}

Module Load(const std::string& fileName) { return LoadFrom(fileName, ModuleDirectories()); }

}  // namespace optionalmodule
