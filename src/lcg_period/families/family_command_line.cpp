// Reading the families' options, and every fault of their generators.
#include "lcg_period/families/family_command_line.h"

#include <map>
#include <set>

#include "lcg/arithmetic/number_expression.h"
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

// A number that may be negative, its magnitude up to 2^128.
lcg::SignedInteger Signed(const std::string& text) {
    if (!text.empty() && text[0] == '-') return {true, Number(text.substr(1))};
    return {false, Number(text)};
}

// An error of the API that no text of this command line can cause: the
// numbers were read within its bounds, 2^128.
[[noreturn]] void Unexpected(const lcgapi::Error& error) {
    throw Fault{Format(_("%s is above 2^128"), error.value.ToDecimal().c_str())};
}

lcg::Mrg Description(const std::string& text, std::size_t component) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        throw Fault{Format(_("'%s' is no generator: write it M:A1,...,Ak"), text.c_str())};
    const Natural m = Number(text.substr(0, colon));
    if (lcgapi::CheckFamilyModulus(m)) throw Fault{Format(_("the modulus of '%s' is below 2"), text.c_str())};
    const std::vector<std::string> parts = Split(text.substr(colon + 1), ',');
    if (lcgapi::CheckOrder(parts.size(), component))
        throw Fault{Format(_("'%s' has more than %u coefficients"), text.c_str(), lcg::kMaxMrgOrder)};
    lcgapi::Integers a;
    for (const std::string& part : parts) {
        if (part.empty()) throw Fault{Format(_("'%s' has a missing coefficient"), text.c_str())};
        a.push_back(Signed(part));
    }
    lcgapi::Outcome<lcg::Mrg> g = lcgapi::MakeMrg(m, a, component);
    if (!g) {
        if (g.Failure().kind == lcgapi::ErrorKind::kFamily && g.Failure().fault == lcgapi::FamilyFault::kLastCoefficientZero)
            throw Fault{Format(_("the last coefficient of '%s' is 0 mod %s"), text.c_str(), m.ToDecimal().c_str())};
        Unexpected(g.Failure());
    }
    return *g;
}

lcg::MrgState State(const std::string& text, const lcg::Mrg& g, std::size_t component) {
    const std::vector<std::string> parts = Split(text, ',');
    if (lcgapi::CheckCount(lcgapi::Parameter::kState, parts.size(), g.a.size(), component))
        throw Fault{Format(_("the state '%s' has %zu values, the generator needs %zu"), text.c_str(), parts.size(), g.a.size())};
    lcgapi::Integers values;
    for (const std::string& part : parts) values.push_back(Signed(part));
    lcgapi::Outcome<lcg::MrgState> state = lcgapi::MakeMrgState(g, values, component);
    if (!state) {
        if (state.Failure().kind == lcgapi::ErrorKind::kFamily && state.Failure().fault == lcgapi::FamilyFault::kAllZero)
            throw Fault{Format(_("the state '%s' is all zero"), text.c_str())};
        Unexpected(state.Failure());
    }
    return *state;
}

