// Rows of labels and values, then one pass that aligns them.
#include "lcg_period/report/human_report.h"

#include <algorithm>
#include <vector>

#include "lcg_period/io/messages.h"
#include "lcg_period/io/number_text.h"
#include "lcg_period/io/text_format.h"
#include "lcg_period/report/lattice_table.h"

namespace lcgperiod {
namespace {

using lcg::Natural;

struct Row {
    std::string label;
    std::vector<std::string> values;  // one per line
};

class Rows {
public:
    void Add(std::string label, std::string value) { rows_.push_back({std::move(label), {std::move(value)}}); }
    void Add(std::string label, std::vector<std::string> values) { rows_.push_back({std::move(label), std::move(values)}); }

    // The widest label with its colon.
    std::size_t Width() const {
        std::size_t width = 0;
        for (const Row& row : rows_) width = std::max(width, DisplayWidth(row.label) + 1);
        return width;
    }

    // Every value starts two columns after `width`.
    void Render(std::size_t width, std::string& text) const {
        for (const Row& row : rows_) {
            text += row.label + ":";
            for (std::size_t i = 0; i < row.values.size(); ++i) {
                const std::size_t used = i == 0 ? DisplayWidth(row.label) + 1 : 0;
                text.append(width + 2 - used, ' ');
                text += row.values[i] + "\n";
            }
            if (row.values.empty()) text += "\n";
        }
    }

private:
    std::vector<Row> rows_;
};

std::string YesOr(bool met, const std::string& whyNot) {
    return met ? std::string(_("yes")) : Format(_("no: %s"), whyNot.c_str());
}

std::string Parameter(const Natural& value, const Natural& m) {
    std::string text = WithPowerOfTwo(value);
    if (value >= m) text += Format(_(", taken mod M: %s"), (value % m).ToDecimal().c_str());
    return text;
}

void AddParameters(Rows& rows, const lcg::AnalysisRequest& request) {
    const lcg::Generator& g = request.generator;
    rows.Add("B", Parameter(g.b, g.m));
    rows.Add("C", Parameter(g.c, g.m));
    rows.Add("M", WithPowerOfTwo(g.m));
    if (request.x0) {
        std::string x0 = WithPowerOfTwo(*request.x0);
        if (*request.x0 >= g.m) x0 += _(", M or more: step 0 only, it never comes back");
        rows.Add("X0", x0);
    }
}

void AddVerdict(Rows& rows, const lcg::AnalysisRequest& request, const lcg::Analysis& analysis) {
    const lcg::Verdict& v = analysis.verdict;
    rows.Add(_("Factors of M"), FactorisationText(analysis.factors));
    const bool zeroFixed = v.multiplicative && request.generator.m != Natural(1);
    rows.Add(_("Full period"), zeroFixed ? Format(_("no: C = 0 mod M, so 0 is a fixed point"))
                                         : std::string(v.fullPeriod ? _("yes") : _("no")));
    for (const lcg::Condition& condition : v.conditions) {
        const std::string witness = condition.witness ? condition.witness->ToDecimal() : std::string();
        switch (condition.name) {
            case lcg::ConditionName::kGcdOfCAndM:
                rows.Add(_("  gcd(C, M) = 1"), YesOr(condition.met, Format(_("gcd(C, M) = %s"), witness.c_str())));
                break;
            case lcg::ConditionName::kPrimesOfMDivideBMinus1:
                rows.Add(_("  p | B - 1 for all p | M"),
                         YesOr(condition.met, Format(_("%s does not divide B - 1"), witness.c_str())));
                break;
            case lcg::ConditionName::kFourDividesBMinus1:
                rows.Add(_("  4 | B - 1 if 4 | M"),
                         condition.applies ? YesOr(condition.met, Format(_("B - 1 = %s mod 4"), witness.c_str()))
                                           : std::string(_("yes: 4 does not divide M")));
                break;
        }
    }
    if (!v.multiplicative) return;
    rows.Add(_("Carmichael lambda(M)"), WithPowerOfTwo(v.carmichael));
    std::string reaches = _("yes");
    if (!v.multiplierOrder)
        reaches = Format(_("no: gcd(B, M) = %s"), v.gcdOfBAndM.ToDecimal().c_str());
    else if (!v.reachesCarmichael)
        reaches = Format(_("no: B has order %s"), WithPowerOfTwo(*v.multiplierOrder).c_str());
    rows.Add(_("B reaches lambda(M)"), reaches);
}

void AddRun(Rows& rows, const lcg::RunFacts& run) {
    rows.Add(_("Tail (mu)"), WithPowerOfTwo(run.tail));
    rows.Add(_("Period (lambda)"), WithPowerOfTwo(run.period));
    rows.Add(_("Steps to first repeat"), WithPowerOfTwo(run.steps));
}

void AddCycles(Rows& rows, const lcg::CycleStructure& s) {
    std::vector<std::string> lines;
    if (s.listLeftOut) {
        lines.push_back(Format(_("list left out: %zu different lengths, more than %zu"), s.distinctLengths,
                               lcg::kCycleListLimit));
    }
    for (const lcg::CycleCount& cycle : s.cycles) {
        lines.push_back(Format(ngettext("%s cycle of length %s", "%s cycles of length %s", PluralCount(cycle.count)),
                               cycle.count.ToDecimal().c_str(), WithPowerOfTwo(cycle.length).c_str()));
    }
    rows.Add(_("Cycles"), std::move(lines));
    rows.Add(_("Number of cycles"), WithPowerOfTwo(s.cycleCount));
    rows.Add(_("Longest cycle"), WithPowerOfTwo(s.longestCycle));
}

void AddQuality(Rows& rows, const lcgapi::LatticeFacts& q, const Natural& m) {  // m: the generator's M
    rows.Add(_("Potency"), q.potency ? std::to_string(*q.potency) : std::string(_("not defined")));
    rows.Add(_("Serial correlation"), q.correlation ? RealText(q.correlation->value)
                                                          : std::string(_("not given for this generator")));
    const lcg::LatticeSection& l = q.section;
    rows.Add(_("Lattice modulus M'"), WithPowerOfTwo(l.modulus));
    // M' = M/4: the odd states lie on two translates of the lattice of M',
    // and the planes are counted on the families of M/2 that hold both.
    if (!(l.modulus == m))
        rows.Add(_("Planes counted on"), _("M/2: one family for both translates"));
    rows.Add(_("Normalisation"), l.rogers ? std::string(_("Hermite's constant to t = 8, Rogers' bound above"))
                                          : std::string(_("Hermite's constant")));
    rows.Add(_("Least figure"), Format(_("%s (t = %u)"), RealText(l.minFigure).c_str(), l.worstDimension));
    rows.Add(_("Harmonic figure"), RealText(l.harmonicFigure));
}

}  // namespace

std::string HumanReport(const lcg::AnalysisRequest& request, const lcg::Analysis& analysis,
                        std::optional<std::size_t> lineNumber, const lcgapi::LatticeFacts* quality) {
    Rows rows;
    if (lineNumber) rows.Add(_("Line"), std::to_string(*lineNumber));
    AddParameters(rows, request);
    AddVerdict(rows, request, analysis);
    if (analysis.run) AddRun(rows, *analysis.run);
    if (analysis.cycles) AddCycles(rows, *analysis.cycles);
    if (quality) AddQuality(rows, *quality, request.generator.m);
    // The values are aligned with the rest but written straight out: there
    // may be a million of them.
    const std::size_t values = analysis.values.size();
    const std::size_t width =
        std::max(rows.Width(), values == 0 ? 0 : std::to_string(values - 1).size() + 4);  // "x(" N "):"
    std::string text;
    rows.Render(width, text);
    for (std::size_t i = 0; i < values; ++i) {
        const std::string label = std::string("x(").append(std::to_string(i)).append("):");
        text += label;
        text.append(width + 2 - label.size(), ' ');
        text += analysis.values[i].ToDecimal();
        text += '\n';
    }
    if (quality) text += LatticeTable(quality->section);
    return text;
}

}  // namespace lcgperiod
