// The program's run on its terminal: taking it, lending it, giving it back.
#include "tavelmirdon/screen/session.h"

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <string_view>

#include "tavelmirdon/screen/background.h"
#include "tavelmirdon/screen/code_page.h"
#include "tavelmirdon/screen/console.h"
#include "tavelmirdon/screen/keyboard.h"
#include "tavelmirdon/screen/line_input.h"
#include "tavelmirdon/screen/terminal.h"
#include "tavelmirdon/screen/terminal_query.h"
#include "tavelmirdon/screen/window.h"

namespace session {
namespace {

constexpr int kInterruptedStatus = 130;
constexpr int kSignalStatusBase = 128;

// A terminal that takes no escape sequences.
bool TerminalIsDumb() {
    const char* term = std::getenv("TERM");
    return term != nullptr && std::string_view(term) == "dumb";
}

console::Output OutputKind() {
    if (!terminal::OutputIsTerminal()) return console::Output::Text;
    return TerminalIsDumb() ? console::Output::PlainTerminal : console::Output::Terminal;
}

// Queries need a terminal on both sides that takes escape sequences.
bool MayAsk() { return console::SendsEscapes() && terminal::InputIsTerminal(); }

// The terminal's background: its answer, else COLORFGBG, else dark.
bool BackgroundIsLight() {
    background::Shade shade = MayAsk() ? query::AskBackground() : background::Shade::Unknown;
    if (shade == background::Shade::Unknown) {
        const char* colorFgBg = std::getenv("COLORFGBG");
        if (colorFgBg != nullptr) shade = background::FromColorFgBg(colorFgBg);
    }
    return shade == background::Shade::Light;
}

void FollowResize() { window::Follow({terminal::Columns(), terminal::Rows()}, MayAsk()); }

// Everything written, the shell's row begun under the last output (a line
// being typed included), colours and modes back.
void Close() {
    lineinput::LeaveLine();
    if (console::CursorColumn() > 1) console::EndLine();
    Leave();
}

void WriteToStandardError(std::string_view text) {
    while (!text.empty()) {
        ssize_t written = write(STDERR_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

void Start() {
    std::setlocale(LC_CTYPE, "");
    codepage::UseCodeset(nl_langinfo(CODESET));
    terminal::Start();
    console::Start({terminal::Columns(), terminal::Rows()}, OutputKind(), terminal::WriteOutput);
    keyboard::Start(nullptr, FollowResize);
    if (console::SendsEscapes() && BackgroundIsLight()) console::UseBlackBackground();
}

// Output, colours and modes back as they were; safe to repeat.
void Leave() {
    console::Close();
    terminal::Restore();
}

void End(Ending ending, int signal) {
    Close();
    switch (ending) {
    case Ending::Interrupted: std::exit(kInterruptedStatus);
    case Ending::Signalled: std::exit(kSignalStatusBase + signal);
    case Ending::InputEnded: std::exit(0);
    }
    std::exit(0);
}

void Fail(int errorNumber, std::string_view report) {
    Close();
    WriteToStandardError(report);
    _exit(errorNumber);
}

void Suspend() {
    console::ReleaseColours();
    terminal::StopSelf();
    console::ForgetSentColour();
}

Guard::~Guard() { Leave(); }

}  // namespace session
