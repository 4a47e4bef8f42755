// The picture of a generator as SVG text: two square panels side by side
// and a caption under them, on a background of its own so that it reads
// the same in a light or a dark viewer. Points are one path a panel (a
// short stroke each, about 16 bytes); no scripts, no external references.
#pragma once

#include <string>
#include <vector>

#include "lcg/plane/plot_geometry.h"

namespace lcgperiod {

struct PanelDot {
    long double u;  // 0 at the left edge, 1 at the right
    long double v;  // 0 at the bottom, 1 at the top
};

struct Panel {
    std::string title;               // above the panel
    std::vector<PanelDot> dots;
    std::vector<lcg::Segment> lines;  // drawn under the dots
    std::vector<std::string> words;  // written inside the panel, one a line
};

// Texts are UTF-8; they are escaped for XML here.
std::string SvgPicture(const Panel& left, const Panel& right, const std::vector<std::string>& caption);

// The layout, for readers of the picture (the tests look at its pixels).
inline constexpr int kPictureWidth = 1100;
inline constexpr int kPictureHeight = 700;
inline constexpr int kPanelTop = 50;
inline constexpr int kPanelSize = 480;
inline constexpr int kLeftPanelX = 40;
inline constexpr int kRightPanelX = 580;

}  // namespace lcgperiod
