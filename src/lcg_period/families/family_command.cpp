// The facts of a generator family, then their text or JSON.
#include "lcg_period/families/family_command.h"

#include <functional>
#include <string>
#include <vector>

#include "engines/choice/lattice_engine.h"
#include "lcg/families/family_error.h"
#include "lcg/families/mrg_period.h"
#include "lcg_period/io/messages.h"
#include "lcg_period/io/output.h"
#include "lcg_period/io/text_format.h"
#include "lcg_period/report/json_report.h"
#include "lcg_period/report/lattice_table.h"

namespace lcgperiod {
namespace {

using lcg::Natural;

// A number, or why there is none.
struct Answer {
    std::optional<Natural> value;
    std::string why;
};

Answer Try(const std::function<Natural()>& compute) {
    try {
        return {compute(), {}};
    } catch (const lcg::AnswerNotAvailable& e) {
        return {std::nullopt, e.what()};
    } catch (const std::overflow_error&) {
        return {std::nullopt, _("the period does not fit 256 bits")};
    }
}

std::string List(const std::vector<Natural>& values, const char* separator = ", ") {
    std::string text;
    for (const Natural& v : values) text += (text.empty() ? "" : separator) + v.ToDecimal();
    return text;
}

std::string JsonList(const std::vector<Natural>& values) {
    std::string text = "[";
    for (const Natural& v : values) text += (text.size() > 1 ? "," : "") + JsonString(v.ToDecimal());
    return text + "]";
}

std::string JsonAnswer(const Answer& a) { return a.value ? JsonString(a.value->ToDecimal()) : "null"; }

std::string JsonBool(std::optional<bool> b) { return b ? (*b ? "true" : "false") : "null"; }

std::string JsonMatrix(const lcg::ResidueMatrix& matrix) {
    std::string text = "[";
    for (const auto& row : matrix) text += (text.size() > 1 ? "," : "") + JsonList(row);
    return text + "]";
}

std::string Line(const char* label, const std::string& value) {
    std::string text = label;
    const std::size_t width = DisplayWidth(text);
    text.append(width < 28 ? 28 - width : 1, ' ');
    return text + value + "\n";
}

std::string AnswerText(const Answer& a) {
    return a.value ? a.value->ToDecimal() : Format(_("not available: %s"), a.why.c_str());
}

std::string VerdictText(std::optional<bool> full) {
    if (!full) return _("not defined (the modulus is not prime)");
    return *full ? _("yes") : _("no");
}

bool IsMrg32k3a(const FamilyOptions& o) {
    if (o.components.size() != 2) return false;
    const lcg::Mrg& a = o.components[0];
    const lcg::Mrg& b = o.components[1];
    const Natural m1(4294967087u), m2(4294944443u);
    return a.m == m1 && b.m == m2 && a.a == std::vector<Natural>{Natural(0), Natural(1403580), m1 - Natural(810728)} &&
           b.a == std::vector<Natural>{Natural(527612), Natural(0), m2 - Natural(1370589)} &&
           o.deltas == std::vector<Natural>{Natural(1), m2 - Natural(1)};
}

// "m:a1,...;m:..." for the lattice module.
std::string ComponentsText(const std::vector<lcg::Mrg>& components) {
    std::string text;
    for (const lcg::Mrg& g : components) text += (text.empty() ? "" : ";") + g.m.ToDecimal() + ":" + List(g.a, ",");
    return text;
}

}  // namespace

int RunFamily(const FamilyOptions& o, std::FILE* out, std::FILE* err) {
    std::string text;
    std::string json = "{";
    const auto field = [&json](const char* name, const std::string& value) {
        json += (json.size() > 1 ? "," : "") + JsonString(name) + ":" + value;
    };
    Answer period, largest;
    std::optional<bool> full;
    std::vector<Natural> deltas = o.deltas;
    if (o.kind == FamilyKind::kMrg) {
        const lcg::Mrg& g = o.components[0];
        field("family", JsonString("mrg"));
        field("m", JsonString(g.m.ToDecimal()));
        field("a", JsonList(g.a));
        text += Line(_("Generator:"), Format(_("MRG of order %zu"), g.a.size()));
        text += Line(_("Modulus:"), g.m.ToDecimal());
        text += Line(_("Coefficients:"), List(g.a));
        largest = Try([&] { return lcg::MrgLargestPeriod(g); });
        try {
            full = lcg::MrgFullPeriod(g);
        } catch (const lcg::AnswerNotAvailable&) {
            full.reset();
        }
        if (o.states) {
            field("state", JsonList(o.states->front()));
            period = Try([&] { return lcg::MrgPeriod(g, o.states->front()); });
        } else {
            period = largest;
        }
    } else if (o.kind == FamilyKind::kCombined) {
        const lcg::CombinedGenerator g = lcg::CheckedCombined(o.components, o.deltas);
        deltas = g.deltas;
        field("family", JsonString("combined"));
        text += Line(_("Generator:"), Format(_("combination of %zu MRGs"), o.components.size()));
        std::string components = "[";
        bool allFull = true, fullKnown = true;
        Natural lcm(1);
        bool lcmKnown = true;
        for (std::size_t j = 0; j < o.components.size(); ++j) {
            const lcg::Mrg& c = o.components[j];
            const Answer most = Try([&] { return lcg::MrgLargestPeriod(c); });
            std::optional<bool> componentFull;
            try {
                componentFull = lcg::MrgFullPeriod(c);
            } catch (const lcg::AnswerNotAvailable&) {
            }
            if (componentFull) allFull = allFull && *componentFull; else fullKnown = false;
            if (most.value) lcm = lcg::Lcm(lcm, *most.value); else lcmKnown = false;
            components += (components.size() > 1 ? "," : "") + std::string("{\"m\":") + JsonString(c.m.ToDecimal()) +
                          ",\"a\":" + JsonList(c.a) + ",\"largest_period\":" + JsonAnswer(most) +
                          ",\"full_period\":" + JsonBool(componentFull) + "}";
            text += Line(Format(_("Component %zu:"), j + 1).c_str(),
                         Format(_("modulus %s, coefficients %s, largest period %s, full period: %s"), c.m.ToDecimal().c_str(),
                                List(c.a).c_str(), AnswerText(most).c_str(), VerdictText(componentFull).c_str()));
        }
        field("components", components + "]");
        field("deltas", JsonList(g.deltas));
        text += Line(_("Deltas:"), List(g.deltas));
        const lcg::Mrg equivalent = lcg::EquivalentMrg(g);
        field("equivalent", "{\"m\":" + JsonString(equivalent.m.ToDecimal()) + ",\"a\":" + JsonList(equivalent.a) + "}");
        text += Line(_("Equivalent MRG:"), Format(_("modulus %s, coefficients %s"), equivalent.m.ToDecimal().c_str(),
                                                  List(equivalent.a).c_str()));
        if (fullKnown) full = allFull;
        largest = lcmKnown ? Answer{lcm, {}} : Answer{std::nullopt, _("a component's period is not available")};
        if (o.states) {
            std::string states = "[";
            for (const lcg::MrgState& s : *o.states) states += (states.size() > 1 ? "," : "") + JsonList(s);
            field("state", states + "]");
            period = Try([&] { return lcg::CombinedPeriod(g, *o.states); });
        } else {
            period = largest;
        }
    } else {
        const lcg::Mwc& g = o.mwc;
        const lcg::Mrg mcg = lcg::EquivalentMcg(g);
        field("family", JsonString("mwc"));
        field("a", JsonString(g.a.ToDecimal()));
        field("b", JsonString(g.b.ToDecimal()));
        field("lag", JsonString(std::to_string(g.lag)));
        field("equivalent", "{\"m\":" + JsonString(mcg.m.ToDecimal()) + ",\"a\":" + JsonList(mcg.a) + "}");
        text += Line(_("Generator:"), Format(_("multiply-with-carry, a = %s, b = %s, lag %u"), g.a.ToDecimal().c_str(),
                                             g.b.ToDecimal().c_str(), g.lag));
        text += Line(_("Equivalent MCG:"), Format(_("multiplier %s, modulus %s"), mcg.a[0].ToDecimal().c_str(), mcg.m.ToDecimal().c_str()));
        largest = Try([&] { return lcg::MwcPeriod(g, lcg::MwcStateOf(g, Natural(1))); });
        if (largest.value) full = *largest.value == mcg.m - Natural(1);
        if (o.mwcState) {
            std::vector<Natural> values = o.mwcState->x;
            values.push_back(o.mwcState->carry);
            field("state", JsonList(values));
            period = Try([&] { return lcg::MwcPeriod(g, *o.mwcState); });
        } else {
            period = largest;
        }
    }
    if (o.states || o.mwcState) text += Line(_("Period from the state:"), AnswerText(period));
    text += Line(_("Largest period:"), AnswerText(largest));
    text += Line(_("Full period:"), VerdictText(full));
    field("period", JsonAnswer(period));
    field("period_note", period.value ? "null" : JsonString(period.why));
    field("largest_period", JsonAnswer(largest));
    field("full_period", JsonBool(full));
    if (o.kind == FamilyKind::kCombined && IsMrg32k3a(o)) {
        const char* note = _("MRG32k3a's published implementation outputs (x1 - x2) mod m1 / (m1 + 1), which differs "
                             "from u(n) by less than 2^-31; the lattice is u(n)'s");
        field("note", JsonString(note));
        text += Line(_("Note:"), note);
    }
    if (o.jump) {
        const Natural& n = *o.jump;
        text += Line(_("Jump:"), n.ToDecimal());
        std::string jump = "{\"n\":" + JsonString(n.ToDecimal());
        if (o.kind == FamilyKind::kMwc) {
            const lcg::Mrg mcg = lcg::EquivalentMcg(o.mwc);
            const lcg::ResidueMatrix matrix = lcg::JumpMatrix(mcg, n);
            jump += ",\"matrix\":" + JsonMatrix(matrix);
            text += Line(_("Multiplier b^-N:"), matrix[0][0].ToDecimal());
            if (o.mwcState) {
                const Natural z = lcg::McgValueOf(o.mwc, *o.mwcState);
                const Natural moved = z == mcg.m ? z : lcg::Apply(mcg.m, matrix, {z % mcg.m})[0];
                const lcg::MwcState after = lcg::MwcStateOf(o.mwc, moved);
                std::vector<Natural> values = after.x;
                values.push_back(after.carry);
                jump += ",\"state\":" + JsonList(values);
                text += Line(_("State after the jump:"), List(values, ","));
            }
        } else {
            std::string components = "[";
            for (std::size_t j = 0; j < o.components.size(); ++j) {
                const lcg::Mrg& c = o.components[j];
                const lcg::ResidueMatrix matrix = lcg::JumpMatrix(c, n);
                std::string one = "\"matrix\":" + JsonMatrix(matrix);
                const std::string label = o.components.size() == 1 ? std::string(_("Matrix A^N:"))
                                                                   : Format(_("Matrix A%zu^N:"), j + 1);
                for (std::size_t r = 0; r < matrix.size(); ++r) text += Line(r == 0 ? label.c_str() : "", List(matrix[r], " "));
                if (o.states) {
                    const lcg::MrgState after = lcg::Apply(c.m, matrix, (*o.states)[j]);
                    one += ",\"state\":" + JsonList(after);
                    text += Line(o.components.size() == 1 ? _("State after the jump:") : Format(_("State %zu after the jump:"), j + 1).c_str(),
                                 List(after, ","));
                }
                components += (components.size() > 1 ? "," : "") + std::string("{") + one + "}";
            }
            if (o.kind == FamilyKind::kMrg) {
                jump += "," + components.substr(2, components.size() - 3);
            } else {
                jump += ",\"components\":" + components + "]";
            }
        }
        field("jump", jump + "}");
    }
    if (o.lattice) {
        std::vector<lcg::Mrg> components = o.components;
        if (o.kind == FamilyKind::kMwc) components = {lcg::EquivalentMcg(o.mwc)};
        try {
            const lcg::LatticeSection section = FamilyLatticeInModule(ComponentsText(components), o.dimensions);
            field("lattice", JsonLattice(section));
            text += Line(_("Lattice modulus:"), section.modulus.ToDecimal());
            text += Line(_("Least figure:"), Format("%s (t = %u)", RealText(section.minFigure).c_str(), section.worstDimension));
            text += Line(_("Harmonic figure:"), RealText(section.harmonicFigure));
            text += LatticeTable(section);
        } catch (const LatticeUnavailable& e) {
            Complain(err, e.what());
            return kUsageError;
        }
    }
    Write(out, o.json ? json + "}\n" : text);
    return FinishOutput(out, err, kAllAnswered);
}

}  // namespace lcgperiod
