/*
 * Turns caller-given signed coefficients, states and deltas into checked generator-family values,
 * then answers questions about a Family built from them. Each Make function first checks counts
 * and ranges, then reduces every signed value mod its modulus through Residue. It returns at the
 * first fault an Error naming the parameter, index and component. MakeCombined and
 * MakeCombinedStates take values already made by MakeMrg and MakeMrgState. ExamineFamily,
 * JumpFamily and FamilyLattice branch on the family's kind: a period that cannot be computed
 * becomes a Known with a reason, while a module that cannot be loaded becomes kModuleMissing.
 */
#include "api/families.h"

#include <functional>
#include <stdexcept>

#include "api/case.h"
#include "api/lattice.h"
#include "engines/choice/lattice_engine.h"
#include "engines/wire/lattice_module.h"
#include "engines/wire/pari_module.h"
#include "lcg/factoring/wide_factoring.h"
#include "lcg/families/family_error.h"
#include "lcg/families/mrg_period.h"
#include "lcg/period/generator.h"

namespace lcgapi {

using lcg::Natural;

namespace {

// Built once on first use; the one bound of 2^128 shared by moduli, magnitudes, component products
// and the multiply-with-carry modulus checks.
const Natural& Limit() {
    static const Natural limit = Natural::PowerOfTwo(128);
    return limit;
}

// Sets only kind, fault and parameter; each caller adds index, component, value or most as its
// fault needs.
Error Fault(FamilyFault fault, Parameter parameter) {
    Error error;
    error.kind = ErrorKind::kFamily;
    error.fault = fault;
    error.parameter = parameter;
    return error;
}

// A signed value of magnitude at most 2^128, taken mod m.
Outcome<Natural> Residue(const lcg::SignedInteger& value, const Natural& m, Parameter parameter, std::size_t index,
                         std::size_t component) {
    // The magnitude alone is tested, so both 2^128 and -2^128 pass while a magnitude of 2^128 + 1
    // fails whatever its sign; the sign travels in `negative` beside the range 0 .. 2^128.
    if (value.magnitude > Limit()) {
        Error error = OutOfRange(parameter, value.magnitude, Natural(0), Limit());
        error.negative = value.negative;
        error.index = index;
        error.component = component;
        return error;
    }
    const Natural reduced = value.magnitude % m;
    // A negative value maps to m minus its magnitude's residue, unless that residue is zero, which
    // keeps the result in 0 .. m - 1: -7 mod 5 has reduced 2 and gives 3, while -10 mod 5 gives 0,
    // not 5.
    return value.negative && !reduced.IsZero() ? m - reduced : reduced;
}

// Only the two library failures become a Known without a value; any other exception,
// FactoringUnavailable among them, passes on to ExamineFamily's catch.
Known Try(const std::function<Natural()>& compute) {
    try {
        return {compute(), Unknown::kNone, {}};
    } catch (const lcg::AnswerNotAvailable& e) {
        return {std::nullopt, Unknown::kLibrary, e.what()};
    } catch (const std::overflow_error&) {
        return {std::nullopt, Unknown::kTooWide, {}};
    }
}

// None when the library cannot decide; other exceptions propagate as in Try.
std::optional<bool> FullPeriod(const lcg::Mrg& g) {
    try {
        return lcg::MrgFullPeriod(g);
    } catch (const lcg::AnswerNotAvailable&) {
        return std::nullopt;
    }
}

// Matches one exact configuration: the first component must carry m1 and the second m2, in that
// order. Coefficients and deltas are stored reduced, so a negative one appears as its modulus
// minus its magnitude, e.g. a delta of -1 is m2 - 1.
bool IsMrg32k3a(const Family& f) {
    if (f.kind != FamilyKind::kCombined || f.components.size() != 2) return false;
    const lcg::Mrg& a = f.components[0];
    const lcg::Mrg& b = f.components[1];
    const Natural m1(4294967087u), m2(4294944443u);
    return a.m == m1 && b.m == m2 && a.a == std::vector<Natural>{Natural(0), Natural(1403580), m1 - Natural(810728)} &&
           b.a == std::vector<Natural>{Natural(527612), Natural(0), m2 - Natural(1370589)} &&
           f.deltas == std::vector<Natural>{Natural(1), m2 - Natural(1)};
}

lcg::CombinedGenerator Combination(const Family& f) { return lcg::CombinedGenerator{f.components, f.deltas}; }

}  // namespace

std::optional<Error> CheckFamilyModulus(const Natural& m) {
    // Both ends are inclusive: 2 and 2^128 are accepted.
    if (m < Natural(2) || m > Limit()) return OutOfRange(Parameter::kM, m, Natural(2), Limit());
    return std::nullopt;
}

std::optional<Error> CheckOrder(std::size_t k, std::size_t component) {
    if (k >= 1 && k <= lcg::kMaxMrgOrder) return std::nullopt;
    // A count of zero gives kNoCoefficients and any count above the cap gives
    // kTooManyCoefficients; value and most carry the count given and the cap.
    Error error = Fault(k == 0 ? FamilyFault::kNoCoefficients : FamilyFault::kTooManyCoefficients, Parameter::kCoefficients);
    error.value = Natural(k);
    error.most = Natural(lcg::kMaxMrgOrder);
    error.component = component;
    return error;
}

Outcome<lcg::Mrg> MakeMrg(const Natural& m, const Integers& coefficients, std::size_t component) {
    // CheckFamilyModulus does not know the component, so it is filled in here.
    if (std::optional<Error> error = CheckFamilyModulus(m)) {
        error->component = component;
        return *error;
    }
    // Checking the order before the loop guarantees at least one coefficient, which the back()
    // call below relies on.
    if (std::optional<Error> error = CheckOrder(coefficients.size(), component)) return *error;
    lcg::Mrg g{m, {}};
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        Outcome<Natural> a = Residue(coefficients[i], m, Parameter::kCoefficients, i, component);
        if (!a) return a.Failure();
        g.a.push_back(*a);
    }
    // The test is on the reduced value, so a last coefficient of m or -m is rejected as well; most
    // reports m.
    if (g.a.back().IsZero()) {
        Error error = Fault(FamilyFault::kLastCoefficientZero, Parameter::kCoefficients);
        error.index = g.a.size() - 1;
        error.most = m;
        error.component = component;
        return error;
    }
    return g;
}

