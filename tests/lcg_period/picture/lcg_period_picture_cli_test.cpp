// lcg-period --plot and --window end to end: the listing against brute
// force, the SVG read as XML and rendered by rsvg-convert, whose pixels
// must show RANDU's 15 planes; bad arguments and files that cannot be
// written leave nothing behind.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "json_value.h"
#include "api/svg_picture.h"
#include "png_pixels.h"
#include "program_run.h"
#include "scratch_files.h"

namespace {

namespace fs = std::filesystem;
using scratchfiles::Entries;
using programrun::kEnglish;
using programrun::kHungarian;
using programrun::Result;
using programrun::RunProgram;
using programrun::RunProgramAt;

// A fresh directory for each test, removed after it.
class PictureTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the name must be a writable array and not a
        // string literal.
        char name[] = "/tmp/lcg-picture-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        directory_ = name;
    }
    void TearDown() override { fs::remove_all(directory_); }

    std::string Path(const std::string& name) const { return (directory_ / name).string(); }

    // The file rendered to PNG by rsvg-convert and decoded; it must parse
    // as XML first.
    pngtest::Image Render(const std::string& svg) const {
        // xmllint --noout prints nothing for well-formed XML, so its status alone tells whether
        // the file parses. EXPECT rather than ASSERT lets rendering go on and report its own
        // failure.
        const Result xml = RunProgramAt("/usr/bin/xmllint", {"--noout", svg}, "", kEnglish);
        EXPECT_EQ(xml.status, 0) << xml.err;
        // Each call overwrites the same rendered.png.
        const std::string png = Path("rendered.png");
        const Result render = RunProgramAt("/usr/bin/rsvg-convert", {"-o", png, svg}, "", kEnglish);
        EXPECT_EQ(render.status, 0) << render.err;
        const auto image = pngtest::DecodePng(scratchfiles::ReadWhole(png));
        EXPECT_TRUE(image);
        // A failed decode yields an empty Image, so the caller's size and ink checks fail instead
        // of the test stopping here.
        return image ? *image : pngtest::Image{};
    }

    fs::path directory_;
};

// Rows of the right panel with ink, in runs: one run a band.
std::size_t BandsInRightPanel(const pngtest::Image& image) {
    using namespace lcgperiod;
    // Rows and columns are inset by 2 pixels to skip the panel's frame. A pixel counts as ink when
    // its brightness is below 400; white is 765, as the RANDU test expects. A band starts at each
    // inked row that follows a blank one: inked rows 10–12, a blank row 13 and an inked row 14
    // make 2 bands.
    std::size_t bands = 0;
    bool inBand = false;
    for (int y = kPanelTop + 2; y < kPanelTop + kPanelSize - 2; ++y) {
        bool ink = false;
        for (int x = kRightPanelX + 2; x < kRightPanelX + kPanelSize - 2 && !ink; ++x)
            ink = image.Brightness(static_cast<unsigned>(x), static_cast<unsigned>(y)) < 400;
        if (ink && !inBand) ++bands;
        inBand = ink;
    }
    return bands;
}

std::size_t InkedPixels(const pngtest::Image& image, int left) {
    using namespace lcgperiod;
    // The same inset and threshold as BandsInRightPanel, applied to the panel whose left edge is
    // `left`; every inked pixel is counted.
    std::size_t inked = 0;
    for (int y = kPanelTop + 2; y < kPanelTop + kPanelSize - 2; ++y)
        for (int x = left + 2; x < left + kPanelSize - 2; ++x)
            inked += image.Brightness(static_cast<unsigned>(x), static_cast<unsigned>(y)) < 400 ? 1 : 0;
    return inked;
}

// The number of points in the SVG: the strokes of the dots' paths.
std::size_t DotsInSvg(const std::string& svg) {
    // Counts the move-to commands in each dot-ink path element up to its "/>", so each dot counts
    // as one 'M'.
    std::size_t dots = 0;
    for (std::size_t at = svg.find("<path fill=\"none\" stroke=\"#1b2a6b\""); at != std::string::npos;
         at = svg.find("<path fill=\"none\" stroke=\"#1b2a6b\"", at + 1)) {
        const std::size_t end = svg.find("/>", at);
        dots += static_cast<std::size_t>(std::count(svg.begin() + static_cast<long>(at), svg.begin() + static_cast<long>(end), 'M'));
    }
    return dots;
}

