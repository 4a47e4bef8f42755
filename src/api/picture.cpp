// The drawing of the pictures: the run's values or the window's pairs, the
// lines and planes of the lattice that hold them, and the captions.
#include "api/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "api/case.h"
#include "api/svg_picture.h"
#include "engines/choice/lattice_engine.h"
#include "engines/wire/lattice_module.h"
#include "engines/wire/pari_module.h"
#include "lcg/arithmetic/wide_integer.h"
#include "lcg/factoring/factorisation.h"
#include "lcg/factoring/wide_factoring.h"
#include "lcg/lattice/lattice_section.h"
#include "lcg/period/analysis.h"
#include "lcg/period/modulus.h"
#include "lcg/period/run_from_start.h"
#include "lcg/plane/plane_lattice.h"
#include "lcg/plane/plot_geometry.h"
#include "lcg_period/io/messages.h"
#include "lcg_period/io/number_text.h"
#include "lcg_period/io/text_format.h"

namespace lcgapi {
namespace {

using lcg::Natural;
using lcg::u128;
using lcg::WideInteger;
using lcgperiod::Format;
using lcgperiod::Panel;
using lcgperiod::SvgPicture;
using lcgperiod::WithPowerOfTwo;

constexpr std::size_t kDefaultPoints = 4096;
constexpr std::size_t kMaxDrawnLines = 60;
constexpr unsigned kPictureDimensions = 3;

std::string Real(double value) { return Format("%.6g", value); }

std::string VectorText(const lcg::LatticeVector& v) {
    std::string text = "(";
    for (std::size_t i = 0; i < v.size(); ++i) text += (i ? ", " : "") + v[i].ToDecimal();
    return text + ")";
}

// The values x(0) .. x(count - 1) from x0 reduced mod M: the run from x0
// after its first step, drawn from a point of the graph.
std::vector<u128> RunFrom(const lcg::Generator& g, const Natural& x0, std::size_t count) {
    const lcg::Modulus modulus(g.m);
    const u128 b = modulus.Reduce(g.b), c = modulus.Reduce(g.c);
    std::vector<u128> values;
    values.reserve(count);
    u128 x = modulus.Reduce(x0);
    for (std::size_t i = 0; i < count; ++i) {
        values.push_back(x);
        x = modulus.Add(modulus.Mul(b, x), c);
    }
    return values;
}

// The dual vector s of t = 2 as two wide integers.
struct PlaneVector {
    WideInteger s1, s2;
    Natural length1;  // |s1| + |s2|
};

PlaneVector FromDual(const lcg::SignedInteger& a, const lcg::SignedInteger& b) {
    return {WideInteger::FromSigned(a), WideInteger::FromSigned(b), a.magnitude + b.magnitude};
}

// s·(x, y) mod m as a wide integer in 0 .. m - 1.
WideInteger Residue(const PlaneVector& s, u128 x, u128 y, const WideInteger& m) {
    const WideInteger value = s.s1 * WideInteger::FromU128(x) + s.s2 * WideInteger::FromU128(y);
    return value - lcg::FloorDivide(value, m) * m;
}

// The lines of s that cross the panel and hold at least one of the pairs
// shown, which lie on s·(x, y) = r + k·g: a line across a corner of the
// panel that holds none is neither drawn nor counted. Every line across it
// when no pair is shown.
template <typename Pairs>
std::vector<lcg::Segment> LinesHoldingPairs(const lcg::PanelLines& lines, const PlaneVector& s, const WideInteger& r,
                                            const WideInteger& g, const Pairs& pairs) {
    if (lines.segments.empty() || pairs.empty()) return lines.segments;
    std::vector<WideInteger> held;
    for (const auto& [x, y] : pairs) {
        const WideInteger k =
            lcg::FloorDivide(s.s1 * WideInteger::FromU128(x) + s.s2 * WideInteger::FromU128(y) - r, g);
        if (std::find(held.begin(), held.end(), k) == held.end()) held.push_back(k);
        if (held.size() == lines.segments.size()) break;
    }
    std::vector<lcg::Segment> drawn;
    for (std::size_t i = 0; i < lines.segments.size(); ++i)
        if (std::find(held.begin(), held.end(), lines.offsets[i]) != held.end()) drawn.push_back(lines.segments[i]);
    return drawn;
}

// The sentence under the picture about the lines of s: drawn, or how many
// and how far apart. `drawn` are the lines drawn, `spacing` their distance
// in panel widths; `pairs` the number of pairs in the panel.
std::string LinesSentence(const PlaneVector& s, const lcg::PanelLines& lines, const std::vector<lcg::Segment>& drawn,
                          long double spacing, std::size_t pairs) {
    std::string vector = "(";
    vector += s.s1.ToDecimal();
    vector += ", ";
    vector += s.s2.ToDecimal();
    vector += ")";
    const std::string apart = Real(static_cast<double>(spacing));
    if (lines.count > WideInteger::FromU128(kMaxDrawnLines))
        return Format(_("Left: the pairs lie on lines of s = %s, %s of the panel apart: about %s of them cross it, too "
                        "many to draw."),
                      vector.c_str(), apart.c_str(), lines.count.ToDecimal().c_str());
    if (drawn.empty())
        return Format(_("Left: the lines of s = %s are %s of the panel apart, and none crosses it."), vector.c_str(),
                      apart.c_str());
    if (pairs == 0)
        return Format(ngettext("Left: no pair in the window; %zu line of s = %s crosses it, drawn; the lines are %s "
                               "of the panel apart.",
                               "Left: no pair in the window; %zu lines of s = %s cross it, drawn, %s of the panel apart.",
                               drawn.size()),
                      drawn.size(), vector.c_str(), apart.c_str());
    return Format(ngettext("Left: the pairs lie on the %zu drawn line of s = %s, %s of the panel apart.",
                           "Left: the pairs lie on the %zu drawn lines of s = %s, %s of the panel apart.",
                           drawn.size()),
                  drawn.size(), vector.c_str(), apart.c_str());
}

// How many interleaved families of the lines (planes) of the dual vector
// h hold the points: M / g, where g is the greatest divisor of M that
// leaves h·p the same modulo g for every point p shown. One unless the
// lattice modulus is below M and the points fall in several of its
// translates (M' = M/4 and states in two classes mod 4).
struct Families {
    Natural pairs = Natural(1);
    Natural triples = Natural(1);
};

// The sentence on nu_t (t = 2: lines, t = 3: planes), true of the points
// shown: one caption line, or two when the points take interleaved families.
std::vector<std::string> NuSentence(const lcg::DimensionResult& d, const lcg::LatticeSection& section, const lcg::Generator& g,
                       const Natural& families) {
    const bool pairs = d.t == 2;
    if (families == Natural(1)) {
        if (!pairs)
            return {Format(_("ν₃ = %s (ν₃² = %s): the triples lie on planes 1/ν₃ = %s apart"), Real(d.nu).c_str(),
                           d.nu2.ToDecimal().c_str(), Real(d.distance).c_str())};
        std::string modulus;
        if (!(section.modulus == g.m))
            modulus = Format(_(" (on the lattice of modulus M' = %s)"), section.modulus.ToDecimal().c_str());
        return {Format(_("ν₂ = %s (ν₂² = %s): the pairs lie on lines 1/ν₂ = %s apart%s"), Real(d.nu).c_str(),
                       d.nu2.ToDecimal().c_str(), Real(d.distance).c_str(), modulus.c_str())};
    }
    const double apart = d.distance / static_cast<double>(families.Low());
    if (pairs)
        return {Format(_("ν₂ = %s (ν₂² = %s): the lines of the lattice of modulus M' = %s are 1/ν₂ = %s apart;"),
                       Real(d.nu).c_str(), d.nu2.ToDecimal().c_str(), section.modulus.ToDecimal().c_str(),
                       Real(d.distance).c_str()),
                Format(_("the pairs lie on %s interleaved families of them, lines %s apart"),
                       families.ToDecimal().c_str(), Real(apart).c_str())};
    return {Format(_("ν₃ = %s (ν₃² = %s): the planes of the lattice of modulus M' = %s are 1/ν₃ = %s apart;"),
                   Real(d.nu).c_str(), d.nu2.ToDecimal().c_str(), section.modulus.ToDecimal().c_str(),
                   Real(d.distance).c_str()),
            Format(_("the triples lie on %s interleaved families of them, planes %s apart"),
                   families.ToDecimal().c_str(), Real(apart).c_str())};
}

std::vector<std::string> LatticeCaption(const lcg::LatticeSection& section, const lcg::Generator& g,
                                        const Families& families) {
    std::vector<std::string> lines;
    const lcg::DimensionResult& two = section.dimensions[0];
    const lcg::DimensionResult& three = section.dimensions[1];
    for (std::string& line : NuSentence(two, section, g, families.pairs)) lines.push_back(std::move(line));
    for (std::string& line : NuSentence(three, section, g, families.triples)) lines.push_back(std::move(line));
    if (three.planes && three.planes->vector == three.vector)
        lines.push_back(Format(_("Fewest planes in 3-D: %s, those of the shortest dual vector h = %s."),
                               three.planes->count.ToDecimal().c_str(), VectorText(three.vector).c_str()));
    else if (three.planes)
        lines.push_back(Format(_("Fewest planes in 3-D: %s, those of h = %s; the shortest dual vector is %s."),
                               three.planes->count.ToDecimal().c_str(), VectorText(three.planes->vector).c_str(),
                               VectorText(three.vector).c_str()));
    return lines;
}

// M / g for the run's t-tuples from values[0..count+t-2] and the vector h.
Natural RunFamilies(const lcg::LatticeVector& h, const std::vector<u128>& values, std::size_t count, const Natural& m) {
    const WideInteger mw = WideInteger::FromNatural(m);
    const auto residue = [&](std::size_t n) {
        WideInteger value;
        for (std::size_t i = 0; i < h.size(); ++i)
            value = value + WideInteger::FromSigned(h[i]) * WideInteger::FromU128(values[n + i]);
        return value - lcg::FloorDivide(value, mw) * mw;
    };
    const WideInteger first = residue(0);
    Natural modulus = m;
    for (std::size_t n = 1; n < count; ++n) {
        const WideInteger step = residue(n) - first;
        if (!step.IsZero()) modulus = lcg::Gcd(modulus, step.Magnitude());
    }
    return m / modulus;
}

// The right panel of a window: the figures of t = 3 in words.
std::vector<std::string> LatticeWords(const lcg::LatticeSection& section) {
    const lcg::DimensionResult& three = section.dimensions[1];
    std::vector<std::string> words = {
        _("The lattice of the triples in 3-D:"),
        _("shortest dual vector:"),
        Format("h = %s", VectorText(three.vector).c_str()),
        Format(_("ν₃² = %s, ν₃ = %s"), three.nu2.ToDecimal().c_str(), Real(three.nu).c_str()),
        Format(_("the planes are 1/ν₃ = %s apart"), Real(three.distance).c_str()),
        Format(_("figure of merit f₃ = %s"), Real(three.figure).c_str()),
    };
    if (three.planes) {
        words.push_back(Format(_("fewest planes: %s,"), three.planes->count.ToDecimal().c_str()));
        words.push_back(Format(_("those of %s"), VectorText(three.planes->vector).c_str()));
    }
    words.push_back(_("(the whole graph: every start value)"));
    return words;
}

// The picture of a run from X0 (or 1).
std::string DrawRun(const lcg::AnalysisRequest& request, std::size_t points, const lcg::LatticeSection& section) {
    const lcg::Generator& g = request.generator;
    const Natural x0 = request.x0 ? *request.x0 : Natural(1);
    std::size_t count = points;
    if (count == 0) {
        const lcg::RunFacts run = lcg::RunFromStart(g, lcg::FactoriseModulus(g.m), x0 % g.m);
        count = run.period < Natural(kDefaultPoints) ? static_cast<std::size_t>(run.period.Low()) : kDefaultPoints;
    }
    const std::vector<u128> values = RunFrom(g, x0, count + 2);
    Panel left, right;
    left.title = _("Successive pairs (x(n), x(n+1)) / M");
    right.title = _("Successive triples, seen along the planes of h");
    left.dots.reserve(count);
    right.dots.reserve(count);
    const Natural zero;
    for (std::size_t n = 0; n < count; ++n)
        left.dots.push_back({lcg::PanelFraction(values[n], 0, g.m), lcg::PanelFraction(values[n + 1], 0, g.m)});

    // The lines of the shortest dual vector s of t = 2 that hold the points:
    // s·p is the same for all of them modulo M, or modulo a divisor of it
    // (M' = M/4 and a start in one residue class).
    const lcg::DimensionResult& two = section.dimensions[0];
    const PlaneVector s = FromDual(two.vector[0], two.vector[1]);
    const WideInteger m = WideInteger::FromNatural(g.m);
    const WideInteger r = Residue(s, values[0], values[1], m);
    Natural modulus = g.m;
    for (std::size_t n = 1; n < count; ++n) {
        const WideInteger step = Residue(s, values[n], values[n + 1], m) - r;
        if (!step.IsZero()) modulus = lcg::Gcd(modulus, step.Magnitude());
    }
    const WideInteger spacingModulus = WideInteger::FromNatural(modulus);
    const lcg::PanelLines lines = lcg::LinesInPanel(s.s1, s.s2, r, spacingModulus, zero, zero, g.m, kMaxDrawnLines);
    std::vector<std::pair<u128, u128>> shown;
    if (!lines.segments.empty()) {
        shown.reserve(count);
        for (std::size_t n = 0; n < count; ++n) shown.emplace_back(values[n], values[n + 1]);
    }
    left.lines = LinesHoldingPairs(lines, s, r, spacingModulus, shown);
    const long double spacing =
        WideInteger::FromNatural(modulus).ToLongDouble() / m.ToLongDouble() / static_cast<long double>(two.nu);

    const lcg::PlaneView view(section.dimensions[1].vector, g.m);
    const long double extent = std::max(view.AcrossExtent(), view.AlongExtent());
    const long double acrossShift = (extent - view.AcrossExtent()) / 2, alongShift = (extent - view.AlongExtent()) / 2;
    for (std::size_t n = 0; n < count; ++n) {
        const lcg::PlaneView::Point p = view.Project(values[n], values[n + 1], values[n + 2]);
        right.dots.push_back({(p.across + acrossShift) / extent, (p.along + alongShift) / extent});
    }

    std::vector<std::string> caption = {
        Format(_("x(n+1) = (B·x(n) + C) mod M with B = %s, C = %s"), g.b.ToDecimal().c_str(),
               g.c.ToDecimal().c_str()),
        Format(ngettext("M = %s, X0 = %s: %zu pair and as many triples from x(0) = X0 mod M",
                        "M = %s, X0 = %s: %zu pairs and as many triples from x(0) = X0 mod M", count),
               WithPowerOfTwo(g.m).c_str(), request.x0 ? request.x0->ToDecimal().c_str() : _("1 (none given)"), count),
    };
    const Families families{RunFamilies(two.vector, values, count, g.m),
                            RunFamilies(section.dimensions[1].vector, values, count, g.m)};
    for (std::string& line : LatticeCaption(section, g, families)) caption.push_back(std::move(line));
    caption.push_back(LinesSentence(s, lines, left.lines, spacing, count));
    return SvgPicture(left, right, caption);
}

// The picture of a window of the graph.
std::string DrawWindow(const lcg::AnalysisRequest& request, const WindowArea& window, const lcg::WindowPairs& pairs,
                          const lcg::LatticeSection& section) {
    const lcg::Generator& g = request.generator;
    Panel left, right;
    left.title = Format(_("The pairs (x, f(x)) in the window of width %s"), window.width.ToDecimal().c_str());
    right.title = _("The triples");
    const u128 originX = window.x.Low(), originY = window.y.Low();
    left.dots.reserve(pairs.points.size());
    for (const lcg::GraphPoint& p : pairs.points)
        left.dots.push_back({lcg::PanelFraction(p.x, originX, window.width), lcg::PanelFraction(p.y, originY, window.width)});
    right.words = LatticeWords(section);

    // Every pair of the graph lies on s·(x, y) = s2·C (mod M), s a shortest
    // vector of the dual lattice of modulus M.
    const lcg::PlaneLattice plane = lcg::ReducePlaneLattice(g.b % g.m, g.m);
    const PlaneVector s = FromDual(plane.shortest[0], plane.shortest[1]);
    const WideInteger m = WideInteger::FromNatural(g.m);
    WideInteger r = s.s2 * WideInteger::FromNatural(g.c % g.m);
    r = r - lcg::FloorDivide(r, m) * m;
    const lcg::PanelLines lines = lcg::LinesInPanel(s.s1, s.s2, r, m, window.x, window.y, window.width, kMaxDrawnLines);
    std::vector<std::pair<u128, u128>> shown;
    if (!lines.segments.empty()) {
        shown.reserve(pairs.points.size());
        for (const lcg::GraphPoint& p : pairs.points) shown.emplace_back(p.x, p.y);
    }
    left.lines = LinesHoldingPairs(lines, s, r, m, shown);
    const long double nu = std::sqrt(WideInteger::FromNatural(plane.nu2).ToLongDouble());
    const long double spacing = m.ToLongDouble() / nu / WideInteger::FromNatural(window.width).ToLongDouble();

    std::vector<std::string> caption = {
        Format(_("x(n+1) = (B·x(n) + C) mod M with B = %s, C = %s"), g.b.ToDecimal().c_str(),
               g.c.ToDecimal().c_str()),
        Format(_("M = %s, X0 = %s: the graph of f over every x, whatever the start"), WithPowerOfTwo(g.m).c_str(),
               request.x0 ? request.x0->ToDecimal().c_str() : _("any")),
        Format(_("Window: X = %s, Y = %s, W = %s"), window.x.ToDecimal().c_str(), window.y.ToDecimal().c_str(),
               window.width.ToDecimal().c_str()),
        Format(ngettext("%zu pair (x, f(x)) with X <= x < X + W and Y <= f(x) < Y + W",
                        "%zu pairs (x, f(x)) with X <= x < X + W and Y <= f(x) < Y + W", pairs.points.size()),
               pairs.points.size()),
    };
    // The section is that of every state (M' = M), whose family holds
    // every pair and every triple of the graph: one family each.
    for (std::string& line : LatticeCaption(section, g, Families{})) caption.push_back(std::move(line));
    caption.push_back(LinesSentence(s, lines, left.lines, spacing, pairs.points.size()));
    return SvgPicture(left, right, caption);
}

// The lattice section of the picture, or the module that is missing.
Outcome<lcg::LatticeSection> Section(const lcg::Generator& g, lcg::LatticeStates states) {
    try {
        return lcgperiod::ExamineLatticeInModule(g, kPictureDimensions, states);
    } catch (const lcgperiod::LatticeUnavailable& missing) {
        return ModuleMissing(lcgperiod::kLatticeModuleFile, missing.what());
    } catch (const lcg::FactoringUnavailable& missing) {
        return ModuleMissing(LCG_PARI_MODULE_FILE, missing.what());
    }
}

}  // namespace

Outcome<std::string> RunPicture(const lcg::Generator& g, const std::optional<Natural>& x0, const Natural& points) {
    Outcome<lcg::AnalysisRequest> request = MakeCase(g.b, g.c, g.m, x0, false, Natural(0));
    if (!request) return request.Failure();
    if (points > Natural(kMaxPoints)) return OutOfRange(Parameter::kPoints, points, Natural(1), Natural(kMaxPoints));
    // A run's figures are those of the states it visits.
    const Outcome<lcg::LatticeSection> section = Section(g, lcg::LatticeStates::kRun);
    if (!section) return section.Failure();
    try {
        const lcgperiod::Utf8Texts utf8;
        return DrawRun(*request, static_cast<std::size_t>(points.Low()), *section);
    } catch (const lcg::FactoringUnavailable& missing) {
        return ModuleMissing(LCG_PARI_MODULE_FILE, missing.what());
    }
}

Outcome<std::string> WindowPicture(const lcg::Generator& g, const std::optional<Natural>& x0, const WindowArea& area) {
    Outcome<lcg::AnalysisRequest> request = MakeCase(g.b, g.c, g.m, x0, false, Natural(0));
    if (!request) return request.Failure();
    if (std::optional<Error> error = CheckWindow(area, g.m)) return *error;
    // A window shows the graph over every x, whatever the start: its
    // figures are those of every state, on the lattice of modulus M.
    const Outcome<lcg::LatticeSection> section = Section(g, lcg::LatticeStates::kEveryState);
    if (!section) return section.Failure();
    const Outcome<lcg::WindowPairs> pairs = WindowPairs(g, area);
    if (!pairs) return pairs.Failure();
    const lcgperiod::Utf8Texts utf8;
    return DrawWindow(*request, area, *pairs, *section);
}

}  // namespace lcgapi
