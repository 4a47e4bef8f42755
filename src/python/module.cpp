// The extension _lcgperiod: its functions, its errors and its texts.
//
// The API's errors become Python's exceptions in python_errors.h, naming
// the parameters. Their texts, the engines' and the pictures' come from
// lcg-period's catalogues in the language of LC_MESSAGES, which a Python
// program sets with locale.setlocale (English until it does).
#include <pybind11/pybind11.h>

#include <libintl.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "analysis_binding.h"
#include "bit_generator_binding.h"
#include "engines/loader/optional_module.h"
#include "install/program_directory.h"
#include "lcg/factoring/wide_factoring.h"
#include "engines/choice/lattice_engine.h"
#include "picture_binding.h"
#include "result_classes.h"
#include "search_binding.h"
#include "streams_binding.h"
#include "family_binding.h"

#ifndef LCGPERIOD_LOCALE_DIR
#define LCGPERIOD_LOCALE_DIR "/usr/local/share/locale"
#endif
#ifndef LCGPERIOD_LOCALE_DIR_FROM_PACKAGE
#define LCGPERIOD_LOCALE_DIR_FROM_PACKAGE "../../../../share/locale"
#endif

namespace py = pybind11;

namespace {

constexpr const char* kDomain = "lcg-period";

// A directory of catalogues found from the package's place is taken only
// when no one else could have written them: a catalogue's texts are format
// strings. The file, LC_MESSAGES, the language's directory and the
// directory itself pass the modules' check (optional_module.h).
bool HoldsCatalogues(const std::string& directory) {
    struct stat info {};
    const std::string language = directory + "/hu", messages = language + "/LC_MESSAGES";
    const std::string file = messages + "/" + kDomain + ".mo";
    return stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && optionalmodule::TrustedPlace(file) &&
           optionalmodule::TrustedPlace(messages) && optionalmodule::TrustedPlace(language);
}

// The catalogues: installed relative to the package, beside it in the build
// tree, or where the build was configured to put them. The texts are UTF-8,
// as Python's strings are; the default text domain is taken only when no
// one else has taken it.
void BindTexts() {
    std::string directory = LCGPERIOD_LOCALE_DIR;
    const std::string package = programdirectory::ProgramDirectory();
    if (!package.empty()) {
        for (const std::string& candidate : {package + LCGPERIOD_LOCALE_DIR_FROM_PACKAGE, package + "locale"}) {
            if (HoldsCatalogues(candidate)) {
                directory = candidate;
                break;
            }
        }
    }
    bindtextdomain(kDomain, directory.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    const char* current = textdomain(nullptr);
    if (current == nullptr || std::strcmp(current, "messages") == 0) textdomain(kDomain);
}

}  // namespace

PYBIND11_MODULE(_lcgperiod, module) {
    module.doc() = "lcg-period's analysis library: see the package lcgperiod.";
    BindTexts();
    py::register_exception_translator([](std::exception_ptr fault) {
        try {
            if (fault) std::rethrow_exception(fault);
        } catch (const lcg::FactoringUnavailable& missing) {
            PyErr_SetString(PyExc_RuntimeError, missing.what());
        } catch (const lcgperiod::LatticeUnavailable& missing) {
            PyErr_SetString(PyExc_RuntimeError, missing.what());
        }
    });
    module.def(
        "_register", [](const py::kwargs& classes) { lcgpython::RegisterResultClasses(classes); },
        "Takes the result classes of lcgperiod.");
    lcgpython::BindAnalysis(module);
    lcgpython::BindPicture(module);
    lcgpython::BindSearch(module);
    lcgpython::BindStreams(module);
    lcgpython::BindFamilies(module);
    lcgpython::BindBitGenerator(module);
}
