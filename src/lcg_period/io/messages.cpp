// Locale and catalogue set-up.
#include "lcg_period/io/messages.h"

#include <sys/stat.h>

#include <langinfo.h>

#include <clocale>
#include <cwchar>
#include <vector>

#include "install/program_directory.h"

// The installed locale directory, and the same seen from the installed
// program's directory; the build sets both.
#ifndef LCG_PERIOD_LOCALE_DIR
#define LCG_PERIOD_LOCALE_DIR "/usr/local/share/locale"
#endif
#ifndef LCG_PERIOD_LOCALE_DIR_FROM_PROGRAM
#define LCG_PERIOD_LOCALE_DIR_FROM_PROGRAM "../share/locale"
#endif

namespace lcgperiod {
namespace {

constexpr const char* kDomain = "lcg-period";

// A directory holds our catalogues when the Hungarian one is there.
bool HoldsCatalogues(const std::string& directory) {
    struct stat info {};
    const std::string file = directory + "/hu/LC_MESSAGES/" + kDomain + ".mo";
    return stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string CatalogueDirectory() {
    const std::string programDirectory = programdirectory::ProgramDirectory();
    if (!programDirectory.empty()) {
        for (const std::string& candidate :
             {programDirectory + LCG_PERIOD_LOCALE_DIR_FROM_PROGRAM, programDirectory + "locale"}) {
            if (HoldsCatalogues(candidate)) return candidate;
        }
    }
    return LCG_PERIOD_LOCALE_DIR;
}

}  // namespace

// Only the two categories the program uses: the texts and the character
// set. Taking all of them (LC_ALL) opens a dozen files more at every start.
void StartMessages(bool utf8) {
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    bindtextdomain(kDomain, CatalogueDirectory().c_str());
    if (utf8) bind_textdomain_codeset(kDomain, "UTF-8");
    textdomain(kDomain);
}

Utf8Texts::Utf8Texts() {
    const char* current = bind_textdomain_codeset(kDomain, nullptr);
    if (current != nullptr) previous_ = current;
    bind_textdomain_codeset(kDomain, "UTF-8");
}

Utf8Texts::~Utf8Texts() {
    bind_textdomain_codeset(kDomain, previous_.empty() ? nl_langinfo(CODESET) : previous_.c_str());
}

std::size_t DisplayWidth(const std::string& text) {
    bool ascii = true;
    for (unsigned char byte : text) ascii = ascii && byte >= 0x20 && byte < 0x7F;
    if (ascii) return text.size();
    std::mbstate_t state{};
    const char* source = text.c_str();
    const std::size_t count = std::mbsrtowcs(nullptr, &source, 0, &state);
    if (count == static_cast<std::size_t>(-1)) return text.size();
    std::vector<wchar_t> wide(count + 1);
    source = text.c_str();
    state = std::mbstate_t{};
    std::mbsrtowcs(wide.data(), &source, wide.size(), &state);
    const int width = wcswidth(wide.data(), count);
    return width < 0 ? count : static_cast<std::size_t>(width);
}

}  // namespace lcgperiod
