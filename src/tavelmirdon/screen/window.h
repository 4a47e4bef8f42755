// Following a change of the window's size.
#pragma once

#include "tavelmirdon/screen/console.h"

namespace window {

// The window now has `size`. The console takes it, learns where the
// terminal's cursor went (asking the terminal when `ask`; otherwise, or
// when it does not say, the cursor stays where it was, clamped), and the
// line being typed is drawn again at the new width.
void Follow(console::Size size, bool ask);

}  // namespace window
