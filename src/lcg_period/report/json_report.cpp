// JSON objects written field by field.
#include "lcg_period/report/json_report.h"

#include <cstdio>

namespace lcgperiod {
namespace {

using lcg::Natural;

class Object {
public:
    // Appends one member, with a comma before it unless the text is still the opening brace alone,
    // so the first member gets no leading comma; the name is escaped but `json` is inserted as
    // given and must already be valid JSON.
    Object& Raw(const char* name, const std::string& json) {
        text_ += text_.size() == 1 ? "" : ",";
        text_ += JsonString(name) + ":" + json;
        return *this;
    }
    Object& Number(const char* name, const Natural& n) { return Raw(name, Quoted(n)); }
    Object& Bool(const char* name, bool value) { return Raw(name, value ? "true" : "false"); }
    Object& Real(const char* name, double value) { return Raw(name, RealNumber(value)); }
    Object& Text(const char* name, const std::string& value) { return Raw(name, JsonString(value)); }
    std::string Close() const { return text_ + "}"; }

    // Integers go out as quoted decimal strings, because most pass 2^53 and would lose digits as
    // JSON numbers; decimal digits need no escaping.
    static std::string Quoted(const Natural& n) { return std::string(1, '"').append(n.ToDecimal()).append(1, '"'); }
    // Twelve significant digits: every real the reports give is finite.
    static std::string RealNumber(double value) {
        char text[40];
        // %.12g gives at most twelve significant digits plus sign, point and exponent, so it fits
        // the 40-byte buffer with room to spare.
        std::snprintf(text, sizeof text, "%.12g", value);
        return text;
    }

private:
    // Starts at "{" and is never closed in place; Close returns a copy with "}" added.
    std::string text_ = "{";
};

const char* ConditionName(lcg::ConditionName name) {
    switch (name) {
        case lcg::ConditionName::kGcdOfCAndM: return "gcd_c_m";
        case lcg::ConditionName::kPrimesOfMDivideBMinus1: return "primes_of_m_divide_b_minus_1";
        case lcg::ConditionName::kFourDividesBMinus1: return "four_divides_b_minus_1";
    }
    return "";
}

// Primes come out in the order the factorisation holds them, each as {"p","e"} with both values as
// decimal strings.
std::string Factors(const lcg::ModulusFactors& factors) {
    std::string list = "[";
    for (const lcg::ModulusPrime& prime : factors.primes) {
        if (list.size() > 1) list += ",";
        list += Object().Number("p", Natural(prime.prime)).Number("e", Natural(prime.exponent)).Close();
    }
    return list + "]";
}

std::string Conditions(const lcg::Verdict& verdict) {
    std::string list = "[";
    for (const lcg::Condition& condition : verdict.conditions) {
        if (list.size() > 1) list += ",";
        list += Object()
                    .Raw("name", JsonString(ConditionName(condition.name)))
                    .Bool("met", condition.met)
                    .Raw("witness", condition.witness ? Object::Quoted(*condition.witness) : "null")
                    .Close();
    }
    return list + "]";
}

std::string Cycles(const lcg::CycleStructure& s) {
    // When the cycle list was left out, as with more than 10,000 lengths, "cycles" is null, while
    // the summary fields JsonReport adds after it are still written.
    if (s.listLeftOut) return "null";
    std::string list = "[";
    for (const lcg::CycleCount& cycle : s.cycles) {
        if (list.size() > 1) list += ",";
        list += Object().Number("length", cycle.length).Number("count", cycle.count).Close();
    }
    return list + "]";
}

std::string Vector(const lcg::LatticeVector& vector) {
    std::string list = "[";
    for (const lcg::SignedInteger& e : vector) {
        if (list.size() > 1) list += ",";
        list += JsonString(e.ToDecimal());
    }
    return list + "]";
}

std::string Lattice(const lcg::LatticeSection& l) {
    std::string dimensions = "[";
    for (const lcg::DimensionResult& d : l.dimensions) {
        if (dimensions.size() > 1) dimensions += ",";
        Object row;
        // t is wrapped in Natural so it is written as a quoted decimal string like every other
        // integer; the reals stay plain numbers.
        row.Number("t", Natural(d.t)).Number("nu2", d.nu2).Real("nu", d.nu).Real("distance", d.distance);
        row.Real("figure", d.figure).Real("mu", d.mu).Raw("vector", Vector(d.vector));
        // planes and planes_vector are written only for rows that carry a plane count; the other
        // rows simply lack both keys.
        if (d.planes) row.Number("planes", d.planes->count).Raw("planes_vector", Vector(d.planes->vector));
        dimensions += row.Close();
    }
    return Object()
        .Number("modulus", l.modulus)
        .Raw("dimensions", dimensions + "]")
        .Real("min_figure", l.minFigure)
        .Number("worst_dimension", Natural(l.worstDimension))
        .Real("harmonic_figure", l.harmonicFigure)
        .Text("normalisation", l.rogers ? "hermite_rogers" : "hermite")
        .Close();
}

void AddQuality(Object& object, const lcgapi::LatticeFacts& q) {
    // A potency that is not defined is written as null, not left out, so the key is present
    // whenever --lattice is.
    object.Raw("potency", q.potency ? Object::Quoted(Natural(*q.potency)) : "null");
    if (q.correlation) {
        object.Raw("serial_correlation", Object()
                                             .Text("numerator", q.correlation->numerator)
                                             .Text("denominator", q.correlation->denominator)
                                             .Real("value", q.correlation->value)
                                             .Close());
    } else {
        object.Raw("serial_correlation", "null");
    }
    object.Raw("lattice", Lattice(q.section));
}

}  // namespace

std::string JsonLattice(const lcg::LatticeSection& section) { return Lattice(section); }

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            json += '\\';
            json += ch;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[7];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            json += escaped;
        } else {
            json += ch;
        }
    }
    return json + "\"";
}