TEST_F(PictureTest, RanduShowsFifteenSeparateBandsAndTheReportFollows) {
    const std::string svg = Path("randu.svg");
    const Result run = RunProgram({"--plot", svg, "65539", "0", "2^31", "1"}, "", kEnglish);
    ASSERT_EQ(run.status, 0) << run.err;
    // With the picture going to a file, the report is still printed to standard output.
    EXPECT_NE(run.out.find("2147483648 (2^31)"), std::string::npos) << run.out;  // the report
    const pngtest::Image image = Render(svg);
    ASSERT_EQ(image.width, static_cast<unsigned>(lcgperiod::kPictureWidth));
    // RANDU's triples lie on 15 parallel planes, a well-known property, and the right panel must
    // show them as 15 separate bands of rows.
    EXPECT_EQ(BandsInRightPanel(image), 15u);
    EXPECT_GT(InkedPixels(image, lcgperiod::kLeftPanelX), 4000u);
    EXPECT_EQ(image.Brightness(5, 5), 765u);  // its own white background
    const std::string text = scratchfiles::ReadWhole(svg);
    // Twice 4096 dots, the same doubling as --points 100 yielding 200 dots below.
    EXPECT_EQ(DotsInSvg(text), 2u * 4096u);
    EXPECT_NE(text.find("Fewest planes in 3-D: 15"), std::string::npos);
}

// The same test tells a good generator from RANDU: its triples fill the
// panel without 15 gaps.
TEST_F(PictureTest, MinimalStandardHasNoFewBands) {
    const std::string svg = Path("minstd.svg");
    const Result run = RunProgram({"--plot", svg, "16807", "0", "2^31-1", "1"}, "", kEnglish);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::size_t bands = BandsInRightPanel(Render(svg));
    // A count near 15 would mean few planes. A filled panel gives one band or very many, so only
    // counts between 5 and 40 fail.
    EXPECT_TRUE(bands < 5 || bands > 40) << bands;
}

TEST_F(PictureTest, DashWritesThePictureAloneToStandardOutput) {
    const Result run = RunProgram({"--points", "100", "--plot", "-", "5", "3", "16"}, "", kEnglish);
    ASSERT_EQ(run.status, 0) << run.err;
    // The picture alone: it starts with the XML declaration, has no report text, and ends with
    // "</svg>" and a newline.
    ASSERT_EQ(run.out.rfind("<?xml", 0), 0u);
    EXPECT_EQ(run.out.find("Factors"), std::string::npos);
    EXPECT_EQ(run.out.substr(run.out.size() - 7), "</svg>\n");
    EXPECT_EQ(DotsInSvg(run.out), 200u);
    // Render takes a path, so the standard output is saved to a file first.
    std::ofstream(Path("out.svg")) << run.out;
    EXPECT_GT(InkedPixels(Render(Path("out.svg")), lcgperiod::kLeftPanelX), 0u);
}

// The smallest moduli still draw; each picture parses and renders.
TEST_F(PictureTest, TheSmallestModuliDraw) {
    // Moduli 1 and 2, with and without a start value; numbers[2] is M, printed when a run fails.
    for (const std::vector<std::string>& numbers : {std::vector<std::string>{"0", "0", "1"}, {"1", "1", "2"},
                                                   {"0", "1", "2", "0"}, {"1", "0", "2"}}) {
        std::vector<std::string> arguments = {"--plot", Path("small.svg")};
        arguments.insert(arguments.end(), numbers.begin(), numbers.end());
        const Result run = RunProgram(arguments, "", kEnglish);
        ASSERT_EQ(run.status, 0) << numbers[2] << run.err;
        EXPECT_GT(InkedPixels(Render(Path("small.svg")), lcgperiod::kLeftPanelX), 0u);
    }
}

// A window of a 2^64 generator too small to hold a pair: an empty panel,
// and a caption that says no line crosses it rather than counting none.
TEST_F(PictureTest, EmptyWindowSaysNoLineCrossesIt) {
    const Result run = RunProgram({"--plot", "-", "--window", "1000", "0", "4000", "6364136223846793005",
                                   "1442695040888963407", "2^64"},
                                  "", kEnglish);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(DotsInSvg(run.out), 0u);
    EXPECT_NE(run.out.find("0 pairs (x, f(x))"), std::string::npos);
    EXPECT_NE(run.out.find("and none crosses it."), std::string::npos);
    EXPECT_EQ(run.out.find("drawn line"), std::string::npos);
}

