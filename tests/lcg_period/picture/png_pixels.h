// The pixels of a PNG file as rsvg-convert writes them (8 bits a channel,
// RGB or RGBA, not interlaced): enough to look at a rendered picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pngtest {

struct Image {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> rgba;  // row by row, 4 bytes a pixel

    // The pixel's red + green + blue, 0 (black) to 765 (white); transparent
    // pixels count as white.
    unsigned Brightness(unsigned x, unsigned y) const;
};

// Nothing when the bytes are no PNG of that kind.
std::optional<Image> DecodePng(const std::string& bytes);

}  // namespace pngtest