std::optional<Error> CheckCount(Parameter parameter, std::size_t given, std::size_t wanted, std::size_t component) {
    if (given == wanted) return std::nullopt;
    Error error = Fault(FamilyFault::kWrongCount, parameter);
    error.value = Natural(given);
    error.most = Natural(wanted);
    error.component = component;
    return error;
}

Outcome<lcg::MrgState> MakeMrgState(const lcg::Mrg& g, const Integers& values, std::size_t component) {
    // A state needs exactly one value per coefficient.
    if (std::optional<Error> error = CheckCount(Parameter::kState, values.size(), g.a.size(), component)) return *error;
    lcg::MrgState state;
    bool zero = true;
    for (std::size_t i = 0; i < values.size(); ++i) {
        Outcome<Natural> x = Residue(values[i], g.m, Parameter::kState, i, component);
        if (!x) return x.Failure();
        state.push_back(*x);
        // Tracks whether every reduced value is zero; inputs such as m or -m count as zero after
        // reduction.
        zero = zero && x->IsZero();
    }
    if (zero) {
        Error error = Fault(FamilyFault::kAllZero, Parameter::kState);
        error.component = component;
        return error;
    }
    return state;
}

Outcome<lcg::CombinedGenerator> MakeCombined(const std::vector<lcg::Mrg>& components, const std::optional<Integers>& deltas) {
    if (components.size() < 2) {
        Error error = Fault(FamilyFault::kOneComponent, Parameter::kComponents);
        error.value = Natural(components.size());
        return error;
    }
    // Every pair is tested in order, and the first pair sharing a factor is reported with both
    // indices and both moduli, e.g. 6 and 9 fail on their common 3.
    for (std::size_t i = 0; i < components.size(); ++i)
        for (std::size_t j = i + 1; j < components.size(); ++j)
            if (lcg::Gcd(components[i].m, components[j].m) != Natural(1)) {
                Error error = Fault(FamilyFault::kNotCoprime, Parameter::kComponents);
                error.index = i;
                error.other = j;
                error.value = components[i].m;
                error.most = components[j].m;
                return error;
            }
    // CheckedMul returns nothing on overflow, so both overflow and a product above 2^128 give
    // kProductAboveLimit: moduli 2^64 + 1 and 2^64 - 1 are coprime with product 2^128 - 1 and
    // pass, while 3 and 2^127 fail.
    Natural product(1);
    for (const lcg::Mrg& g : components) {
        const auto next = lcg::CheckedMul(product, g.m);
        if (!next || *next > Limit()) return Fault(FamilyFault::kProductAboveLimit, Parameter::kComponents);
        product = *next;
    }
    // Each delta defaults to 1 and is replaced only when deltas are given.
    lcg::CombinedGenerator g{components, std::vector<Natural>(components.size(), Natural(1))};
    if (deltas) {
        if (std::optional<Error> error = CheckCount(Parameter::kDeltas, deltas->size(), components.size())) return *error;
        for (std::size_t j = 0; j < deltas->size(); ++j) {
            // Delta j is reduced mod the modulus of component j; j serves as both index and
            // component in any error.
            Outcome<Natural> delta = Residue((*deltas)[j], components[j].m, Parameter::kDeltas, j, j);
            if (!delta) return delta.Failure();
            // A delta must be a unit mod its modulus, so zero is rejected too (gcd(0, m) = m): a
            // delta of 6 against m = 9 has gcd 3 and fails.
            if (lcg::Gcd(*delta, components[j].m) != Natural(1)) {
                Error error = Fault(FamilyFault::kDeltaNotUnit, Parameter::kDeltas);
                error.index = j;
                error.value = *delta;
                error.most = components[j].m;
                return error;
            }
            g.deltas[j] = *delta;
        }
    }
    return g;
}

