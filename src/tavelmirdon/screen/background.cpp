// The background's shade from a colour reply or from COLORFGBG.
#include "tavelmirdon/screen/background.h"

#include <array>
#include <cmath>
#include <optional>

namespace background {
namespace {

// Every colour reply must start with this text, which follows ESC ]; a reply without it is
// Unknown.
constexpr std::string_view kReplyLead = "11;rgb:";
// The luminance boundary: a background at exactly 0.5 still counts as dark, because the test is
// strictly greater.
constexpr double kLightAbove = 0.5;

// A hexadecimal field of 1 to 4 digits, scaled by its own width to 0-1.
std::optional<double> Channel(std::string_view digits) {
    // At most 4 digits keeps `value` and `full` within 16 bits, so neither can overflow.
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    unsigned value = 0;
    for (char ch : digits) {
        int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                    : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                             : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    // Each field is scaled by its own width, so "f", "ff" and "ffff" all give 1.0, and "8000"
    // gives 32768/65535, about 0.5.
    unsigned full = (1u << (4 * digits.size())) - 1;
    return static_cast<double>(value) / full;
}

// sRGB channel to linear light.
double Linear(double channel) {
    // This is the sRGB transfer curve, linear below 0.04045 and a 2.4 power above it, so that the
    // weights below apply to linear light.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

Shade OfLuminance(double luminance) { return luminance > kLightAbove ? Shade::Light : Shade::Dark; }

}  // namespace

double RelativeLuminance(double red, double green, double blue) {
    // These are the Rec. 709 weights, which sum to 1, so white (1,1,1) gives 1 and black gives 0.
    return 0.2126 * Linear(red) + 0.7152 * Linear(green) + 0.0722 * Linear(blue);
}

Shade FromColourReply(std::string_view text) {
    if (!text.starts_with(kReplyLead)) return Shade::Unknown;
    text.remove_prefix(kReplyLead.size());
    std::array<double, 3> channels{};
    for (std::size_t i = 0; i < channels.size(); ++i) {
        // The first two fields end at the next slash and the third takes the rest, so in
        // "ffff/ffff/ffff/0" the third field "ffff/0" is not hexadecimal and the reply is Unknown.
        std::size_t slash = i + 1 < channels.size() ? text.find('/') : text.size();
        if (slash == std::string_view::npos) return Shade::Unknown;
        std::optional<double> channel = Channel(text.substr(0, slash));
        if (!channel) return Shade::Unknown;
        channels[i] = *channel;
        // After the third field `slash` is the whole length, so nothing is left; after the others
        // the slash itself is skipped too.
        text.remove_prefix(slash == text.size() ? slash : slash + 1);
    }
    // For example, "11;rgb:ffff/ffff/ffff" gives 1.0 in each channel, a luminance of 1, and so
    // Light.
    return OfLuminance(RelativeLuminance(channels[0], channels[1], channels[2]));
}

Shade FromColorFgBg(std::string_view value) {
    // Only the text after the last semicolon counts, so "15;default;0" gives "0", which is Dark.
    std::size_t semicolon = value.rfind(';');
    if (semicolon == std::string_view::npos) return Shade::Unknown;
    std::string_view last = value.substr(semicolon + 1);
    if (last.empty() || last.size() > 2) return Shade::Unknown;
    int colour = 0;
    for (char ch : last) {
        if (ch < '0' || ch > '9') return Shade::Unknown;
        colour = colour * 10 + (ch - '0');
    }
    // Two digits can reach 99, but only the 16 console colours are accepted.
    if (colour > 15) return Shade::Unknown;
    return colour == 7 || colour >= 9 ? Shade::Light : Shade::Dark;
}

}  // namespace background
