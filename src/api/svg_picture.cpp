// Writing the SVG text.
#include "api/svg_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lcgperiod {
namespace {

constexpr const char* kInk = "#1b2a6b";
constexpr const char* kLineInk = "#d9822b";
constexpr const char* kFrameInk = "#b8b8b8";
// 560 = 50 + 480 + 30: the first caption line sits 30 below the panels, and each further line sits
// 17 lower.
constexpr int kCaptionTop = kPanelTop + kPanelSize + 30;
constexpr int kCaptionStep = 17;

// Replaces the four characters that have meaning in XML text and double-quoted values; every other
// byte, UTF-8 included, passes through unchanged.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += ch;
        }
    }
    return out;
}

// A coordinate with two decimals, as "%.2f" writes it but without printf,
// which takes a quarter of a large picture's time.
void AppendCoordinate(std::string& out, double value) {
    // Rounds to hundredths once and prints that integer with a point inserted: -0.5 becomes -50,
    // which prints a '-' and then "0.50"; -0.004 rounds to 0 and prints "0.00" with no sign.
    long long hundredths = std::llround(value * 100);
    if (hundredths < 0) {
        out += '-';
        hundredths = -hundredths;
    }
    // Digits fill from the end of the buffer; a long long has at most 19 digits, so 24 places hold
    // them with the point and two decimals.
    char digits[24];
    int n = 24;
    digits[--n] = static_cast<char>('0' + hundredths % 10);
    digits[--n] = static_cast<char>('0' + hundredths / 10 % 10);
    digits[--n] = '.';
    long long whole = hundredths / 100;
    // A do-while so that a whole part of 0 still writes its "0", as in 0.07 → "0.07".
    do {
        digits[--n] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    out.append(digits + n, static_cast<std::size_t>(24 - n));
}

// "M x y" or "L x y".
void Append(std::string& out, char command, double x, double y) {
    out += command;
    AppendCoordinate(out, x);
    out += ' ';
    AppendCoordinate(out, y);
}

// Points are strokes `size` long and `size` wide: squares centred on them.
double DotSize(std::size_t count) {
    // 300/√count, kept between 0.8 and 3: 100 dots give 30 → 3, 40 000 give 1.5, and a million
    // give 0.3 → 0.8; a count of zero returns 1 before the division.
    if (count == 0) return 1;
    return std::clamp(300.0 / std::sqrt(static_cast<double>(count)), 0.8, 3.0);
}

void WritePanel(std::string& out, const Panel& panel, int left) {
    // u and v in [0, 1] map to pixels as x = left + u·480 and y = 50 + (1 − v)·480, so v = 1 is
    // the top edge; v = 0.25 gives y = 410.
    const double size = kPanelSize;
    char buffer[256];
    std::snprintf(buffer, sizeof buffer,
                  "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"none\" stroke=\"%s\"/>\n", left, kPanelTop,
                  kPanelSize, kPanelSize, kFrameInk);
    out += buffer;
    std::snprintf(buffer, sizeof buffer, "<text x=\"%d\" y=\"%d\" font-size=\"14\">", left, kPanelTop - 10);
    out += buffer;
    out += Escaped(panel.title) + "</text>\n";
    // The lines are written before the dots because later SVG elements paint over earlier ones.
    if (!panel.lines.empty()) {
        std::snprintf(buffer, sizeof buffer, "<path fill=\"none\" stroke=\"%s\" stroke-width=\"0.8\" d=\"", kLineInk);
        out += buffer;
        for (const lcg::Segment& s : panel.lines) {
            Append(out, 'M', left + static_cast<double>(s.u0) * size,
                   kPanelTop + (1 - static_cast<double>(s.v0)) * size);
            Append(out, 'L', left + static_cast<double>(s.u1) * size,
                   kPanelTop + (1 - static_cast<double>(s.v1)) * size);
        }
        out += "\"/>\n";
    }
    if (!panel.dots.empty()) {
        const double dot = DotSize(panel.dots.size());
        std::snprintf(buffer, sizeof buffer, "<path fill=\"none\" stroke=\"%s\" stroke-width=\"%.2f\" d=\"", kInk, dot);
        out += buffer;
        std::snprintf(buffer, sizeof buffer, "h%.2f", dot);
        const std::string step = buffer;
        out.reserve(out.size() + panel.dots.size() * (18 + step.size()));
        for (const PanelDot& d : panel.dots) {
            // Each dot is a horizontal stroke of length dot that starts dot/2 left of the point;
            // with stroke-width dot it covers a square centred on the point.
            Append(out, 'M', left + static_cast<double>(d.u) * size - dot / 2,
                   kPanelTop + (1 - static_cast<double>(d.v)) * size);
            out += step;
        }
        out += "\"/>\n";
    }
    // Panel words start 30 below the panel top and step down by 20 (17 + 3).
    int y = kPanelTop + 30;
    for (const std::string& line : panel.words) {
        std::snprintf(buffer, sizeof buffer, "<text x=\"%d\" y=\"%d\" font-size=\"14\">", left + 16, y);
        out += buffer;
        out += Escaped(line) + "</text>\n";
        y += kCaptionStep + 3;
    }
}

}  // namespace

std::string SvgPicture(const Panel& left, const Panel& right, const std::vector<std::string>& caption) {
    std::string out;
    char buffer[512];
    std::snprintf(buffer, sizeof buffer,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
                  "font-family=\"DejaVu Sans, Verdana, sans-serif\" fill=\"#202020\">\n"
                  "<rect width=\"%d\" height=\"%d\" fill=\"#ffffff\"/>\n",
                  kPictureWidth, kPictureHeight, kPictureWidth, kPictureHeight, kPictureWidth, kPictureHeight);
    out += buffer;
    WritePanel(out, left, kLeftPanelX);
    WritePanel(out, right, kRightPanelX);
    int y = kCaptionTop;
    for (const std::string& line : caption) {
        std::snprintf(buffer, sizeof buffer, "<text x=\"%d\" y=\"%d\" font-size=\"13\">", kLeftPanelX, y);
        out += buffer;
        out += Escaped(line) + "</text>\n";
        y += kCaptionStep;
    }
    out += "</svg>\n";
    return out;
}

}  // namespace lcgperiod