// The combination's faults in the command line's words; deltas: their
// texts as given.
[[noreturn]] void CombinationFault(const lcgapi::Error& error, const std::vector<std::string>& deltas) {
    if (error.kind == lcgapi::ErrorKind::kFamily) {
        switch (error.fault) {
            case lcgapi::FamilyFault::kOneComponent: throw Fault{_("--combined needs two components or more")};
            case lcgapi::FamilyFault::kNotCoprime:
                throw Fault{Format(_("the moduli %s and %s are not coprime"), error.value.ToDecimal().c_str(),
                                   error.most.ToDecimal().c_str())};
            case lcgapi::FamilyFault::kProductAboveLimit: throw Fault{_("the product of the moduli is above 2^128")};
            case lcgapi::FamilyFault::kDeltaNotUnit:
                throw Fault{Format(_("the delta %s is not coprime to its modulus %s"), deltas.at(error.index).c_str(),
                                   error.most.ToDecimal().c_str())};
            default: break;
        }
    }
    Unexpected(error);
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
    const FamilyKind kind = given.count("--mrg") ? FamilyKind::kMrg : given.count("--combined") ? FamilyKind::kCombined : FamilyKind::kMwc;
    const std::string command = ForCommand(kind);
    if (given.count("--deltas") && kind != FamilyKind::kCombined)
        throw Fault{Format(_("option '%s' does not apply to %s"), "--deltas", command.c_str())};
    if (given.count("--lag") && kind != FamilyKind::kMwc)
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
    lcgapi::Family& family = options.family;
    family.kind = kind;
    if (kind == FamilyKind::kMrg) {
        family.components.push_back(Description(given["--mrg"].front(), 0));
        if (given.count("--state")) family.states = std::vector<lcg::MrgState>{State(given["--state"].front(), family.components[0], 0)};
    } else if (kind == FamilyKind::kCombined) {
        for (const std::string& text : given["--combined"]) family.components.push_back(Description(text, family.components.size()));
        lcgapi::Outcome<lcg::CombinedGenerator> combined = lcgapi::MakeCombined(family.components, std::nullopt);
        if (!combined) CombinationFault(combined.Failure(), {});
        if (given.count("--deltas")) {
            const std::vector<std::string> parts = Split(given["--deltas"].front(), ',');
            if (lcgapi::CheckCount(lcgapi::Parameter::kDeltas, parts.size(), family.components.size()))
                throw Fault{Format(_("%zu deltas for %zu components"), parts.size(), family.components.size())};
            lcgapi::Integers deltas;
            for (const std::string& part : parts) deltas.push_back(Signed(part));
            combined = lcgapi::MakeCombined(family.components, deltas);
            if (!combined) CombinationFault(combined.Failure(), parts);
        }
        family.deltas = combined->deltas;
        if (given.count("--state")) {
            const std::vector<std::string> parts = Split(given["--state"].front(), ';');
            if (lcgapi::CheckCount(lcgapi::Parameter::kStates, parts.size(), family.components.size()))
                throw Fault{Format(_("%zu states for %zu components"), parts.size(), family.components.size())};
            std::vector<lcg::MrgState> states;
            for (std::size_t j = 0; j < parts.size(); ++j) states.push_back(State(parts[j], family.components[j], j));
            family.states = states;
        }
    } else {
        const std::vector<std::string>& values = given["--mwc"];
        const Natural a = Number(values[0]), b = Number(values[1]);
        std::string lagText = "1";
        Natural lag(1);
        if (given.count("--lag")) {
            lagText = given["--lag"].front();
            const lcg::ExpressionResult r = lcg::EvaluateExpression(lagText);
            lag = r.value ? *r.value : Natural(0);  // refused as out of range, after a and b
        }
        const lcgapi::Outcome<lcg::Mwc> mwc = lcgapi::MakeMwc(a, b, lag);
        if (!mwc) {
            const lcgapi::Error& error = mwc.Failure();
            if (error.kind == lcgapi::ErrorKind::kOutOfRange && error.parameter == lcgapi::Parameter::kA)
                throw Fault{Format(_("the multiplier a = %s is below 1"), values[0].c_str())};
            if (error.kind == lcgapi::ErrorKind::kOutOfRange && error.parameter == lcgapi::Parameter::kB)
                throw Fault{Format(_("the base b = %s is below 2"), values[1].c_str())};
            if (error.kind == lcgapi::ErrorKind::kOutOfRange && error.parameter == lcgapi::Parameter::kLag)
                throw Fault{Format(_("the lag '%s' is not between 1 and %u"), lagText.c_str(), lcg::kMaxMwcLag)};
            if (error.kind == lcgapi::ErrorKind::kFamily && error.fault == lcgapi::FamilyFault::kModulusAboveLimit)
                throw Fault{_("a·b^r - 1 is above 2^128")};
            if (error.kind == lcgapi::ErrorKind::kFamily && error.fault == lcgapi::FamilyFault::kModulusBelowTwo)
                throw Fault{_("a·b^r - 1 is below 2")};
            Unexpected(error);
        }
        family.mwc = *mwc;
        if (given.count("--state")) {
            const std::string& text = given["--state"].front();
            const std::vector<std::string> parts = Split(text, ',');
            if (lcgapi::CheckCount(lcgapi::Parameter::kState, parts.size(), mwc->lag + 1))
                throw Fault{Format(_("the state '%s' has %zu values, the generator needs %u and a carry"), text.c_str(),
                                   parts.size(), mwc->lag)};
            std::vector<Natural> numbers;
            for (const std::string& part : parts) numbers.push_back(Number(part));
            const lcgapi::Outcome<lcg::MwcState> state = lcgapi::MakeMwcState(*mwc, numbers);
            if (!state) {
                const lcgapi::Error& error = state.Failure();
                if (error.parameter == lcgapi::Parameter::kCarry)
                    throw Fault{Format(_("the carry %s is not below a = %s"), parts.back().c_str(), a.ToDecimal().c_str())};
                if (error.kind == lcgapi::ErrorKind::kNotBelowM)
                    throw Fault{Format(_("the state value %s is not below b = %s"), parts.at(error.index).c_str(),
                                       b.ToDecimal().c_str())};
                Unexpected(error);
            }
            family.mwcState = *state;
        }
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