// A window of a 2^128 generator: the picture holds exactly the pairs the
// listing gives.
TEST_F(PictureTest, WindowPictureHoldsTheListedPairs) {
    // Without --plot, the window listing prints one pair per line, so its newline count is the
    // pair count.
    const std::vector<std::string> window = {"--window", "2^127", "2^126", "2^70", "0x2360ED051FC65DA44385DF649FCCF645",
                                             "1", "2^128"};
    const Result listing = RunProgram(window, "", kEnglish);
    ASSERT_EQ(listing.status, 0) << listing.err;
    const auto pairs = static_cast<std::size_t>(std::count(listing.out.begin(), listing.out.end(), '\n'));
    EXPECT_GT(pairs, 1000u);
    std::vector<std::string> plot = {"--plot", Path("window.svg")};
    plot.insert(plot.end(), window.begin(), window.end());
    const Result run = RunProgram(plot, "", kEnglish);
    ASSERT_EQ(run.status, 0) << run.err;
    // A window's picture must hold one dot per listed pair.
    EXPECT_EQ(DotsInSvg(scratchfiles::ReadWhole(Path("window.svg"))), pairs);
    EXPECT_GT(InkedPixels(Render(Path("window.svg")), lcgperiod::kLeftPanelX), 1000u);
}

TEST_F(PictureTest, AHundredThousandPointsTakeAtMostAHundredBytesEach) {
    const Result run = RunProgram({"--plot", Path("big.svg"), "--points", "100000", "6364136223846793005",
                                   "1442695040888963407", "2^64"},
                                  "", kEnglish);
    ASSERT_EQ(run.status, 0) << run.err;
    // The file must stay within 100 bytes per point, 10,000,000 bytes in all, while still holding
    // two dots per point.
    EXPECT_LE(fs::file_size(Path("big.svg")), 100u * 100000u);
    EXPECT_EQ(DotsInSvg(scratchfiles::ReadWhole(Path("big.svg"))), 200000u);
}

TEST_F(PictureTest, HungarianCaptions) {
    // With the Hungarian language, both the pairs heading and the plane count must appear
    // translated.
    const Result run = RunProgram({"--plot", "-", "65539", "0", "2^31"}, "", kHungarian);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Egymást követő párok"), std::string::npos);
    EXPECT_NE(run.out.find("A legkevesebb sík 3 dimenzióban: 15"), std::string::npos);
}

struct WindowCase {
    const char* name;
    unsigned b, c, m, x, y, w;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

// The cases cover several edges. "past_the_end" has x clipped at m. In "empty" the only x, 0, maps
// to 3, outside [0, 1). In "constant" every f is 7. "one" has modulus 1.
const WindowCase kWindows[] = {
    {"whole", 5, 3, 16, 0, 0, 16},      {"inside", 5, 3, 16, 3, 2, 5},     {"top_right", 5, 3, 16, 15, 15, 1},
    {"past_the_end", 5, 3, 16, 12, 9, 16}, {"empty", 5, 3, 16, 0, 0, 1},    {"constant", 0, 7, 100, 10, 0, 50},
    {"one", 0, 0, 1, 0, 0, 1},          {"minstd_part", 16807, 0, 65521, 60000, 100, 9000},
};

class WindowListTest : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowListTest, ListingAndJsonAgreeWithBruteForce) {
    const WindowCase& c = GetParam();
    std::string expected;
    std::vector<std::pair<unsigned, unsigned>> pairs;
    // This is the brute-force reference. Ascending x gives the order that both the text listing
    // and the JSON pairs must follow.
    for (unsigned long x = c.x; x < c.m && x < static_cast<unsigned long>(c.x) + c.w; ++x) {
        // The product is formed in unsigned long; the largest here, 16807 · 65520, is about 1.1e9.
        const unsigned long y = (c.b * x + c.c) % c.m;
        if (y >= c.y && y < static_cast<unsigned long>(c.y) + c.w) {
            expected += std::to_string(x) + " " + std::to_string(y) + "\n";
            pairs.emplace_back(x, y);
        }
    }
    const std::vector<std::string> numbers = {std::to_string(c.x), std::to_string(c.y), std::to_string(c.w),
                                              std::to_string(c.b), std::to_string(c.c), std::to_string(c.m)};
    std::vector<std::string> arguments = {"--window"};
    arguments.insert(arguments.end(), numbers.begin(), numbers.end());
    const Result text = RunProgram(arguments, "", kEnglish);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, expected);

    // In the JSON output, every number, including the window's own fields, is a decimal string,
    // compared as text.
    arguments.insert(arguments.begin(), "--json");
    const Result json = RunProgram(arguments, "", kEnglish);
    ASSERT_EQ(json.status, 0) << json.err;
    const auto value = jsontest::Reader(json.out).Document();
    ASSERT_TRUE(value) << json.out;
    const jsontest::Value& window = (*value)["window"];
    EXPECT_EQ(window["x"].string, numbers[0]);
    EXPECT_EQ(window["y"].string, numbers[1]);
    EXPECT_EQ(window["width"].string, numbers[2]);
    const auto& listed = window["pairs"].array;
    ASSERT_EQ(listed.size(), pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(listed[i]["x"].string, std::to_string(pairs[i].first));
        EXPECT_EQ(listed[i]["y"].string, std::to_string(pairs[i].second));
    }
}

