// Optional parts of a program, loaded only when a run needs them.
//
// Some work needs a large library that most runs never touch. Linking that
// library would make every run pay for loading and starting it, so the
// work that uses it is built as a module of its own (a shared object with a
// small extern "C" interface of plain types; see add_optional_module in
// src/install/CMakeLists.txt), and the program loads it with dlopen the
// first time a case needs it.
//
// A module is looked for by its file name, in this order:
//   1. the module directory seen from the program's own directory
//      (bin/../lib/<multiarch>/tavelmirdon), so that an installed tree
//      works under any prefix and in a staging install; left out where the
//      build gives no such path (the Python extension, which may be copied
//      anywhere: its ../../.. could be /tmp);
//   2. the program's own directory, where the build tree keeps modules
//      beside the programs;
//   3. the module directory the build was configured for.
// A file that a group or another user could have written is passed over:
// the file or a directory holding it (before or after its links) writable
// by group or others, or owned by a user other than root and the one
// running the program. The place is named among those looked in.
// The first file that exists is loaded: a module whose libraries are
// missing fails here, not in the middle of a call. Its functions are bound
// lazily, as a program's are: binding every symbol of a large library at
// once (RTLD_NOW) costs a millisecond for PARI. A module built with
// add_optional_module has no undefined symbol of its own. A file that exists
// but cannot be loaded is reported as such; the places after it are not
// tried, so the message names the real fault.
//
// A loaded module stays loaded until the process ends, so the functions
// taken from it may be kept. Loading the same file again returns the same
// handle (dlopen counts the references). Nothing here is translated: a
// failure is a kind and the loader's own detail, which the caller words.
#pragma once

#include <string>
#include <vector>

namespace optionalmodule {

enum class FailureKind {
    kNone,
    kNotFound,     // no place holds the file; detail: the places looked in
    kNotLoadable,  // the file is there but dlopen failed; detail: its message
    kNoSymbol,     // the module lacks a symbol; detail: the loader's message
};

struct Failure {
    FailureKind kind = FailureKind::kNone;
    std::string detail;
};

class Module {
public:
    Module() = default;  // not loaded

    bool Loaded() const { return handle_ != nullptr; }
    const std::string& Path() const { return path_; }  // the file loaded
    const Failure& Why() const { return failure_; }      // why it is not loaded

    // The address of an exported symbol; nullptr when the module is not
    // loaded (with Why() as the failure) or lacks the symbol (kNoSymbol).
    void* Symbol(const char* name, Failure* failure) const;

    // The same as a function pointer of the given type, which the caller
    // states to match the module's declaration.
    template <typename Function>
    Function* FunctionNamed(const char* name, Failure* failure) const {
        return reinterpret_cast<Function*>(Symbol(name, failure));
    }

private:
    friend Module LoadFrom(const std::string& fileName, const std::vector<std::string>& directories);
    void* handle_ = nullptr;
    std::string path_;
    Failure failure_;
};

// Finds and loads the module `fileName` ("lcg-period-pari.so") in the
// places above.
Module Load(const std::string& fileName);

// The same in the given directories, in order; an empty entry is skipped.
Module LoadFrom(const std::string& fileName, const std::vector<std::string>& directories);

// The places Load looks in, in order, each ending in '/'. The first two are
// left out when the program's directory cannot be read.
std::vector<std::string> ModuleDirectories();

// The check a module passes before it is loaded, for other files a program
// reads its code or its texts from (the message catalogues): the path and
// the directory holding it, before and after links, writable by no group or
// other user and owned by root or the user running the program.
bool TrustedPlace(const std::string& path);

}  // namespace optionalmodule
