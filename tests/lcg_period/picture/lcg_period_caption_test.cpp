// Every sentence of a picture's caption against the picture's own
// geometry: the SVG the program writes is read back, its strokes and dots
// measured, and each claim about lines checked against them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <array>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "api/svg_picture.h"
#include "program_run.h"

namespace {

using programrun::kEnglish;
using programrun::Result;
using programrun::RunProgram;

struct Point {
    double x, y;
};
struct Stroke {
    Point a, b;
};

struct LeftPanel {
    std::vector<Stroke> strokes;  // the drawn lines
    std::vector<Point> dots;      // the centres of the pairs
    std::vector<std::string> caption;
};

// Searches from `from` for the first unfilled path of the given ink and returns its d attribute,
// or an empty string when there is none. It moves `from` to the attribute's closing quote, so a
// later call with the same `from` finds the next such path. For example, `<path fill="none"
// stroke="#d9822b" d="M1 2L3 4"/>` yields "M1 2L3 4".
std::string PathData(const std::string& svg, const std::string& ink, std::size_t& from) {
    const std::string head = "<path fill=\"none\" stroke=\"" + ink + "\"";
    const std::size_t at = svg.find(head, from);
    if (at == std::string::npos) return {};
    const std::size_t d = svg.find(" d=\"", at) + 4;
    const std::size_t end = svg.find('"', d);
    from = end;
    return svg.substr(d, end - d);
}

// Only x is tested, with one unit of slack on each side, so a point written on the panel's border
// still counts.
bool InLeftPanel(double x) { return x >= lcgperiod::kLeftPanelX - 1 && x <= lcgperiod::kLeftPanelX + lcgperiod::kPanelSize + 1; }

LeftPanel ReadLeftPanel(const std::string& svg) {
    LeftPanel panel;
    std::size_t from = 0;
    // Only the first path in the line ink is read. Its segments are kept only when their start
    // lies in the left panel, which drops any segments in the same ink that belong to the right
    // panel.
    const std::string lines = PathData(svg, "#d9822b", from);
    // Each stroke is a move-to followed by a single line-to, with plain or negative decimals;
    // exponent notation would not match.
    const std::regex segment(R"(M(-?[0-9.]+) (-?[0-9.]+)L(-?[0-9.]+) (-?[0-9.]+))");
    for (std::sregex_iterator it(lines.begin(), lines.end(), segment), end; it != end; ++it) {
        const Stroke s{{std::stod((*it)[1]), std::stod((*it)[2])}, {std::stod((*it)[3]), std::stod((*it)[4])}};
        if (InLeftPanel(s.a.x)) panel.strokes.push_back(s);
    }
    from = 0;
    const std::string dots = PathData(svg, "#1b2a6b", from);
    // The stroke width of the first dot path. Each dot's centre is taken to lie half a width to
    // the right of its move-to point: with width 2 and "M10 20h", the centre is (11, 20).
    const std::size_t width = svg.find("stroke-width=\"", svg.find("<path fill=\"none\" stroke=\"#1b2a6b\"")) + 14;
    // Without a dot path the width is never parsed, so a missing attribute cannot reach std::stod.
    const double size = dots.empty() ? 0 : std::stod(svg.substr(width));
    const std::regex dot(R"(M(-?[0-9.]+) (-?[0-9.]+)h)");
    for (std::sregex_iterator it(dots.begin(), dots.end(), dot), end; it != end; ++it) {
        const Point p{std::stod((*it)[1]) + size / 2, std::stod((*it)[2])};
        if (InLeftPanel(p.x)) panel.dots.push_back(p);
    }
    // The caption is every 13-point text element anywhere in the picture, in document order, with
    // its text taken as written, escapes and all.
    const std::regex text(R"(<text x="[0-9]+" y="[0-9]+" font-size="13">([^<]*)</text>)");
    for (std::sregex_iterator it(svg.begin(), svg.end(), text), end; it != end; ++it) panel.caption.push_back((*it)[1]);
    return panel;
}

double Length(const Stroke& s) { return std::hypot(s.b.x - s.a.x, s.b.y - s.a.y); }

// The distance of p from the line through s.
double Distance(const Point& p, const Stroke& s) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    // The cross product of the stroke's direction with p − a, divided by the stroke's length, is
    // the perpendicular distance. For a stroke from (0,0) to (2,0) and p = (1,3): |2·3 − 0·1| / 2
    // = 3.
    return std::fabs(dx * (p.y - s.a.y) - dy * (p.x - s.a.x)) / Length(s);
}

