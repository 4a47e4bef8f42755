// The generator families through the analysis API. A call reads its
// generator from Python values (coefficients and states of either sign),
// then, without the GIL, examines it (on PARI's thread: its periods may
// factor above 2^64), jumps it or takes its lattice (through fplll alone,
// on the caller's thread). Its faults are worded with the names of the
// call: m, a[2], state[0], components[1], states[1][0], deltas[0], lag.
#include "family_binding.h"

#include <optional>
#include <string>
#include <vector>

#include "analysis_binding.h"
#include "api/families.h"
#include "lcg_period/io/messages.h"
#include "lcg_period/io/text_format.h"
#include "pari_thread.h"
#include "python_errors.h"
#include "python_numbers.h"

namespace py = pybind11;
using lcg::Natural;
using lcgapi::Error;
using lcgapi::ErrorKind;
using lcgapi::FamilyFault;
using lcgapi::FamilyKind;
using lcgapi::Parameter;
using lcgperiod::Format;

namespace lcgpython {
namespace {

// Sets the Python error first, then throws error_already_set so pybind11 passes that exact
// exception to the caller; the faults worded in this file go through it.
[[noreturn]] void Throw(PyObject* type, const std::string& message) {
    PyErr_SetString(type, message.c_str());
    throw py::error_already_set();
}

// Builds a subscript name: Index("components", 1) gives "components[1]".
std::string Index(const std::string& name, std::size_t i) { return name + "[" + std::to_string(i) + "]"; }

std::string Minus(const std::string& text) {
    std::string negative = "-";
    negative += text;
    return negative;
}

// A bound as Python writes it.
std::string Bound(const Natural& n) {
    // 2^128 is written as the Python expression; any other bound is written in decimal.
    if (n == Natural::PowerOfTwo(128)) return "2**128";
    return n.ToDecimal();
}

// The name of the parameter in the call, and the component it belongs to
// as a prefix ("components[1]: ") where the name alone does not say it.
struct Named {
    std::string prefix, name;
};

// item picks the indexed name of a single value (a[2]) over the whole parameter (a). Only m and
// the coefficients carry the component prefix. For a combined generator, component 1, coefficient
// 2 gives "components[1]: " and "a[2]". Its state is already named by its subscript,
// "states[1][2]", so it gets no prefix.
Named NameOf(const Error& e, FamilyKind kind, bool item) {
    const bool combined = kind == FamilyKind::kCombined;
    const std::string prefix = combined ? Index("components", e.component) + ": " : "";
    switch (e.parameter) {
        case Parameter::kM: return {prefix, "m"};
        case Parameter::kCoefficients: return {prefix, item ? Index("a", e.index) : "a"};
        case Parameter::kState: {
            const std::string state = combined ? Index("states", e.component) : "state";
            return {"", item ? Index(state, e.index) : state};
        }
        case Parameter::kStates: return {"", "states"};
        case Parameter::kDeltas: return {"", item ? Index("deltas", e.index) : "deltas"};
        case Parameter::kComponents: return {"", "components"};
        case Parameter::kA: return {"", "a"};
        case Parameter::kB: return {"", "b"};
        case Parameter::kLag: return {"", "lag"};
        case Parameter::kCarry: return {"", "state[-1] (the carry)"};
        case Parameter::kN: return {"", "n"};
        case Parameter::kDimensions: return {"", "dimensions"};
        default: return {"", "?"};
    }
}

[[noreturn]] void RaiseFamily(const Error& e, FamilyKind kind) {
    // Out-of-range values name the single item. Coefficients, states and deltas are signed, so
    // their range is shown as -most to most; the rest run from least to most. With most = 5, a
    // coefficient -9 of a plain MRG at index 0 reads "a[0] must be from -5 to 5, not -9".
    if (e.kind == ErrorKind::kOutOfRange) {
        const Named n = NameOf(e, kind, true);
        const std::string value = e.negative ? Minus(e.value.ToDecimal()) : e.value.ToDecimal();
        const bool signedValue = e.parameter == Parameter::kCoefficients || e.parameter == Parameter::kState ||
                                 e.parameter == Parameter::kDeltas;
        Throw(PyExc_ValueError, n.prefix + Format(_("%s must be from %s to %s, not %s"), n.name.c_str(),
                                                  signedValue ? Minus(Bound(e.most)).c_str() : Bound(e.least).c_str(),
                                                  Bound(e.most).c_str(), value.c_str()));
    }
    // A value that is not below its limit is compared with a when it is the carry and with b
    // otherwise, e.g. "state[0] = 7 must be below b = 5".
    if (e.kind == ErrorKind::kNotBelowM) {
        const Named n = NameOf(e, kind, true);
        Throw(PyExc_ValueError, Format(_("%s = %s must be below %s = %s"), n.name.c_str(), e.value.ToDecimal().c_str(),
                                       e.parameter == Parameter::kCarry ? "a" : "b", e.most.ToDecimal().c_str()));
    }
    // Errors of any other kind are left to the shared wording of Raise.
    if (e.kind != ErrorKind::kFamily) Raise(e);
    // Family faults name the whole parameter, so item is false here; where a message needs an
    // index, it is added explicitly below.
    const Named n = NameOf(e, kind, false);
    switch (e.fault) {
        // Both counts share one message: e.value is the count given and e.most the largest
        // allowed.
        case FamilyFault::kNoCoefficients:
        case FamilyFault::kTooManyCoefficients:
            Throw(PyExc_ValueError, n.prefix + Format(_("%s must hold 1 to %s coefficients, not %s"), n.name.c_str(),
                                                      e.most.ToDecimal().c_str(), e.value.ToDecimal().c_str()));
        case FamilyFault::kLastCoefficientZero:
            // Here e.most is worded as the modulus and e.index as the coefficient's position.
            Throw(PyExc_ValueError, n.prefix + Format(_("the last coefficient %s is 0 mod %s"),
                                                      Index("a", e.index).c_str(), e.most.ToDecimal().c_str()));
        case FamilyFault::kWrongCount:
            Throw(PyExc_ValueError, Format(_("%s must hold %s values, not %s"), n.name.c_str(), e.most.ToDecimal().c_str(),
                                           e.value.ToDecimal().c_str()));
        case FamilyFault::kAllZero: Throw(PyExc_ValueError, Format(_("%s must not be all zero"), n.name.c_str()));
        case FamilyFault::kOneComponent:
            Throw(PyExc_ValueError,
                  Format(_("components must hold two generators or more, not %s"), e.value.ToDecimal().c_str()));
        case FamilyFault::kNotCoprime:
            // For coprimality, e.value and e.index describe one component, while e.most and
            // e.other describe the second.
            Throw(PyExc_ValueError, Format(_("the moduli %s of %s and %s of %s are not coprime"),
                                           e.value.ToDecimal().c_str(), Index("components", e.index).c_str(),
                                           e.most.ToDecimal().c_str(), Index("components", e.other).c_str()));
        case FamilyFault::kProductAboveLimit:
            Throw(PyExc_ValueError, _("the product of the moduli of components is above 2**128"));
        case FamilyFault::kDeltaNotUnit:
            Throw(PyExc_ValueError, Format(_("%s = %s is not coprime to its modulus %s"), Index("deltas", e.index).c_str(),
                                           e.value.ToDecimal().c_str(), e.most.ToDecimal().c_str()));
        case FamilyFault::kModulusAboveLimit: Throw(PyExc_ValueError, _("a*b**lag - 1 is above 2**128"));
        case FamilyFault::kModulusBelowTwo: Throw(PyExc_ValueError, _("a*b**lag - 1 is below 2"));
    }
    // Reached when e.fault matches none of the cases above, so the error is still raised.
    Raise(e);
}

template <typename T>
T TakeFamily(lcgapi::Outcome<T> outcome, FamilyKind kind) {
    if (!outcome) RaiseFamily(outcome.Failure(), kind);
    return std::move(outcome).Value();
}

// The items of a sequence (not a string), else TypeError naming it.
std::vector<py::object> Items(py::handle value, const std::string& name) {
    // Strings and bytes are sequences to Python but are refused here, so "123" cannot pass as
    // three items.
    if (PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr()) || !PySequence_Check(value.ptr()))
        Throw(PyExc_TypeError, Format(_("%s must be a sequence of ints, not %s"), name.c_str(),
                                      Py_TYPE(value.ptr())->tp_name));
    std::vector<py::object> items;
    // Each borrowed item is kept as an owning object, so the vector still holds its references
    // after the iteration ends.
    for (const py::handle item : py::reinterpret_borrow<py::sequence>(value)) items.push_back(py::reinterpret_borrow<py::object>(item));
    return items;
}

// An int of either sign; its magnitude at most 2^256 - 1 (the API's range
// is then checked: 2^128), else ValueError naming it.
lcg::SignedInteger SignedOf(py::handle value, const std::string& name) {
    // PyNumber_Index accepts ints and objects with __index__, so bool and numpy integers pass and
    // floats fail with TypeError.
    PyObject* index = PyNumber_Index(value.ptr());
    if (index == nullptr) {
        PyErr_Clear();
        Throw(PyExc_TypeError, Format(_("%s must be an int, not %s"), name.c_str(), Py_TYPE(value.ptr())->tp_name));
    }
    const py::object number = py::reinterpret_steal<py::object>(index);
    // A result of -1 means the comparison itself raised; that Python error is thrown on.
    const int negative = PyObject_RichCompareBool(number.ptr(), py::int_(0).ptr(), Py_LT);
    if (negative < 0) throw py::error_already_set();
    py::object magnitude = number;
    // The magnitude is taken by negation, so NaturalOf receives 7 for -7 and the sign is kept
    // apart.
    if (negative) {
        PyObject* positive = PyNumber_Negative(number.ptr());
        if (positive == nullptr) throw py::error_already_set();
        magnitude = py::reinterpret_steal<py::object>(positive);
    }
    const std::optional<Natural> n = NaturalOf(magnitude);
    // A magnitude that NaturalOf cannot hold is reported with the value as given, sign included.
    if (!n) Throw(PyExc_ValueError, Format(_("%s = %s is too large"), name.c_str(), DecimalOf(number).c_str()));
    // The sign flag is set only for a nonzero magnitude, so zero is stored unsigned.
    return {negative != 0 && !n->IsZero(), *n};
}

Natural NaturalArgument(py::handle value, const std::string& name) {
    // The index is taken only to check the type and is released at once; the value read below is
    // the original object.
    PyObject* index = PyNumber_Index(value.ptr());
    if (index == nullptr) {
        PyErr_Clear();
        Throw(PyExc_TypeError, Format(_("%s must be an int, not %s"), name.c_str(), Py_TYPE(value.ptr())->tp_name));
    }
    Py_DECREF(index);
    if (const std::optional<Natural> n = NaturalOf(value)) return *n;
    // A value NaturalOf gives nothing for is reported with the Negative wording.
    Throw(PyExc_ValueError, Negative(name, DecimalOf(value)));
}

lcgapi::Integers SignedItems(py::handle value, const std::string& name) {
    lcgapi::Integers values;
    const std::vector<py::object> items = Items(value, name);
    // Each item is named by its position, a[0], a[1], so a fault points at the exact value.
    for (std::size_t i = 0; i < items.size(); ++i) values.push_back(SignedOf(items[i], Index(name, i)));
    return values;
}

lcg::Mrg ReadMrg(py::handle m, py::handle a, std::size_t component, FamilyKind kind) {
    // Within a combination every parameter of component j gets a prefix, e.g. "components[1]: m",
    // which matches NameOf's wording of the API's faults.
    const std::string prefix = kind == FamilyKind::kCombined ? Index("components", component) + ": " : "";
    const Natural modulus = NaturalArgument(m, prefix + "m");
    // MakeMrg validates the coefficients against the modulus; component is passed so that its
    // faults name the right component.
    return TakeFamily(lcgapi::MakeMrg(modulus, SignedItems(a, prefix.empty() ? "a" : prefix + "a"), component), kind);
}

// The family of the call: ("mrg", (m, a, state)), ("combined",
// (components, deltas, states)) or ("mwc", (a, b, lag, state)).
lcgapi::Family ReadFamily(const std::string& kind, py::tuple description) {
    lcgapi::Family f;
    if (kind == "mrg") {
        f.kind = FamilyKind::kMrg;
        f.components.push_back(ReadMrg(description[0], description[1], 0, f.kind));
        // A None state leaves f.states unset; a given state is validated against the component
        // that was just built.
        if (!description[2].is_none())
            f.states = std::vector<lcg::MrgState>{
                TakeFamily(lcgapi::MakeMrgState(f.components[0], SignedItems(description[2], "state")), f.kind)};
    } else if (kind == "combined") {
        f.kind = FamilyKind::kCombined;
        const std::vector<py::object> components = Items(description[0], "components");
        for (std::size_t j = 0; j < components.size(); ++j) {
            const py::handle pair = components[j];
            // Each component must be a non-string sequence of exactly two items. PySequence_Size
            // returns -1 with an error set for an object without a length, and PyErr_Clear drops
            // that error before the TypeError is raised.
            if (PyUnicode_Check(pair.ptr()) || !PySequence_Check(pair.ptr()) || PySequence_Size(pair.ptr()) != 2) {
                PyErr_Clear();
                Throw(PyExc_TypeError, Format(_("%s must be a pair (m, a)"), Index("components", j).c_str()));
            }
            const py::sequence both = py::reinterpret_borrow<py::sequence>(pair);
            f.components.push_back(ReadMrg(both[0], both[1], j, f.kind));
        }
        // deltas stays unset when None is given, and MakeCombined then receives it as absent.
        std::optional<lcgapi::Integers> deltas;
        if (!description[1].is_none()) deltas = SignedItems(description[1], "deltas");
        const lcg::CombinedGenerator g = TakeFamily(lcgapi::MakeCombined(f.components, deltas), f.kind);
        // f.deltas is copied from the built generator rather than from the Python input, so the
        // deltas reported later are those MakeCombined kept.
        f.deltas = g.deltas;
        if (!description[2].is_none()) {
            const std::vector<py::object> given = Items(description[2], "states");
            std::vector<lcgapi::Integers> states;
            // Each states[j] is read as its own sequence, with its items named states[j][i].
            for (std::size_t j = 0; j < given.size(); ++j) states.push_back(SignedItems(given[j], Index("states", j)));
            f.states = TakeFamily(lcgapi::MakeCombinedStates(g, states), f.kind);
        }
    } else {
        // Any kind other than "mrg" or "combined" is read as multiply-with-carry, with description
        // (a, b, lag, state).
        f.kind = FamilyKind::kMwc;
        f.mwc = TakeFamily(lcgapi::MakeMwc(NaturalArgument(description[0], "a"), NaturalArgument(description[1], "b"),
                                           NaturalArgument(description[2], "lag")),
                           f.kind);
        if (!description[3].is_none()) {
            std::vector<Natural> values;
            const std::vector<py::object> items = Items(description[3], "state");
            // MWC state values are read with NaturalArgument, unlike the signed MRG states;
            // MakeMwcState then validates them together.
            for (std::size_t i = 0; i < items.size(); ++i) values.push_back(NaturalArgument(items[i], Index("state", i)));
            f.mwcState = TakeFamily(lcgapi::MakeMwcState(f.mwc, values), f.kind);
        }
    }
    return f;
}

py::tuple Ints(const std::vector<Natural>& values) {
    py::tuple tuple(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) tuple[i] = IntOf(values[i]);
    return tuple;
}

// An unknown value becomes None, and Note gives the reason.
py::object MaybeInt(const lcgapi::Known& k) { return k.value ? py::object(IntOf(*k.value)) : py::object(py::none()); }

py::object MaybeBool(std::optional<bool> b) { return b ? py::object(py::bool_(*b)) : py::object(py::none()); }

py::object Note(const lcgapi::Known& k) {
    // A known value has no note. Of the unknown causes, two have fixed texts and any other passes
    // the API's own reason through.
    if (k.value) return py::none();
    switch (k.why) {
        case lcgapi::Unknown::kTooWide: return py::str(_("the period does not fit 256 bits"));
        case lcgapi::Unknown::kComponent: return py::str(_("a component's period is not available"));
        default: return py::str(k.reason);
    }
}

py::tuple MwcStateTuple(const lcg::MwcState& s) {
    // The carry goes last, after the values, which matches the name state[-1] that NameOf gives
    // it.
    std::vector<Natural> values = s.x;
    values.push_back(s.carry);
    return Ints(values);
}

// (generator, state, period, period_note, largest_period, full_period,
// (equivalent m, equivalent a), components' (largest_period, full_period),
// note): generator is (m, a) for an MRG, ((m, a), ...) and deltas for a
// combination, (a, b, lag) for a multiply-with-carry generator.
py::tuple Facts(const std::string& kind, py::tuple description) {
    const lcgapi::Family f = ReadFamily(kind, description);
    // The outcome is held in an optional so it can be built while the GIL is released and
    // unwrapped once it is reacquired. TakeFamily may set a Python error, and that needs the GIL.
    std::optional<lcgapi::Outcome<lcgapi::FamilyFacts>> examined;
    {
        py::gil_scoped_release released;
        // ExamineFamily runs on PARI's thread because finding the periods may factor numbers above
        // 2^64.
        examined.emplace(OnPariThread([&] { return lcgapi::ExamineFamily(f); }));
    }
    const lcgapi::FamilyFacts facts = TakeFamily(std::move(*examined), f.kind);
    py::object generator, state = py::none();
    py::list components;
    // A multiply-with-carry generator has no MRG components, so the component list stays empty.
    if (f.kind == FamilyKind::kMwc) {
        generator = py::make_tuple(IntOf(f.mwc.a), IntOf(f.mwc.b), f.mwc.lag);
        if (f.mwcState) state = MwcStateTuple(*f.mwcState);
    } else {
        py::list pairs;
        for (const lcg::Mrg& g : f.components) pairs.append(py::make_tuple(IntOf(g.m), Ints(g.a)));
        // An MRG is reported as its single (m, a) pair, and a combination as the tuple of pairs
        // plus its deltas.
        generator = f.kind == FamilyKind::kMrg ? py::object(pairs[0]) : py::object(py::make_tuple(py::tuple(pairs), Ints(f.deltas)));
        if (f.states) {
            py::list states;
            for (const lcg::MrgState& s : *f.states) states.append(Ints(s));
            // States take the same shape: one tuple for an MRG, and a tuple of tuples for a
            // combination.
            state = f.kind == FamilyKind::kMrg ? py::object(states[0]) : py::object(py::tuple(states));
        }
        // Each component's facts become (largest_period, full_period), each None when unknown.
        for (const lcgapi::ComponentFacts& c : facts.components)
            components.append(py::make_tuple(MaybeInt(c.largestPeriod), MaybeBool(c.fullPeriod)));
    }
    py::object note = py::none();
    // The MRG32k3a note is added only when the facts flag that generator; otherwise note stays
    // None.
    if (facts.mrg32k3a)
        note = py::str(_("MRG32k3a's published implementation outputs (x1 - x2) mod m1 / (m1 + 1), which differs "
                         "from u(n) by less than 2^-31; the lattice is u(n)'s"));
    return py::make_tuple(generator, state, MaybeInt(facts.period), Note(facts.period), MaybeInt(facts.largestPeriod),
                          MaybeBool(facts.fullPeriod), py::make_tuple(IntOf(facts.equivalent.m), Ints(facts.equivalent.a)),
                          py::tuple(components), note);
}

// (n, matrices, states): one matrix a component (rows of ints); states one
// a component, or for a multiply-with-carry generator its state (values
// and carry); None without a state.
py::tuple JumpOf(const std::string& kind, py::tuple description, py::handle n) {
    const lcgapi::Family f = ReadFamily(kind, description);
    // n is checked through the shared Argument before any work starts, so a bad n raises while the
    // GIL is still held.
    const Natural steps = Argument(n, Parameter::kN);
    std::optional<lcgapi::Outcome<lcgapi::FamilyJump>> jumped;
    {
        py::gil_scoped_release released;
        // The jump runs on the caller's thread with the GIL released, not on PARI's thread.
        jumped.emplace(lcgapi::JumpFamily(f, steps));
    }
    const lcgapi::FamilyJump jump = TakeFamily(std::move(*jumped), f.kind);
    py::list matrices;
    // Each component gives one matrix, converted row by row into a tuple of tuples of ints.
    for (const lcg::ResidueMatrix& matrix : jump.matrices) {
        py::list rows;
        for (const auto& row : matrix) rows.append(Ints(row));
        matrices.append(py::tuple(rows));
    }
    py::object states = py::none();
    // A jumped MWC state is reported first. For MRGs the jumped states are reported only when the
    // call gave states, and otherwise the result is None.
    if (jump.mwcState) {
        states = MwcStateTuple(*jump.mwcState);
    } else if (f.states) {
        py::list list;
        for (const lcg::MrgState& s : jump.states) list.append(Ints(s));
        states = py::tuple(list);
    }
    return py::make_tuple(IntOf(jump.n), py::tuple(matrices), states);
}

// (modulus, dimensions, min_figure, worst_dimension, harmonic_figure,
// normalisation) of the output's lattice.
py::tuple LatticeOf(const std::string& kind, py::tuple description, py::handle dimensions) {
    const lcgapi::Family f = ReadFamily(kind, description);
    // dimensions is checked the same way as n, through Argument under its own parameter name.
    const Natural t = Argument(dimensions, Parameter::kDimensions);
    std::optional<lcgapi::Outcome<lcg::LatticeSection>> section;
    {
        py::gil_scoped_release released;
        // The lattice is computed on the caller's thread with the GIL released.
        section.emplace(lcgapi::FamilyLattice(f, t));
    }
    const lcg::LatticeSection l = TakeFamily(std::move(*section), f.kind);
    py::tuple rows(l.dimensions.size());
    // Each dimension's figures become a record through DimensionRecord, in the section's order.
    for (std::size_t i = 0; i < l.dimensions.size(); ++i) rows[i] = DimensionRecord(l.dimensions[i]);
    return py::make_tuple(IntOf(l.modulus), rows, py::float_(l.minFigure), l.worstDimension, py::float_(l.harmonicFigure),
                          py::str(l.rogers ? "hermite_rogers" : "hermite"));
}

}  // namespace

void BindFamilies(py::module_& module) {
    // These underscored functions are for the package, which turns the returned tuples into
    // records.
    module.def("_family", &Facts, py::arg("kind"), py::arg("description"));
    module.def("_family_jump", &JumpOf, py::arg("kind"), py::arg("description"), py::arg("n"));
    module.def("_family_lattice", &LatticeOf, py::arg("kind"), py::arg("description"), py::arg("dimensions"));
}

}  // namespace lcgpython