Outcome<std::vector<lcg::MrgState>> MakeCombinedStates(const lcg::CombinedGenerator& g, const std::vector<Integers>& states) {
    // One state per component, each checked against its own component so errors carry index j.
    if (std::optional<Error> error = CheckCount(Parameter::kStates, states.size(), g.components.size())) return *error;
    std::vector<lcg::MrgState> checked;
    for (std::size_t j = 0; j < states.size(); ++j) {
        Outcome<lcg::MrgState> state = MakeMrgState(g.components[j], states[j], j);
        if (!state) return state.Failure();
        checked.push_back(*state);
    }
    return checked;
}

Outcome<lcg::Mwc> MakeMwc(const Natural& a, const Natural& b, const Natural& lag) {
    if (a < Natural(1) || a > Limit()) return OutOfRange(Parameter::kA, a, Natural(1), Limit());
    if (b < Natural(2) || b > Limit()) return OutOfRange(Parameter::kB, b, Natural(2), Limit());
    if (lag < Natural(1) || lag > Natural(lcg::kMaxMwcLag)) return OutOfRange(Parameter::kLag, lag, Natural(1), Natural(lcg::kMaxMwcLag));
    const unsigned r = static_cast<unsigned>(lag.Low());
    Natural m = a;
    // Builds m = a·b^lag one factor at a time, allowing up to 2^128 + 1 because the bound is on m
    // - 1. Since b >= 2 the product only grows, so the first step above the limit settles it: a =
    // 1, b = 2, lag = 128 gives 2^128 and passes, while a = 2 gives 2^129 and fails.
    for (unsigned i = 0; i < r; ++i) {
        const auto next = lcg::CheckedMul(m, b);
        if (!next || *next > Limit() + Natural(1)) return Fault(FamilyFault::kModulusAboveLimit, Parameter::kM);
        m = *next;
    }
    // Here a >= 1, b >= 2 and lag >= 1 keep m >= 2, so the subtraction cannot underflow; a = 1, b
    // = 2, lag = 1 gives m - 1 = 1 and is rejected.
    if (m - Natural(1) < Natural(2)) return Fault(FamilyFault::kModulusBelowTwo, Parameter::kM);
    return lcg::CheckedMwc(a, b, r);
}

Outcome<lcg::MwcState> MakeMwcState(const lcg::Mwc& g, const std::vector<Natural>& values) {
    // Expects lag values and one carry; the count check also guarantees the list is not empty
    // before end() - 1 is taken.
    if (std::optional<Error> error = CheckCount(Parameter::kState, values.size(), g.lag + 1)) return *error;
    const std::vector<Natural> x(values.begin(), values.end() - 1);
    const Natural& carry = values.back();
    lcg::MwcState state;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Each lag value must lie below b; unlike MRG states these are not reduced but rejected,
        // with most = b.
        if (x[i] >= g.b) {
            Error error;
            error.kind = ErrorKind::kNotBelowM;
            error.parameter = Parameter::kState;
            error.index = i;
            error.value = x[i];
            error.most = g.b;
            return error;
        }
        state.x.push_back(x[i]);
    }
    // The carry must lie below a; no index is set for it.
    if (carry >= g.a) {
        Error error;
        error.kind = ErrorKind::kNotBelowM;
        error.parameter = Parameter::kCarry;
        error.value = carry;
        error.most = g.a;
        return error;
    }
    state.carry = carry;
    return state;
}