// The distance between neighbouring drawn lines, in panel widths: the
// least gap between the strokes' offsets along their common normal.
double Spacing(const std::vector<Stroke>& strokes) {
    // The strokes are taken to be parallel, and the longest one fixes their common direction. The
    // caller passes at least two strokes, since max_element on an empty vector would be
    // dereferenced at end.
    const Stroke& longest = *std::max_element(strokes.begin(), strokes.end(),
                                              [](const Stroke& a, const Stroke& b) { return Length(a) < Length(b); });
    const double dx = longest.b.x - longest.a.x, dy = longest.b.y - longest.a.y, n = Length(longest);
    std::vector<double> offsets;
    for (const Stroke& s : strokes) {
        const Point middle{(s.a.x + s.b.x) / 2, (s.a.y + s.b.y) / 2};
        // This is the signed perpendicular offset of each midpoint from the longest stroke's line,
        // the formula of Distance without fabs, so strokes on opposite sides sort apart.
        offsets.push_back((dx * (middle.y - longest.a.y) - dy * (middle.x - longest.a.x)) / n);
    }
    std::sort(offsets.begin(), offsets.end());
    double least = 1e300;
    // The smallest gap between sorted offsets. If kPanelSize were 400, offsets 0, 40 and 80 would
    // give 40 / 400 = 0.1. Two strokes on one line give 0.
    for (std::size_t i = 1; i < offsets.size(); ++i) least = std::min(least, offsets[i] - offsets[i - 1]);
    return least / lcgperiod::kPanelSize;
}

// Returns the first capture group of the first match as a number, or −1 when nothing matches.
// Callers rely on −1 falling below every valid count or spacing.
double Number(const std::string& sentence, const std::string& pattern) {
    std::smatch match;
    if (!std::regex_search(sentence, match, std::regex(pattern))) return -1;
    return std::stod(match[1]);
}

// Each claim of the "Left:" sentence and of the nu_2 sentence, checked.
void CheckCaption(const LeftPanel& panel, bool runPicture) {
    // If several lines start the same way, the last one wins.
    std::string left, nu2;
    for (std::size_t i = 0; i < panel.caption.size(); ++i) {
        const std::string& line = panel.caption[i];
        if (line.rfind("Left:", 0) == 0) left = line;
        if (line.rfind("ν₂ =", 0) == 0) {
            nu2 = line;
            // A sentence too long for one line goes on in the next.
            if (!line.empty() && line.back() == ';' && i + 1 < panel.caption.size())
                nu2 += " " + panel.caption[i + 1];
        }
    }
    ASSERT_FALSE(left.empty());
    SCOPED_TRACE(left);
    for (const Stroke& s : panel.strokes) EXPECT_GT(Length(s), 0.0) << "a stroke of no length";
    const std::size_t strokes = panel.strokes.size(), dots = panel.dots.size();
    // The recognised sentences are tried in order, and each returns early once its own claims are
    // checked. Any other sentence must carry "on the N drawn lines", or the ASSERT below fails.
    if (left.find("too many to draw") != std::string::npos) {
        EXPECT_EQ(strokes, 0u);
        EXPECT_GT(dots, 0u);
        // A panel too full to draw lines must still show dots and must claim more than 60 of them.
        EXPECT_GT(Number(left, R"(about ([0-9]+) of them)"), 60);
        return;
    }
    if (left.find("none crosses it") != std::string::npos) {
        EXPECT_EQ(strokes, 0u);
        EXPECT_EQ(dots, 0u) << "pairs shown, on no line";
        return;
    }
    if (left.find("no pair in the window") != std::string::npos) {
        EXPECT_EQ(dots, 0u);
        // With no pair shown, the count in "; N line(s)" must equal the strokes drawn.
        EXPECT_EQ(Number(left, R"(; ([0-9]+) lines?)"), static_cast<double>(strokes));
        return;
    }
    const double drawn = Number(left, R"(on the ([0-9]+) drawn lines?)");
    ASSERT_GE(drawn, 1) << "a sentence the test does not know";
    EXPECT_EQ(drawn, static_cast<double>(strokes));
    EXPECT_GT(dots, 0u);
    for (const Point& p : panel.dots) {
        double nearest = 1e300;
        for (const Stroke& s : panel.strokes) nearest = std::min(nearest, Distance(p, s));
        // Every dot must lie within 0.05 user units of some drawn line.
        EXPECT_LT(nearest, 0.05) << "a pair off every drawn line at " << p.x << ", " << p.y;
    }
    // A spacing needs at least two lines.
    if (strokes < 2) return;
    const double measured = Spacing(panel.strokes);
    const double said = Number(left, R"(, ([0-9.e+-]+) of the panel apart)");
    // The tolerance is 1% plus 1e−4, so a small stated spacing still allows the rounding of
    // written coordinates.
    EXPECT_NEAR(measured, said, said * 0.01 + 0.0001);
    if (!runPicture) return;
    // In a picture of a run the panel is the unit square, and the lines the
    // nu_2 sentence says hold the pairs are those drawn.
    double apart = Number(nu2, R"(lines ([0-9.e+-]+) apart$)");
    // There are two phrasings of the nu_2 sentence. If neither matches, `apart` stays −1 and the
    // ASSERT reports the sentence.
    if (apart < 0) apart = Number(nu2, R"(the pairs lie on lines 1/ν₂ = ([0-9.e+-]+) apart)");
    ASSERT_GT(apart, 0) << nu2;
    // `measured` is in panel widths, and in a run's picture the panel spans the unit square, so
    // the two compare directly.
    EXPECT_NEAR(measured, apart, apart * 0.01 + 0.0001) << nu2;
}

