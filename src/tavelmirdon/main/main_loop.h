// The main loop: the help once, then passes of entry and examination until
// Esc at the continue prompt.
#pragma once

namespace mainloop {

void RunProgram();

}  // namespace mainloop
