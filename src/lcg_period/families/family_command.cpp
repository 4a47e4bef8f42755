// The facts of a generator family, then their text or JSON.
#include "lcg_period/families/family_command.h"

#include <string>
#include <vector>

#include "api/families.h"
#include "lcg_period/io/messages.h"
#include "lcg_period/io/output.h"
#include "lcg_period/io/text_format.h"
#include "lcg_period/report/json_report.h"
#include "lcg_period/report/lattice_table.h"

namespace lcgperiod {
namespace {

using lcg::Natural;

using Answer = lcgapi::Known;

// Why a period is not given, in the user's words.
std::string Why(const Answer& a) {
    switch (a.why) {
        case lcgapi::Unknown::kTooWide: return _("the period does not fit 256 bits");
        case lcgapi::Unknown::kComponent: return _("a component's period is not available");
        default: return a.reason;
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
    return a.value ? a.value->ToDecimal() : Format(_("not available: %s"), Why(a).c_str());
}

std::string VerdictText(std::optional<bool> full) {
    if (!full) return _("not defined (the modulus is not prime)");
    return *full ? _("yes") : _("no");
}

}  // namespace

int RunFamily(const FamilyOptions& options, std::FILE* out, std::FILE* err) {
    const lcgapi::Family& o = options.family;
    const lcgapi::Outcome<lcgapi::FamilyFacts> examined = lcgapi::ExamineFamily(o);
    if (!examined) {
        Complain(err, examined.Failure().reason);
        return kUsageError;
    }
    const lcgapi::FamilyFacts& facts = *examined;
    std::string text;
    std::string json = "{";
    const auto field = [&json](const char* name, const std::string& value) {
        json += (json.size() > 1 ? "," : "") + JsonString(name) + ":" + value;
    };
    const Answer& period = facts.period;
    const Answer& largest = facts.largestPeriod;
    const std::optional<bool> full = facts.fullPeriod;
    if (o.kind == FamilyKind::kMrg) {
        const lcg::Mrg& g = o.components[0];
        field("family", JsonString("mrg"));
        field("m", JsonString(g.m.ToDecimal()));
        field("a", JsonList(g.a));
        text += Line(_("Generator:"), Format(_("MRG of order %zu"), g.a.size()));
        text += Line(_("Modulus:"), g.m.ToDecimal());
        text += Line(_("Coefficients:"), List(g.a));
        if (o.states) field("state", JsonList(o.states->front()));
    } else if (o.kind == FamilyKind::kCombined) {
        field("family", JsonString("combined"));
        text += Line(_("Generator:"), Format(_("combination of %zu MRGs"), o.components.size()));
        std::string components = "[";
        for (std::size_t j = 0; j < o.components.size(); ++j) {
            const lcg::Mrg& c = o.components[j];
            const Answer& most = facts.components[j].largestPeriod;
            const std::optional<bool> componentFull = facts.components[j].fullPeriod;
            components += (components.size() > 1 ? "," : "") + std::string("{\"m\":") + JsonString(c.m.ToDecimal()) +
                          ",\"a\":" + JsonList(c.a) + ",\"largest_period\":" + JsonAnswer(most) +
                          ",\"full_period\":" + JsonBool(componentFull) + "}";
            text += Line(Format(_("Component %zu:"), j + 1).c_str(),
                         Format(_("modulus %s, coefficients %s, largest period %s, full period: %s"), c.m.ToDecimal().c_str(),
                                List(c.a).c_str(), AnswerText(most).c_str(), VerdictText(componentFull).c_str()));
        }
        field("components", components + "]");
        field("deltas", JsonList(o.deltas));
        text += Line(_("Deltas:"), List(o.deltas));
        const lcg::Mrg& equivalent = facts.equivalent;
        field("equivalent", "{\"m\":" + JsonString(equivalent.m.ToDecimal()) + ",\"a\":" + JsonList(equivalent.a) + "}");
        text += Line(_("Equivalent MRG:"), Format(_("modulus %s, coefficients %s"), equivalent.m.ToDecimal().c_str(),
                                                  List(equivalent.a).c_str()));
        if (o.states) {
            std::string states = "[";
            for (const lcg::MrgState& s : *o.states) states += (states.size() > 1 ? "," : "") + JsonList(s);
            field("state", states + "]");
        }
    } else {
        const lcg::Mwc& g = o.mwc;
        const lcg::Mrg& mcg = facts.equivalent;
        field("family", JsonString("mwc"));
        field("a", JsonString(g.a.ToDecimal()));
        field("b", JsonString(g.b.ToDecimal()));
        field("lag", JsonString(std::to_string(g.lag)));
        field("equivalent", "{\"m\":" + JsonString(mcg.m.ToDecimal()) + ",\"a\":" + JsonList(mcg.a) + "}");
        text += Line(_("Generator:"), Format(_("multiply-with-carry, a = %s, b = %s, lag %u"), g.a.ToDecimal().c_str(),
                                             g.b.ToDecimal().c_str(), g.lag));
        text += Line(_("Equivalent MCG:"), Format(_("multiplier %s, modulus %s"), mcg.a[0].ToDecimal().c_str(), mcg.m.ToDecimal().c_str()));
        if (o.mwcState) {
            std::vector<Natural> values = o.mwcState->x;
            values.push_back(o.mwcState->carry);
            field("state", JsonList(values));
        }
    }
    if (o.states || o.mwcState) text += Line(_("Period from the state:"), AnswerText(period));
    text += Line(_("Largest period:"), AnswerText(largest));
    text += Line(_("Full period:"), VerdictText(full));
    field("period", JsonAnswer(period));
    field("period_note", period.value ? "null" : JsonString(Why(period)));
    field("largest_period", JsonAnswer(largest));
    field("full_period", JsonBool(full));
    if (facts.mrg32k3a) {
        const char* note = _("MRG32k3a's published implementation outputs (x1 - x2) mod m1 / (m1 + 1), which differs "
                             "from u(n) by less than 2^-31; the lattice is u(n)'s");
        field("note", JsonString(note));
        text += Line(_("Note:"), note);
    }
    if (options.jump) {
        const lcgapi::Outcome<lcgapi::FamilyJump> jumped = lcgapi::JumpFamily(o, *options.jump);
        if (!jumped) {
            Complain(err, Format(_("the jump '%s' is not a number from 0 to 2^256-1"), options.jump->ToDecimal().c_str()));
            return kUsageError;
        }
        const Natural& n = jumped->n;
        text += Line(_("Jump:"), n.ToDecimal());
        std::string jump = "{\"n\":" + JsonString(n.ToDecimal());
        if (o.kind == FamilyKind::kMwc) {
            const lcg::ResidueMatrix& matrix = jumped->matrices[0];
            jump += ",\"matrix\":" + JsonMatrix(matrix);
            text += Line(_("Multiplier b^-N:"), matrix[0][0].ToDecimal());
            if (jumped->mwcState) {
                std::vector<Natural> values = jumped->mwcState->x;
                values.push_back(jumped->mwcState->carry);
                jump += ",\"state\":" + JsonList(values);
                text += Line(_("State after the jump:"), List(values, ","));
            }
        } else {
            std::string components = "[";
            for (std::size_t j = 0; j < o.components.size(); ++j) {
                const lcg::ResidueMatrix& matrix = jumped->matrices[j];
                std::string one = "\"matrix\":" + JsonMatrix(matrix);
                const std::string label = o.components.size() == 1 ? std::string(_("Matrix A^N:"))
                                                                   : Format(_("Matrix A%zu^N:"), j + 1);
                for (std::size_t r = 0; r < matrix.size(); ++r) text += Line(r == 0 ? label.c_str() : "", List(matrix[r], " "));
                if (o.states) {
                    const lcg::MrgState& after = jumped->states[j];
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
    if (options.lattice) {
        const lcgapi::Outcome<lcg::LatticeSection> lattice = lcgapi::FamilyLattice(o, Natural(options.dimensions));
        if (!lattice) {
            Complain(err, lattice.Failure().reason);
            return kUsageError;
        }
        const lcg::LatticeSection& section = *lattice;
        field("lattice", JsonLattice(section));
        text += Line(_("Lattice modulus:"), section.modulus.ToDecimal());
        text += Line(_("Least figure:"), Format("%s (t = %u)", RealText(section.minFigure).c_str(), section.worstDimension));
        text += Line(_("Harmonic figure:"), RealText(section.harmonicFigure));
        text += LatticeTable(section);
    }
    Write(out, options.json ? json + "}\n" : text);
    return FinishOutput(out, err, kAllAnswered);
}

}  // namespace lcgperiod
