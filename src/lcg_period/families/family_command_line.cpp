// Reading the families' options, and every fault of their generators.
#include "lcg_period/families/family_command_line.h"

#include <map>
#include <set>

#include "lcg/arithmetic/number_expression.h"
#include "lcg/families/family_error.h"
#include "lcg_period/io/messages.h"
#include "lcg_period/io/text_format.h"

namespace lcgperiod {
namespace {

using lcg::Natural;

// Options and how many values each takes (--combined: one or more).
const std::map<std::string, int> kOptions = {
    {"--mrg", 1},   {"--combined", -1}, {"--mwc", 2},        {"--lag", 1},  {"--state", 1},
    {"--deltas", 1}, {"--lattice", 0},  {"--dimensions", 1}, {"--json", 0}, {"--jump", 1},
};

struct Fault {
    std::string message;
};

bool LooksLikeOption(const std::string& text) {
    return text.size() >= 2 && text[0] == '-' && !(text[1] >= '0' && text[1] <= '9');
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// A number up to 2^128, not negative.
Natural Number(const std::string& text) {
    const lcg::ExpressionResult result = lcg::EvaluateExpression(text);
    if (result.value) return *result.value;
    if (result.error.fault == lcg::ExpressionFault::kTooLarge) throw Fault{Format(_("%s is above 2^128"), text.c_str())};
    throw Fault{Format(_("'%s' is not a number"), text.c_str())};
}

// A number that may be negative, taken mod m.
Natural Residue(const std::string& text, const Natural& m) {
    if (!text.empty() && text[0] == '-') {
        const Natural value = Number(text.substr(1)) % m;
        return value.IsZero() ? value : m - value;
    }
    return Number(text) % m;
}

lcg::Mrg Description(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        throw Fault{Format(_("'%s' is no generator: write it M:A1,...,Ak"), text.c_str())};
    const Natural m = Number(text.substr(0, colon));
    if (m < Natural(2)) throw Fault{Format(_("the modulus of '%s' is below 2"), text.c_str())};
    const std::vector<std::string> parts = Split(text.substr(colon + 1), ',');
    if (parts.size() > lcg::kMaxMrgOrder)
        throw Fault{Format(_("'%s' has more than %u coefficients"), text.c_str(), lcg::kMaxMrgOrder)};
    std::vector<Natural> a;
    for (const std::string& part : parts) {
        if (part.empty()) throw Fault{Format(_("'%s' has a missing coefficient"), text.c_str())};
        a.push_back(Residue(part, m));
    }
    if (a.back().IsZero()) throw Fault{Format(_("the last coefficient of '%s' is 0 mod %s"), text.c_str(), m.ToDecimal().c_str())};
    return lcg::CheckedMrg(m, a);
}

lcg::MrgState State(const std::string& text, const lcg::Mrg& g) {
    const std::vector<std::string> parts = Split(text, ',');
    if (parts.size() != g.a.size())
        throw Fault{Format(_("the state '%s' has %zu values, the generator needs %zu"), text.c_str(), parts.size(), g.a.size())};
    lcg::MrgState state;
    bool zero = true;
    for (const std::string& part : parts) {
        state.push_back(Residue(part, g.m));
        zero = zero && state.back().IsZero();
    }
    if (zero) throw Fault{Format(_("the state '%s' is all zero"), text.c_str())};
    return state;
}

std::string ForCommand(FamilyKind kind) {
    return kind == FamilyKind::kMrg ? "--mrg" : kind == FamilyKind::kCombined ? "--combined" : "--mwc";
}

FamilyOptions Parse(const std::vector<std::string>& arguments) {
    std::map<std::string, std::vector<std::string>> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string name = argument, inlineValue;
        bool hasInline = false;
        if (const std::size_t equals = argument.find('='); LooksLikeOption(argument) && equals != std::string::npos) {
            name = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
            hasInline = true;
        }
        if (!LooksLikeOption(name)) throw Fault{Format(_("unexpected argument '%s'"), argument.c_str())};
        const auto option = kOptions.find(name);
        if (option == kOptions.end()) throw Fault{Format(_("unknown option '%s' for a generator family"), name.c_str())};
        if (given.count(name)) throw Fault{Format(_("option '%s' is given twice"), name.c_str())};
        std::vector<std::string> values;
        if (hasInline) {
            if (option->second == 0) throw Fault{Format(_("option '%s' takes no value"), name.c_str())};
            values.push_back(inlineValue);
        }
        const int wanted = option->second;
        while ((wanted < 0 && i + 1 < arguments.size() && !LooksLikeOption(arguments[i + 1])) ||
               static_cast<int>(values.size()) < wanted) {
            if (i + 1 >= arguments.size()) throw Fault{Format(_("option '%s' needs a value"), name.c_str())};
            if (LooksLikeOption(arguments[i + 1]))
                throw Fault{Format(_("option '%s' needs a value, not the option '%s'"), name.c_str(), arguments[i + 1].c_str())};
            values.push_back(arguments[++i]);
        }
        if (wanted < 0 && values.empty()) throw Fault{Format(_("option '%s' needs a value"), name.c_str())};
        given[name] = values;
    }
    FamilyOptions options;
    const int families = static_cast<int>(given.count("--mrg") + given.count("--combined") + given.count("--mwc"));
    if (families != 1) throw Fault{_("give one of --mrg, --combined and --mwc")};
    options.kind = given.count("--mrg") ? FamilyKind::kMrg : given.count("--combined") ? FamilyKind::kCombined : FamilyKind::kMwc;
    const std::string command = ForCommand(options.kind);
    if (given.count("--deltas") && options.kind != FamilyKind::kCombined)
        throw Fault{Format(_("option '%s' does not apply to %s"), "--deltas", command.c_str())};
    if (given.count("--lag") && options.kind != FamilyKind::kMwc)
        throw Fault{Format(_("option '%s' does not apply to %s"), "--lag", command.c_str())};
    options.json = given.count("--json") != 0;
    options.lattice = given.count("--lattice") != 0 || given.count("--dimensions") != 0;  // as for an LCG
    if (given.count("--dimensions")) {
        const std::string& text = given["--dimensions"].front();
        const lcg::ExpressionResult t = lcg::EvaluateExpression(text);
        if (!t.value || *t.value < Natural(2) || *t.value > Natural(32))
            throw Fault{Format(_("the dimensions '%s' are not between 2 and 32"), text.c_str())};
        options.dimensions = static_cast<unsigned>(t.value->Low());
    }
    if (given.count("--jump")) {
        const std::string& text = given["--jump"].front();
        const lcg::ExpressionResult n = lcg::EvaluateWideExpression(text);
        if (!n.value) throw Fault{Format(_("the jump '%s' is not a number from 0 to 2^256-1"), text.c_str())};
        options.jump = *n.value;
    }
    try {
        if (options.kind == FamilyKind::kMrg) {
            options.components.push_back(Description(given["--mrg"].front()));
            if (given.count("--state")) options.states = std::vector<lcg::MrgState>{State(given["--state"].front(), options.components[0])};
        } else if (options.kind == FamilyKind::kCombined) {
            for (const std::string& text : given["--combined"]) options.components.push_back(Description(text));
            if (options.components.size() < 2) throw Fault{_("--combined needs two components or more")};
            for (std::size_t i = 0; i < options.components.size(); ++i)
                for (std::size_t j = i + 1; j < options.components.size(); ++j)
                    if (lcg::Gcd(options.components[i].m, options.components[j].m) != Natural(1))
                        throw Fault{Format(_("the moduli %s and %s are not coprime"), options.components[i].m.ToDecimal().c_str(),
                                           options.components[j].m.ToDecimal().c_str())};
            Natural product(1);
            for (const lcg::Mrg& g : options.components) {
                const auto next = lcg::CheckedMul(product, g.m);
                if (!next || *next > Natural::PowerOfTwo(128)) throw Fault{_("the product of the moduli is above 2^128")};
                product = *next;
            }
            if (given.count("--deltas")) {
                const std::vector<std::string> parts = Split(given["--deltas"].front(), ',');
                if (parts.size() != options.components.size())
                    throw Fault{Format(_("%zu deltas for %zu components"), parts.size(), options.components.size())};
                for (std::size_t j = 0; j < parts.size(); ++j) {
                    const Natural delta = Residue(parts[j], options.components[j].m);
                    if (lcg::Gcd(delta, options.components[j].m) != Natural(1))
                        throw Fault{Format(_("the delta %s is not coprime to its modulus %s"), parts[j].c_str(),
                                           options.components[j].m.ToDecimal().c_str())};
                    options.deltas.push_back(delta);
                }
            }
            if (given.count("--state")) {
                const std::vector<std::string> parts = Split(given["--state"].front(), ';');
                if (parts.size() != options.components.size())
                    throw Fault{Format(_("%zu states for %zu components"), parts.size(), options.components.size())};
                std::vector<lcg::MrgState> states;
                for (std::size_t j = 0; j < parts.size(); ++j) states.push_back(State(parts[j], options.components[j]));
                options.states = states;
            }
        } else {
            const std::vector<std::string>& values = given["--mwc"];
            const Natural a = Number(values[0]), b = Number(values[1]);
            if (a < Natural(1)) throw Fault{Format(_("the multiplier a = %s is below 1"), values[0].c_str())};
            if (b < Natural(2)) throw Fault{Format(_("the base b = %s is below 2"), values[1].c_str())};
            unsigned lag = 1;
            if (given.count("--lag")) {
                const std::string& text = given["--lag"].front();
                const lcg::ExpressionResult r = lcg::EvaluateExpression(text);
                if (!r.value || *r.value < Natural(1) || *r.value > Natural(lcg::kMaxMwcLag))
                    throw Fault{Format(_("the lag '%s' is not between 1 and %u"), text.c_str(), lcg::kMaxMwcLag)};
                lag = static_cast<unsigned>(r.value->Low());
            }
            Natural m = a;
            for (unsigned i = 0; i < lag; ++i) {
                const auto next = lcg::CheckedMul(m, b);
                if (!next || *next > Natural::PowerOfTwo(128) + Natural(1)) throw Fault{_("a·b^r - 1 is above 2^128")};
                m = *next;
            }
            if (m - Natural(1) < Natural(2)) throw Fault{_("a·b^r - 1 is below 2")};
            options.mwc = lcg::CheckedMwc(a, b, lag);
            if (given.count("--state")) {
                const std::string& text = given["--state"].front();
                const std::vector<std::string> parts = Split(text, ',');
                if (parts.size() != lag + 1)
                    throw Fault{Format(_("the state '%s' has %zu values, the generator needs %u and a carry"), text.c_str(),
                                       parts.size(), lag)};
                lcg::MwcState state;
                for (unsigned i = 0; i < lag; ++i) {
                    const Natural x = Number(parts[i]);
                    if (x >= b) throw Fault{Format(_("the state value %s is not below b = %s"), parts[i].c_str(), b.ToDecimal().c_str())};
                    state.x.push_back(x);
                }
                state.carry = Number(parts[lag]);
                if (state.carry >= a) throw Fault{Format(_("the carry %s is not below a = %s"), parts[lag].c_str(), a.ToDecimal().c_str())};
                options.mwcState = state;
            }
        }
    } catch (const lcg::FamilyInputError& error) {
        throw Fault{error.what()};
    }
    return options;
}

}  // namespace

bool IsFamilyCommandLine(const std::vector<std::string>& arguments) {
    bool family = false;
    for (const std::string& argument : arguments) {
        if (argument == "--") break;
        if (argument == "--help" || argument == "--version") return false;
        for (const char* name : {"--mrg", "--combined", "--mwc"})
            if (argument == name || argument.rfind(std::string(name) + "=", 0) == 0) family = true;
    }
    return family;
}

ParsedFamilyCommandLine ParseFamilyCommandLine(const std::vector<std::string>& arguments) {
    try {
        return {Parse(arguments), {}};
    } catch (const Fault& fault) {
        return {std::nullopt, fault.message};
    }
}

}  // namespace lcgperiod
