// The program's run on its terminal: taking it, lending it, giving it back.
#include "screen/session.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>

#include "screen/code_page.h"
#include "screen/console.h"
#include "screen/keyboard.h"
#include "screen/terminal.h"

namespace session {
// Output, colours and modes back as they were; safe to repeat.
void Leave() {
    console::ReleaseColours();
    terminal::Restore();
}

void Start() {
    std::setlocale(LC_CTYPE, "");
    codepage::UseCodeset(nl_langinfo(CODESET));
    terminal::Start();
    console::Start({terminal::Columns(), terminal::Rows()}, terminal::OutputIsTerminal(), terminal::WriteOutput);
    keyboard::Start(nullptr);
}

void End(int status) {
    Leave();
    std::exit(status);
}

void Suspend() {
    console::ReleaseColours();
    terminal::StopSelf();
    console::ForgetSentColour();
}

Guard::~Guard() { Leave(); }

}  // namespace session
