// The main loop.
#include "tavelmirdon/main/main_loop.h"

#include <cstdint>

#include "tavelmirdon/generator/examination.h"
#include "tavelmirdon/generator/parameter_entry.h"
#include "tavelmirdon/help/help_pager.h"
#include "tavelmirdon/screen/colours.h"
#include "tavelmirdon/screen/console.h"
#include "tavelmirdon/screen/keyboard.h"
#include "tavelmirdon/screen/toolkit.h"

namespace mainloop {
namespace {

constexpr char UsageTitle[] = "Tavelmirdon v\xE9letlensz\xE1m-gener\xE1tor -- haszn\xE1lat\r\n";
constexpr char kContinuePrompt[] = "Folytassuk? (.../Esc)";
// The prompt is centred in the 80 columns the layout assumes, whatever the
// window's width.
constexpr int kContinueWidth = 80;
constexpr std::uint8_t kEsc = 27;

// The key read at the continue prompt.
std::uint8_t LastKey = 0;

}  // namespace

void RunProgram() {
    console::SetForeground(colours::kLightGrey);
    help::ShowHelp(help::HelpFileName, UsageTitle);
    toolkit::ShowTitle(UsageTitle, 0);
    do {
        generator::EnterParameters();
        generator::ExamineSequence();
        console::WriteText("\r\n", 0);
        console::WriteText(toolkit::Centre(kContinuePrompt, kContinueWidth), 0);
        console::EndLine();
        LastKey = keyboard::GetKey();
    } while (LastKey != kEsc);
}

}  // namespace mainloop