struct PictureCase {
    const char* name;
    std::vector<std::string> arguments;  // after --plot -
    // Passed to CheckCaption as runPicture, which enables the nu_2 check.
    bool run;                            // a run, not a window
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class CaptionTest : public testing::TestWithParam<PictureCase> {};

TEST_P(CaptionTest, EverySentenceHoldsInThePicture) {
    // With "-" as the file, the SVG alone comes back on standard output for ReadLeftPanel.
    std::vector<std::string> arguments = {"--plot", "-"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const Result run = RunProgram(arguments, "", kEnglish);
    ASSERT_EQ(run.status, 0) << run.err;
    CheckCaption(ReadLeftPanel(run.out), GetParam().run);
}

// The names say which caption sentence each case is meant to reach: too many to draw, no crossing
// line, no pair, or drawn lines.
const PictureCase kPictures[] = {
    {"corner_strokes", {"3", "1", "16"}, true},
    {"quarter_lattice_two_families", {"423", "0", "1024", "1"}, true},
    {"quarter_lattice_one_family", {"421", "0", "1024", "1"}, true},
    {"randu_too_many", {"65539", "0", "2^31"}, true},
    {"minimal_standard", {"16807", "0", "2^31-1"}, true},
    {"small_full_period", {"5", "3", "16"}, true},
    {"a_few_lines", {"--points", "200", "13", "0", "256", "3"}, true},
    {"window_too_many", {"--window", "0", "0", "2^40", "6364136223846793005", "1442695040888963407", "2^64"}, false},
    {"window_empty", {"--window", "1000", "0", "4000", "6364136223846793005", "1442695040888963407", "2^64"}, false},
    {"window_no_pair_a_line", {"--window", "0", "0", "3", "5", "3", "16"}, false},
    {"window_no_pair_no_line", {"--window", "0", "1", "1", "5", "3", "16"}, false},
    {"window_of_randu", {"--window", "0", "0", "2^20", "65539", "0", "2^31"}, false},
    {"window_whole", {"--window", "0", "0", "64", "21", "1", "64"}, false},
};

INSTANTIATE_TEST_SUITE_P(Pictures, CaptionTest, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

// The drawn lines counted against the pairs themselves: the caption's
// count is the number of lines of s that hold at least one pair shown,
// that is the number of values s·(x, y) takes over them, for runs and
// windows of many small generators.
struct CountCase {
    long long b, c, m, x0;
    std::optional<std::array<long long, 3>> window;  // X, Y, W
};

// The same text serves as the test name, for example b3_c0_m64_from_1 or b3_c0_m64_window_5_9_40.
// It must stay unique across CountCases and hold only letters, digits and underscores.
void PrintTo(const CountCase& c, std::ostream* os) {
    *os << "b" << c.b << "_c" << c.c << "_m" << c.m;
    if (c.window) *os << "_window_" << (*c.window)[0] << "_" << (*c.window)[1] << "_" << (*c.window)[2];
    else *os << "_from_" << c.x0;
}

std::string CountCaseName(const CountCase& c) {
    std::ostringstream name;
    PrintTo(c, &name);
    return name.str();
}

class CaptionCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(CaptionCountTest, TheDrawnLinesAreThoseThatHoldAPair) {
    const CountCase& c = GetParam();
    std::vector<std::string> arguments = {"--plot", "-"};
    // The window numbers come right after "--plot -", and "--window" is inserted before them.
    // Window {5, 9, 40} with b 3 and c 0 gives: --plot - --window 5 9 40 3 0 64.
    if (c.window)
        for (long long v : *c.window) arguments.push_back(std::to_string(v));
    if (c.window) arguments.insert(arguments.begin() + 2, "--window");
    for (long long v : {c.b, c.c, c.m}) arguments.push_back(std::to_string(v));
    if (!c.window) arguments.push_back(std::to_string(c.x0));
    const Result run = RunProgram(arguments, "", kEnglish);
    ASSERT_EQ(run.status, 0) << run.err;
    const LeftPanel panel = ReadLeftPanel(run.out);
    // CheckCaption runs first, with runPicture true for runs, so each count case also passes every
    // sentence check.
    CheckCaption(panel, !c.window);
    std::string left, counted;
    for (const std::string& line : panel.caption) {
        if (line.rfind("Left:", 0) == 0) left = line;
        // In a run, this sentence's ": N pair(s) and" gives how many pairs were shown, which the
        // brute force below replays.
        if (line.find(" and as many triples") != std::string::npos) counted = line;
    }
    SCOPED_TRACE(left);
    std::smatch match;
    if (!std::regex_search(left, match, std::regex(R"(on the ([0-9]+) drawn lines? of s = \((-?[0-9]+), (-?[0-9]+)\))")))
        return;  // too many to draw, or no pair shown: CheckCaption has held those
    const long long drawn = std::stoll(match[1]), s1 = std::stoll(match[2]), s2 = std::stoll(match[3]);
    std::vector<std::pair<long long, long long>> pairs;
    if (c.window) {
        const auto [x, y, w] = *c.window;
        // x runs over [X, X + W) clipped below m, and a pair is kept when f lies in [Y, Y + W).
        // With b 3, c 0, m 64 and window {5, 9, 40}: v = 5 gives f = 15, which is kept; v = 20
        // gives f = 60, which is dropped.
        for (long long v = x; v < x + w && v < c.m; ++v) {
            const long long f = (c.b * v + c.c) % c.m;
            if (f >= y && f < y + w) pairs.emplace_back(v, f);
        }
    } else {
        std::smatch shown;
        ASSERT_TRUE(std::regex_search(counted, shown, std::regex(R"(: ([0-9]+) pairs? and)"))) << counted;
        // A run's pairs chain, each starting at the previous f: with b 5, c 3, m 16 and x0 1 they
        // are (1, 8), (8, 11), (11, 10), and so on.
        long long v = c.x0 % c.m;
        for (long long n = std::stoll(shown[1]); n > 0; --n) {
            const long long f = (c.b * v + c.c) % c.m;
            pairs.emplace_back(v, f);
            v = f;
        }
    }
    std::set<long long> lines;
    // A line of s is a level set of s1·x + s2·y, so the distinct values count the lines holding a
    // pair. With moduli of at most 1024, the products stay far inside long long.
    for (const auto& [x, y] : pairs) lines.insert(s1 * x + s2 * y);
    EXPECT_EQ(drawn, static_cast<long long>(lines.size())) << "lines of s that hold a pair";
}

// There are 60 cases for m 64 (ten multipliers, two increments, one run and two windows each), 14
// runs for m 1024, 3 for m 97, 2 for m 100 and one whole window for m 1024: 80 in all.
std::vector<CountCase> CountCases() {
    std::vector<CountCase> cases;
    for (long long b : {3, 5, 7, 11, 13, 21, 27, 37, 45, 61}) {
        for (long long c : {0LL, 1LL}) {
            cases.push_back({b, c, 64, 1, std::nullopt});
            cases.push_back({b, c, 64, 0, std::array<long long, 3>{0, 0, 64}});
            cases.push_back({b, c, 64, 0, std::array<long long, 3>{5, 9, 40}});
        }
    }
    for (long long b : {3, 5, 35, 37, 421, 423, 1021})
        for (long long c : {0LL, 1LL}) cases.push_back({b, c, 1024, 1, std::nullopt});
    for (long long b : {5, 10, 23}) cases.push_back({b, 0, 97, 2, std::nullopt});
    for (long long b : {21, 41}) cases.push_back({b, 7, 100, 0, std::nullopt});
    cases.push_back({3, 0, 1024, 0, std::array<long long, 3>{0, 0, 1024}});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SmallGenerators, CaptionCountTest, testing::ValuesIn(CountCases()),
                         [](const testing::TestParamInfo<CountCase>& info) { return CountCaseName(info.param); });

}  // namespace
