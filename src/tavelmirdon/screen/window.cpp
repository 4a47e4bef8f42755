// A resized window: new size, the cursor found again, the line redrawn.
#include "tavelmirdon/screen/window.h"

#include "tavelmirdon/screen/line_input.h"
#include "tavelmirdon/screen/terminal_query.h"

namespace window {

void Follow(console::Size size, bool ask) {
    console::Resize(size);
    if (!console::SendsEscapes()) return;  // nothing can be redrawn in place
    if (ask) {
        if (auto position = query::AskCursorPosition()) console::PlaceCursor(position->first, position->second);
    }
    lineinput::Redraw();
}

}  // namespace window
