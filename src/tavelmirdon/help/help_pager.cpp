// The help pager: the help text shown page by page at start.
#include "tavelmirdon/help/help_pager.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>

#include "tavelmirdon/help/help_file.h"
#include "tavelmirdon/help/help_location.h"
#include "tavelmirdon/help/runtime_error.h"
#include "tavelmirdon/screen/console.h"
#include "tavelmirdon/screen/toolkit.h"

namespace help {
namespace {

int HelpFile = -1;
// Where ShowHelp was called from: the outer location of a failure report.
const void* ShowHelpCaller = nullptr;

// Reads the open help file for the line reader; a signal does not fail it.
int ReadHelpFile(unsigned char* buffer, int capacity) {
    for (;;) {
        ssize_t count = read(HelpFile, buffer, static_cast<std::size_t>(capacity));
        if (count >= 0) return static_cast<int>(count);
        if (errno != EINTR) return -errno;
    }
}

// Ends the program with the report; the location is the caller's check.
[[noreturn, gnu::noinline]] void StopOnFailure(int systemError) {
    std::array<std::uint32_t, 2> locations{
        runtimeerror::Location(__builtin_return_address(0)),
        runtimeerror::Location(ShowHelpCaller)};
    runtimeerror::Stop(runtimeerror::ErrorNumber(systemError), locations);
}

// The end-of-text test; a failed read while testing is fatal.
bool TextEnded() {
    bool ended = helpfile::TextEnded();
    if (int error = helpfile::ErrorNumber()) StopOnFailure(error);
    return ended;
}

// The next help line; a failed read is fatal before anything is shown.
std::string ReadLine() {
    std::string line = helpfile::ReadLine();
    if (int error = helpfile::ErrorNumber()) StopOnFailure(error);
    return line;
}

// Closes the help file; a failure to close is fatal like a failed read.
void CloseHelpFile() {
    int fd = HelpFile;
    HelpFile = -1;
    if (close(fd) != 0 && errno != EINTR) StopOnFailure(errno);
}

// The missing-file message, bright, then light grey on black and one key.
void ReportMissingFile() {
    console::Brighten();
    console::WriteText(MissingFileMessage, 0);
    console::EndLine();
    console::ResetColours();
    toolkit::WaitForKey();
}

}  // namespace

void ShowHelp(std::string_view fileName, std::string_view title) {
    ShowHelpCaller = __builtin_return_address(0);
    toolkit::ShowTaggedTitle(title, HelpTag, 0);
    HelpFile = helplocation::OpenHelpFile(fileName);
    if (HelpFile < 0) {
        ReportMissingFile();
        return;
    }
    helpfile::Begin(ReadHelpFile);
    while (!TextEnded()) {
        int lines = 0;
        do {
            console::WriteText(ReadLine(), 0);
            console::EndLine();
            ++lines;
        } while (!TextEnded() && lines != kPageLines);
        toolkit::ShowTaggedTitle(title, HelpTag, -1);
    }
    CloseHelpFile();
}

}  // namespace help