std::string JsonReport(const lcg::AnalysisRequest& request, const lcg::Analysis& analysis,
                       const lcgapi::LatticeFacts* quality) {
    const lcg::Generator& g = request.generator;
    Object object;
    // Keys come out in a fixed order: generator, factors, verdict, then the optional parts below.
    object.Number("b", g.b).Number("c", g.c).Number("m", g.m);
    if (request.x0) object.Number("x0", *request.x0);
    object.Raw("factors", Factors(analysis.factors));
    object.Bool("full_period", analysis.verdict.fullPeriod);
    object.Raw("conditions", Conditions(analysis.verdict));
    // carmichael and reaches_carmichael appear only when the verdict marks the generator as
    // multiplicative.
    if (analysis.verdict.multiplicative) {
        object.Number("carmichael", analysis.verdict.carmichael);
        object.Bool("reaches_carmichael", analysis.verdict.reachesCarmichael);
    }
    if (analysis.run) object.Number("tail", analysis.run->tail).Number("period", analysis.run->period).Number("steps", analysis.run->steps);
    if (analysis.cycles) {
        object.Raw("cycles", Cycles(*analysis.cycles));
        object.Number("distinct_cycle_lengths", Natural(analysis.cycles->distinctLengths));
        object.Number("cycle_count", analysis.cycles->cycleCount);
        object.Number("longest_cycle", analysis.cycles->longestCycle);
    }
    // The values list is written only when both X0 and a nonzero count were requested; a count of
    // zero writes no key at all.
    if (request.x0 && request.values != 0) {
        std::string list = "[";
        for (const Natural& value : analysis.values) {
            if (list.size() > 1) list += ",";
            list += Object::Quoted(value);
        }
        object.Raw("values", list + "]");
    }
    if (quality) AddQuality(object, *quality);
    // The trailing newline ends the object as one JSON Lines record.
    return object.Close() + "\n";
}

std::string JsonBadLine(std::size_t lineNumber, const std::string& error) {
    // A bad batch line gets only its line number and the error text, and no analysis fields.
    return Object().Number("line", Natural(lineNumber)).Raw("error", JsonString(error)).Close() + "\n";
}

}  // namespace lcgperiod