INSTANTIATE_TEST_SUITE_P(Window, WindowListTest, testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    // Before each run, "@" is replaced by picture.svg inside the test's own directory.
    std::vector<std::string> arguments;  // "@" stands for a file in the test's directory
    const char* message;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Each case must exit with status 2, print the message fragment and write nothing to standard
// output. Several of them also name a picture file that must never appear.
const BadCase kBad[] = {
    {"points_zero", {"--plot", "@", "--points", "0", "5", "3", "16"}, "--points takes a count from 1 to 1000000, not \"0\""},
    {"points_over", {"--plot", "@", "--points", "1000001", "5", "3", "16"}, "not \"1000001\""},
    {"points_without_plot", {"--points", "5", "5", "3", "16", "1"}, "option \"--points\" does not apply to the report"},
    {"plot_without_file", {"5", "3", "16", "--plot"}, "option \"--plot\" needs a value"},
    {"window_x_is_m", {"--plot", "@", "--window", "16", "0", "1", "5", "3", "16"}, "--window X \"16\": must be from 0 to M - 1"},
    {"window_y_is_m", {"--window", "0", "2^4", "1", "5", "3", "16"}, "--window Y \"2^4\": must be from 0 to M - 1"},
    {"window_w_zero", {"--plot", "@", "--window", "0", "0", "0", "5", "3", "16"}, "--window W \"0\": must be from 1 to M"},
    {"window_w_over", {"--window", "0", "0", "17", "5", "3", "16"}, "--window W \"17\": must be from 1 to M"},
    {"window_not_a_number", {"--window", "x", "0", "1", "5", "3", "16"}, "--window X \"x\": not a number"},
    {"window_short", {"5", "3", "16", "--window", "0", "1"}, "option \"--window\" needs a value"},
    {"window_list_with_x0", {"--window", "0", "0", "4", "5", "3", "16", "1"}, "not a start value"},
    {"window_list_with_lattice", {"--lattice", "--window", "0", "0", "4", "5", "3", "16"}, "option \"--lattice\" does not apply to --window without --plot"},
    {"window_with_batch", {"--batch", "--window", "0", "0", "4"}, "option \"--window\" does not apply to --batch"},
    {"too_many_pairs", {"--window", "0", "0", "2^32", "69069", "1", "2^32"}, "more than 1000000 pairs (about 4.29e+09)"},
    // 3·x < 2^40 for x from 12345 to (2^40 - 1)/3: counted exactly.
    {"too_many_on_few_lines", {"--window", "12345", "0", "2^40", "3", "0", "2^128"},
     "the window holds 366503863581 pairs, more than 1000000; choose a smaller width W"},
    {"too_many_to_draw", {"--plot", "@", "--window", "0", "0", "2^32", "69069", "1", "2^32"}, "more than 1000000 pairs"},
    {"bad_modulus", {"--plot", "@", "5", "3", "0"}, "M \"0\": M must be at least 1"},
};

// Each case inherits the fixture and so gets its own fresh directory, which must still be empty
// afterwards.
class BadPictureTest : public PictureTest, public testing::WithParamInterface<BadCase> {};

TEST_P(BadPictureTest, StatusTwoAMessageAndNoFile) {
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments)
        if (argument == "@") argument = Path("picture.svg");
    const Result run = RunProgram(arguments, "", kEnglish);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    // An empty directory shows that neither the picture nor any partial file was left behind.
    EXPECT_TRUE(Entries(directory_).empty());
}

