// The parameter screen.
#include "tavelmirdon/generator/parameter_entry.h"

#include "tavelmirdon/generator/full_period.h"
#include "tavelmirdon/generator/generator_state.h"
#include "tavelmirdon/screen/colours.h"
#include "tavelmirdon/screen/console.h"
#include "tavelmirdon/screen/line_input.h"
#include "tavelmirdon/screen/toolkit.h"

namespace generator {
namespace {

constexpr char kTitle[] = "Tavelmirdon v\xE9letlensz\xE1m-gener\xE1tor -- param\xE9terek\r\n";

}  // namespace

std::int16_t ReadParameter(std::string_view prompt, int lowerBound) {
    for (;;) {
        console::WriteText(prompt, 0);
        std::int32_t typed = lineinput::ReadIntToken();
        // The parameter is the low 16 bits, read as two's complement.
        auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(typed)));
        lineinput::FinishLine();
        if (lineinput::InputStatus() == 0 && value >= lowerBound) return value;
    }
}

void EnterParameters() {
    console::SetForeground(colours::kLightGrey);
    toolkit::ShowTitle(kTitle, 0);
    State.b = ReadParameter("b (>0):", 1);
    State.c = ReadParameter("c (>0):", 1);
    State.m = ReadParameter("m (>1):", 2);
    State.R0 = ReadParameter("R0 (>=0):", 0);
    WriteVerdict();
    console::EndLine();
}

}  // namespace generator
