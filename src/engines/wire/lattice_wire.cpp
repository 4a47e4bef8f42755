// Writing and reading the lattice section's lines.
#include "engines/wire/lattice_wire.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace lcgperiod {
namespace {

// %a prints the exact binary value in hexadecimal, so strtod reads back the same double; the
// longest such text, like "-0x1.fffffffffffffp+1023", is far below 48 characters.
std::string Hex(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

// Decimal coordinates separated by commas with no spaces, so the whole vector stays one
// space-separated field.
std::string Joined(const lcg::LatticeVector& vector) {
    std::string text;
    for (const lcg::SignedInteger& e : vector) {
        if (!text.empty()) text += ',';
        text += e.ToDecimal();
    }
    return text;
}

// Decimal digits up to 2^256 - 1 (nu_t^2 may pass 2^128); 38 digits and
// fewer in 128-bit arithmetic.
std::optional<lcg::Natural> ReadNatural(const std::string& text) {
    // Only bare digits pass, so signs and spaces are refused here; ReadVector strips a leading '-'
    // before calling.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    // At most 38 digits means at most 10^38 - 1, below 2^128 (about 3.4·10^38), so the plain u128
    // loop cannot overflow; longer text goes through checked arithmetic, which gives nullopt once
    // the value would pass 2^256 - 1.
    if (text.size() <= 38) {
        lcg::u128 small = 0;
        for (char digit : text) small = small * 10 + static_cast<unsigned>(digit - '0');
        return lcg::Natural(small);
    }
    lcg::Natural value;
    for (char digit : text) {
        const auto times10 = lcg::CheckedMul(value, lcg::Natural(10));
        if (!times10) return std::nullopt;
        const auto next = lcg::CheckedAdd(*times10, lcg::Natural(static_cast<unsigned>(digit - '0')));
        if (!next) return std::nullopt;
        value = *next;
    }
    return value;
}

std::optional<double> ReadReal(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod must use up the whole field, so "0x1p+0z" fails; it accepts decimal as well as the
    // hexadecimal written by Hex.
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

// Splits at each comma; each entry is an optional '-' and digits, and an empty entry, as in "1,,2"
// or a trailing comma, fails in ReadNatural. "-3,-0,5" reads as -3, 0, 5, with the zero
// non-negative.
std::optional<lcg::LatticeVector> ReadVector(const std::string& text) {
    lcg::LatticeVector vector;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        std::string entry = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const bool negative = !entry.empty() && entry[0] == '-';
        if (negative) entry.erase(0, 1);
        const auto magnitude = ReadNatural(entry);
        if (!magnitude) return std::nullopt;
        vector.push_back({negative && !magnitude->IsZero(), *magnitude});
        if (comma == std::string::npos) return vector;
        start = comma + 1;
    }
}

}  // namespace

// Writes the modulus line, one dimension line per result in order, then the summary; each line
// ends in '\n'. The plane count and plane vector are added only when present, making ten fields
// instead of eight.
std::string EncodeLatticeSection(const lcg::LatticeSection& section) {
    std::string text = "modulus " + section.modulus.ToDecimal() + "\n";
    for (const lcg::DimensionResult& d : section.dimensions) {
        text += "dimension " + std::to_string(d.t) + " " + d.nu2.ToDecimal() + " " + Hex(d.nu) + " " + Hex(d.distance) +
                " " + Hex(d.figure) + " " + Hex(d.mu) + " " + Joined(d.vector);
        if (d.planes) {
            text += ' ';
            text += d.planes->count.ToDecimal();
            text += ' ';
            text += Joined(d.planes->vector);
        }
        text += "\n";
    }
    text += "summary " + Hex(section.minFigure) + " " + std::to_string(section.worstDimension) + " " +
            Hex(section.harmonicFigure) + " " + (section.rogers ? "1" : "0") + "\n";
    return text;
}

// Accepts exactly one modulus line first, any number of dimension lines, then one summary line
// last; an empty line, a repeated modulus, an unknown keyword or a wrong field count gives
// nullopt.
std::optional<lcg::LatticeSection> DecodeLatticeSection(const std::string& text) {
    lcg::LatticeSection section;
    std::istringstream lines(text);
    bool haveModulus = false, haveSummary = false;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::vector<std::string> f;
        for (std::string field; in >> field;) f.push_back(field);
        // Once the summary has been read, any further line is rejected.
        if (f.empty() || haveSummary) return std::nullopt;
        if (f[0] == "modulus" && f.size() == 2 && !haveModulus) {
            const auto m = ReadNatural(f[1]);
            if (!m) return std::nullopt;
            section.modulus = *m;
            haveModulus = true;
        } else if (f[0] == "dimension" && (f.size() == 8 || f.size() == 10) && haveModulus) {
            lcg::DimensionResult d;
            const auto t = ReadNatural(f[1]);
            const auto nu2 = ReadNatural(f[2]);
            const auto nu = ReadReal(f[3]), distance = ReadReal(f[4]), figure = ReadReal(f[5]), mu = ReadReal(f[6]);
            const auto vector = ReadVector(f[7]);
            // t is bounded by kMaxLatticeDimension before the cast to unsigned, so taking Low()
            // cannot truncate it.
            if (!t || *t > lcg::Natural(lcg::kMaxLatticeDimension) || !nu2 || !nu || !distance || !figure || !mu ||
                !vector)
                return std::nullopt;
            d.t = static_cast<unsigned>(t->Low());
            d.nu2 = *nu2;
            d.nu = *nu;
            d.distance = *distance;
            d.figure = *figure;
            d.mu = *mu;
            d.vector = std::move(*vector);
            // Ten fields means the two plane fields follow the vector.
            if (f.size() == 10) {
                const auto count = ReadNatural(f[8]);
                auto planes = ReadVector(f[9]);
                if (!count || !planes) return std::nullopt;
                d.planes = lcg::PlaneFamily{*count, std::move(*planes)};
            }
            section.dimensions.push_back(std::move(d));
        } else if (f[0] == "summary" && f.size() == 5 && haveModulus) {
            const auto least = ReadReal(f[1]), harmonic = ReadReal(f[3]);
            const auto worst = ReadNatural(f[2]);
            // The worst dimension gets the same bound before its narrowing cast.
            if (!least || !harmonic || !worst || *worst > lcg::Natural(lcg::kMaxLatticeDimension) ||
                (f[4] != "0" && f[4] != "1"))
                return std::nullopt;
            section.minFigure = *least;
            section.harmonicFigure = *harmonic;
            section.worstDimension = static_cast<unsigned>(worst->Low());
            section.rogers = f[4] == "1";
            haveSummary = true;
        } else {
            return std::nullopt;
        }
    }
    // Text with no summary line, the empty text among it, is rejected.
    if (!haveSummary) return std::nullopt;
    return section;
}

std::string EncodeSerialCorrelation(const lcg::SerialCorrelation& correlation) {
    // Numerator and denominator are already decimal text and are written unchanged.
    return correlation.numerator + " " + correlation.denominator + " " + Hex(correlation.value);
}

std::optional<lcg::SerialCorrelation> DecodeSerialCorrelation(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> f;
    for (std::string field; in >> field;) f.push_back(field);
    // The fraction's terms pass 2^500 at M = 2^128: they stay text.
    const auto digits = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    };
    // The numerator may carry one leading '-', the denominator none; a lone "-" leaves an empty
    // string, which digits refuses. f[0] is never empty, since >> yields no empty field.
    if (f.size() != 3 || !digits(f[0][0] == '-' ? f[0].substr(1) : f[0]) || !digits(f[1])) return std::nullopt;
    const auto value = ReadReal(f[2]);
    if (!value) return std::nullopt;
    return lcg::SerialCorrelation{f[0], f[1], *value};
}

}  // namespace lcgperiod