INSTANTIATE_TEST_SUITE_P(Picture, BadPictureTest, testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture that cannot be written: its directory is missing, or its name
// is a directory. A message, status 2, no report, and no file left over;
// an existing picture is not touched by a failed run.
TEST_F(PictureTest, UnwritablePathsLeaveNothingBehind) {
    // "taken" is a directory that is not empty, so a picture cannot take its name by replacing it.
    // "old.svg" lets the test check that a failed run leaves an existing picture alone.
    fs::create_directory(Path("taken"));
    std::ofstream(Path("taken/inside")) << "x";
    std::ofstream(Path("old.svg")) << "old";
    for (const std::string& target : {Path("missing/picture.svg"), Path("taken")}) {
        const Result run = RunProgram({"--plot", target, "5", "3", "16"}, "", kEnglish);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("cannot write the picture"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
        // After each failure, the directory must hold exactly these two entries and "taken" must
        // be unchanged.
        EXPECT_EQ(Entries(directory_), (std::vector<std::string>{"old.svg", "taken"}));
        EXPECT_EQ(Entries(Path("taken")), std::vector<std::string>{"inside"});
    }
    // A bad argument with an existing picture as the target must leave "old" intact. The good run
    // that follows must then replace it with an SVG.
    const Result bad = RunProgram({"--plot", Path("old.svg"), "--points", "0", "5", "3", "16"}, "", kEnglish);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(scratchfiles::ReadWhole(Path("old.svg")), "old");
    const Result good = RunProgram({"--plot", Path("old.svg"), "5", "3", "16"}, "", kEnglish);
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(scratchfiles::ReadWhole(Path("old.svg")).rfind("<?xml", 0), 0u);
    EXPECT_EQ(Entries(directory_), (std::vector<std::string>{"old.svg", "taken"}));
}

// --plot replaces a regular file or writes a new one, and nothing else: a
// symbolic link (planted, or one like /dev/stdout), a FIFO or a device at the name
// is refused with status 2 before any work, and stays as it was. Standard
// output is "-".
TEST_F(PictureTest, APlotOntoALinkAFifoOrADeviceIsRefused) {
    // The link's target must keep its contents whatever the program does with the link.
    std::ofstream(Path("victim")) << "not yours";
    ASSERT_EQ(symlink(Path("victim").c_str(), Path("link.svg").c_str()), 0);
    ASSERT_EQ(mkfifo(Path("fifo.svg").c_str(), 0600), 0);
    // A link like /dev/stdout, made here: a test never aims at the
    // machine's own, which a faulty program would replace.
    ASSERT_EQ(symlink("/proc/self/fd/1", Path("stdout").c_str()), 0);
    std::vector<std::pair<std::string, std::string>> targets = {
        {Path("link.svg"), "it is a symbolic link"}, {Path("fifo.svg"), "it is a FIFO"},
        {Path("stdout"), "it is a symbolic link"}};
    // The device of /dev/null, made here where only root may; never the
    // machine's own.
    if (mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        targets.emplace_back(Path("null"), "it is a device");
    // The directory listing is taken before the runs, so the final check can compare against it.
    const std::vector<std::string> before = Entries(directory_);
    for (const auto& [target, why] : targets) {
        // Each target is tried as a run and as a window, so both paths must refuse it.
        for (const std::vector<std::string>& extra :
             {std::vector<std::string>{}, std::vector<std::string>{"--window", "0", "0", "8"}}) {
            std::vector<std::string> arguments = {"--plot", target, "5", "3", "16"};
            arguments.insert(arguments.end(), extra.begin(), extra.end());
            const Result run = RunProgram(arguments, "", kEnglish);
            EXPECT_EQ(run.status, 2) << target;
            // The message must quote the target and give the reason matching its file type.
            EXPECT_NE(run.err.find("cannot write the picture \"" + target + "\": " + why), std::string::npos)
                << run.err;
            EXPECT_EQ(run.out, "") << target;
        }
    }
    // No entry may be added or removed, and each special file keeps its type.
    EXPECT_EQ(Entries(directory_), before);
    EXPECT_TRUE(fs::is_symlink(Path("link.svg")));
    EXPECT_TRUE(fs::is_symlink(Path("stdout")));
    EXPECT_TRUE(fs::is_fifo(Path("fifo.svg")));
    EXPECT_EQ(scratchfiles::ReadWhole(Path("victim")), "not yours");
}

}  // namespace
