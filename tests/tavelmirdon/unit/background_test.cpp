// The background's shade from the terminal's colour reply and from COLORFGBG.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavelmirdon/screen/background.h"

namespace {

using background::Shade;

struct ShadeCase {
    std::string input;
    Shade shade;
};

// Each reply is read only when it starts with "11;" followed by "rgb:" and exactly three hex
// fields of one to four digits, in either case. A wrong digit count, a missing, empty or extra
// field, a non-hex digit, "rgba" or the "10;" reply all give Unknown. Bright greys such as bcbc
// count as Light and bbbb as Dark, so the line between them falls at a luminance of about one
// half.
TEST(Background, ColourReplies) {
    const std::vector<ShadeCase> cases = {
        {"11;rgb:ffff/ffff/ffff", Shade::Light},  // xterm's default white
        {"11;rgb:0000/0000/0000", Shade::Dark},
        {"11;rgb:f/f/f", Shade::Light},            // one digit: f is full
        {"11;rgb:fff/fff/fff", Shade::Light},
        {"11;rgb:ffff/ffff/0000", Shade::Light},   // yellow
        {"11;rgb:0000/0000/ffff", Shade::Dark},    // blue
        {"11;rgb:bcbc/bcbc/bcbc", Shade::Light},   // luminance 0.50 and a bit
        {"11;rgb:bbbb/bbbb/bbbb", Shade::Dark},    // luminance just under 0.5
        {"11;rgb:2e2e/3434/3636", Shade::Dark},    // a dark theme
        {"11;rgb:FDFD/F6F6/E3E3", Shade::Light},   // a light theme, upper case
        {"11;rgb:fffff/ffff/ffff", Shade::Unknown},
        {"11;rgb:ffff/ffff", Shade::Unknown},
        {"11;rgb:ffff/ffff/ffff/ffff", Shade::Unknown},
        {"11;rgb:ffff//ffff", Shade::Unknown},
        {"11;rgb:gggg/0/0", Shade::Unknown},
        {"11;rgba:ffff/ffff/ffff/ffff", Shade::Unknown},
        {"10;rgb:ffff/ffff/ffff", Shade::Unknown},  // the foreground
        {"", Shade::Unknown},
    };
    // Streaming the input names the failing case in the message.
    for (const ShadeCase& c : cases) EXPECT_EQ(background::FromColourReply(c.input), c.shade) << c.input;
}

// The last field is the background's colour index, as "0;default;15" shows. A missing, empty or
// non-numeric last field, or an index above 15, gives Unknown. Indexes 7 and 9 are Light, and 0, 6
// and 8 are Dark.
TEST(Background, ColorFgBg) {
    const std::vector<ShadeCase> cases = {
        {"15;0", Shade::Dark},  {"0;15", Shade::Light},       {"0;7", Shade::Light},
        {"7;8", Shade::Dark},   {"0;9", Shade::Light},        {"15;6", Shade::Dark},
        {"0;default;15", Shade::Light}, {"15;default;0", Shade::Dark},
        {"0;default", Shade::Unknown},  {"0;16", Shade::Unknown}, {"15", Shade::Unknown},
        {"", Shade::Unknown},   {"0;", Shade::Unknown},       {"0;x", Shade::Unknown},
    };
    for (const ShadeCase& c : cases) EXPECT_EQ(background::FromColorFgBg(c.input), c.shade) << c.input;
}

// The expected values follow sRGB relative luminance. Green's weight is 0.7152, and 0.5 becomes
// ((0.5+0.055)/1.055)^2.4, about 0.2140, once linearised.
TEST(Background, RelativeLuminance) {
    EXPECT_DOUBLE_EQ(background::RelativeLuminance(1, 1, 1), 1.0);
    EXPECT_DOUBLE_EQ(background::RelativeLuminance(0, 0, 0), 0.0);
    EXPECT_NEAR(background::RelativeLuminance(0, 1, 0), 0.7152, 1e-9);
    EXPECT_NEAR(background::RelativeLuminance(0.5, 0.5, 0.5), 0.2140, 1e-4);
}

}  // namespace
