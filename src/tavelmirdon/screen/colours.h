// The console's colour numbers, as the text attribute holds them: bits 0-2
// the colour, bit 3 its intensity.
#pragma once

namespace colours {

enum Colour : int {
    kBlack = 0,
    kBlue = 1,
    kGreen = 2,
    kCyan = 3,
    kRed = 4,
    kMagenta = 5,
    kBrown = 6,
    kLightGrey = 7,
    kDarkGrey = 8,
    kLightBlue = 9,
    kLightGreen = 10,
    kLightCyan = 11,
    kLightRed = 12,
    kLightMagenta = 13,
    kYellow = 14,
    kWhite = 15,
};

// The intensity bit: a colour's bright form.
inline constexpr int kBright = 0x08;

}  // namespace colours
