// Whether the terminal's background is light: from its answer to the
// background colour query, or from the COLORFGBG variable some terminals set.
#pragma once

#include <string_view>

namespace background {

enum class Shade { Unknown, Dark, Light };

// The reply's text between ESC ] and its end: "11;rgb:RRRR/GGGG/BBBB", each
// field of 1 to 4 hexadecimal digits. Anything else is Unknown.
Shade FromColourReply(std::string_view text);

// COLORFGBG: "fg;bg" or "fg;default;bg"; the last field is the background's
// colour number: 0-6 and 8 dark, 7 and 9-15 light; anything else Unknown.
Shade FromColorFgBg(std::string_view value);

// Relative luminance of an sRGB colour, each channel from 0 to 1; a
// background above 0.5 is light.
double RelativeLuminance(double red, double green, double blue);

}  // namespace background