// Assumes a Family built from checked parts: kMrg reads components[0] and kMwc reads mwc.
Outcome<FamilyFacts> ExamineFamily(const Family& f) {
    FamilyFacts facts;
    try {
        if (f.kind == FamilyKind::kMrg) {
            const lcg::Mrg& g = f.components[0];
            facts.equivalent = g;
            facts.largestPeriod = Try([&] { return lcg::MrgLargestPeriod(g); });
            facts.fullPeriod = FullPeriod(g);
            // With a state, the period is that of the state; without one, it is the largest
            // period.
            facts.period = f.states ? Try([&] { return lcg::MrgPeriod(g, f.states->front()); }) : facts.largestPeriod;
        } else if (f.kind == FamilyKind::kCombined) {
            const lcg::CombinedGenerator g = Combination(f);
            facts.equivalent = lcg::EquivalentMrg(g);
            // fullPeriod is set only when every component's verdict is known, and is true only if
            // all are full. The largest period is the lcm of the component periods (6 and 4 give
            // 12), or kComponent if any is missing.
            bool allFull = true, fullKnown = true, lcmKnown = true;
            Natural lcm(1);
            for (const lcg::Mrg& c : f.components) {
                ComponentFacts component{Try([&] { return lcg::MrgLargestPeriod(c); }), FullPeriod(c)};
                if (component.fullPeriod) allFull = allFull && *component.fullPeriod; else fullKnown = false;
                if (component.largestPeriod.value) lcm = lcg::Lcm(lcm, *component.largestPeriod.value); else lcmKnown = false;
                facts.components.push_back(component);
            }
            if (fullKnown) facts.fullPeriod = allFull;
            facts.largestPeriod = lcmKnown ? Known{lcm, Unknown::kNone, {}} : Known{std::nullopt, Unknown::kComponent, {}};
            facts.period = f.states ? Try([&] { return lcg::CombinedPeriod(g, *f.states); }) : facts.largestPeriod;
            facts.mrg32k3a = IsMrg32k3a(f);
        } else {
            const lcg::Mwc& g = f.mwc;
            facts.equivalent = lcg::EquivalentMcg(g);
            // The largest period is taken as the period of the state that MwcStateOf derives from
            // 1; full period means it equals the equivalent MCG's m - 1.
            facts.largestPeriod = Try([&] { return lcg::MwcPeriod(g, lcg::MwcStateOf(g, Natural(1))); });
            if (facts.largestPeriod.value) facts.fullPeriod = *facts.largestPeriod.value == facts.equivalent.m - Natural(1);
            facts.period = f.mwcState ? Try([&] { return lcg::MwcPeriod(g, *f.mwcState); }) : facts.largestPeriod;
        }
    } catch (const lcg::FactoringUnavailable& missing) {
        return ModuleMissing(LCG_PARI_MODULE_FILE, missing.what());
    }
    return facts;
}

Outcome<FamilyJump> JumpFamily(const Family& f, const Natural& n) {
    if (std::optional<Error> error = CheckField(Parameter::kN, n)) return *error;
    FamilyJump jump;
    jump.n = n;
    if (f.kind == FamilyKind::kMwc) {
        // A multiply-with-carry jump goes through the equivalent MCG: the state becomes a value z,
        // z is moved by the 1×1 matrix, and the result is turned back into a state.
        const lcg::Mrg mcg = lcg::EquivalentMcg(f.mwc);
        jump.matrices.push_back(lcg::JumpMatrix(mcg, n));
        if (f.mwcState) {
            const Natural z = lcg::McgValueOf(f.mwc, *f.mwcState);
            // A value equal to the modulus is kept as it is; any other is reduced mod m and
            // multiplied by the matrix.
            const Natural moved = z == mcg.m ? z : lcg::Apply(mcg.m, jump.matrices[0], {z % mcg.m})[0];
            jump.mwcState = lcg::MwcStateOf(f.mwc, moved);
        }
        return jump;
    }
    // One matrix per component, each applied with that component's own modulus; kMrg has a single
    // component.
    for (std::size_t j = 0; j < f.components.size(); ++j) {
        jump.matrices.push_back(lcg::JumpMatrix(f.components[j], n));
        if (f.states) jump.states.push_back(lcg::Apply(f.components[j].m, jump.matrices.back(), (*f.states)[j]));
    }
    return jump;
}

Outcome<lcg::LatticeSection> FamilyLattice(const Family& f, const Natural& dimensions) {
    if (std::optional<Error> error = CheckDimensions(dimensions)) return *error;
    // A multiply-with-carry family is described by its equivalent MCG as the one component.
    const std::vector<lcg::Mrg> components = f.kind == FamilyKind::kMwc ? std::vector<lcg::Mrg>{lcg::EquivalentMcg(f.mwc)} : f.components;
    // Text sent to the module lists components as "m:a1,a2,..." in decimal, separated by ';':
    // moduli 7 with (3, 0) and 11 with (2) give "7:3,0;11:2".
    std::string text;
    for (const lcg::Mrg& g : components) {
        if (!text.empty()) text += ';';
        text += g.m.ToDecimal();
        text += ':';
        for (std::size_t i = 0; i < g.a.size(); ++i) {
            if (i) text += ',';
            text += g.a[i].ToDecimal();
        }
    }
    try {
        // dimensions was checked to lie in 2 .. 32 before Low() is taken.
        return lcgperiod::FamilyLatticeInModule(text, static_cast<unsigned>(dimensions.Low()));
    } catch (const lcgperiod::LatticeUnavailable& missing) {
        return ModuleMissing(lcgperiod::kLatticeModuleFile, missing.what());
    }
}

}  // namespace lcgapi
