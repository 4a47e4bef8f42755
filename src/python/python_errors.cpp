/*
 * Turns the analysis API's errors, and the ints the API cannot take at all, into Python exceptions
 * whose messages name parameters as the Python call spells them. Raise picks the exception type
 * and the message from the error's kind. It uses NameOf for the parameter, Bound for limits,
 * Seconds for real numbers and PathText for checkpoint paths. Every route ends in Throw, which
 * sets Python's error indicator and throws pybind11's error_already_set so the exception surfaces
 * at the call. Argument and OptionalArgument convert an int through NaturalOf and word a refusal
 * themselves, with Negative shared by the other bindings.
 */
#include "python_errors.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "lcg_period/io/messages.h"
#include "lcg_period/io/text_format.h"
#include "python_numbers.h"

namespace py = pybind11;
using lcg::Natural;
using lcgapi::ErrorKind;
using lcgapi::Parameter;
using lcgperiod::Format;

namespace lcgpython {
namespace {

// Maps each parameter to the keyword its Python function takes, so kSeed reads "seeds" (the list)
// while kSearchSeed reads "seed", and both kCoefficients and kA read "a".
const char* NameOf(Parameter parameter) {
    switch (parameter) {
        case Parameter::kB: return "b";
        case Parameter::kC: return "c";
        case Parameter::kM: return "m";
        case Parameter::kX0: return "x0";
        case Parameter::kX: return "x";
        case Parameter::kY: return "y";
        case Parameter::kN: return "n";
        case Parameter::kValues: return "values";
        case Parameter::kDimensions: return "dimensions";
        case Parameter::kPoints: return "points";
        case Parameter::kWindowX: return "window x";
        case Parameter::kWindowY: return "window y";
        case Parameter::kWindowWidth: return "window width";
        case Parameter::kLimit: return "limit";
        case Parameter::kTimeout: return "timeout";
        case Parameter::kSeed: return "seeds";
        case Parameter::kLength: return "length";
        case Parameter::kModulus: return "modulus";
        case Parameter::kMultiplierBits: return "multiplier_bits";
        case Parameter::kMinFigure: return "min_figure";
        case Parameter::kTop: return "top";
        case Parameter::kCandidates: return "candidates";
        case Parameter::kSearchSeed: return "seed";
        case Parameter::kShard: return "shard";
        case Parameter::kThreads: return "threads";
        case Parameter::kCoefficients: return "a";
        case Parameter::kState: return "state";
        case Parameter::kStates: return "states";
        case Parameter::kComponents: return "components";
        case Parameter::kDeltas: return "deltas";
        case Parameter::kA: return "a";
        case Parameter::kLag: return "lag";
        case Parameter::kCarry: return "carry";
    }
    // Reached only for a value outside the listed enumerators; the message then starts with an
    // empty name.
    return "";
}

// A bound as Python would write it: 2**128 rather than its 39 digits.
std::string Bound(const Natural& n) {
    // Only powers of two from 2**32 up are shortened: 2^128 gives "2**128", while 2^16 stays
    // "65536".
    if (const std::optional<unsigned> e = n.PowerOfTwoExponent(); e && *e >= 32) return "2**" + std::to_string(*e);
    return n.ToDecimal();
}

std::string Seconds(double seconds) {
    char text[40];
    // %g keeps six significant digits and drops trailing zeros: 1.5 gives "1.5", and 31536000
    // gives "3.1536e+07".
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

// A path as Python writes it, its bytes decoded as os.fsdecode does.
std::string PathText(const std::string& path) {
    // Decoding with the filesystem encoding matches os.fsdecode. The repr adds quotes and escapes,
    // and backslashreplace turns anything UTF-8 cannot encode into escapes instead of failing.
    const py::object text = py::reinterpret_steal<py::object>(PyUnicode_DecodeFSDefault(path.c_str()));
    if (!text) throw py::error_already_set();
    return std::string(py::str(py::repr(text)).attr("encode")("utf-8", "backslashreplace").cast<py::bytes>());
}

// Sets the Python exception first so that error_already_set carries it; pybind11 then hands that
// exact type and message back to the caller.
[[noreturn]] void Throw(PyObject* type, const std::string& message) {
    PyErr_SetString(type, message.c_str());
    throw py::error_already_set();
}

}  // namespace

void Raise(const lcgapi::Error& error) {
    std::string name = NameOf(error.parameter);
    // The seed list's index is appended, so the third seed reads "seeds[2]".
    if (error.parameter == Parameter::kSeed) name += "[" + std::to_string(error.index) + "]";
    const std::string value = error.value.ToDecimal(), least = Bound(error.least), most = Bound(error.most);
    switch (error.kind) {
        case ErrorKind::kOutOfRange:
            // Timeout and min_figure are reals, so their value comes from error.real rather than
            // from the Natural value.
            if (error.parameter == Parameter::kTimeout)
                Throw(PyExc_ValueError,
                      Format(_("timeout must be a number of seconds above 0 and at most 31536000 (a year), not %s"),
                             Seconds(error.real).c_str()));
            if (error.parameter == Parameter::kMinFigure)
                Throw(PyExc_ValueError,
                      Format(_("min_figure must be above 0 and below 1, not %s"), Seconds(error.real).c_str()));
            // Here error.most carries the shard count n, shown beside the index i that was given.
            if (error.parameter == Parameter::kShard)
                Throw(PyExc_ValueError, Format(_("shard must be (i, n) with 1 <= i <= n <= 1000000, not (%s, %s)"),
                                               value.c_str(), error.most.ToDecimal().c_str()));
            // The width's upper bound is the modulus itself, so the message names it as m.
            if (error.parameter == Parameter::kWindowWidth)
                Throw(PyExc_ValueError, Format(_("%s must be from %s to m = %s, not %s"), name.c_str(), least.c_str(),
                                               most.c_str(), value.c_str()));
            Throw(PyExc_ValueError,
                  Format(_("%s must be from %s to %s, not %s"), name.c_str(), least.c_str(), most.c_str(), value.c_str()));
        case ErrorKind::kNotBelowM:
            Throw(PyExc_ValueError, Format(_("%s = %s must be below m = %s"), name.c_str(), value.c_str(),
                                           error.most.ToDecimal().c_str()));
        case ErrorKind::kValuesWithoutX0: Throw(PyExc_ValueError, _("values=N lists the run from x0: give x0 too"));
        case ErrorKind::kTooManyPairs: {
            // counted means the exact number of pairs is known and reported; otherwise only an
            // estimate exists, shown below.
            if (error.counted)
                Throw(PyExc_ValueError,
                      Format(_("the window holds %s pairs, more than %s (limit); choose a smaller width or a larger "
                               "limit"),
                             error.total.ToDecimal().c_str(), error.most.ToDecimal().c_str()));
            char estimate[40];
            // Three significant digits of the long double estimate: 1234567 prints as "1.23e+06".
            std::snprintf(estimate, sizeof estimate, "%.3Lg", error.estimate);
            Throw(PyExc_ValueError,
                  Format(_("the window holds more than limit = %s pairs (about %s); choose a smaller width or a "
                           "larger limit"),
                         error.most.ToDecimal().c_str(), estimate));
        }
        // The reason text is passed through as it stands.
        case ErrorKind::kModuleMissing: Throw(PyExc_RuntimeError, error.reason);
        case ErrorKind::kOutOfTime:
            Throw(PyExc_RuntimeError,
                  Format(_("a discrete logarithm modulo the prime %s did not finish within timeout = %s s; the "
                           "largest prime of its group order is %s. No distance is claimed."),
                         error.prime.ToDecimal().c_str(), Seconds(error.seconds).c_str(),
                         error.largestFactor.ToDecimal().c_str()));
        // An empty message, so the traceback shows a bare KeyboardInterrupt, as from Ctrl-C.
        case ErrorKind::kInterrupted: Throw(PyExc_KeyboardInterrupt, "");
        case ErrorKind::kNeedsCandidates:
            Throw(PyExc_ValueError, _("seed draws the candidates: give candidates too"));
        // For the checkpoint kinds, error.module holds the checkpoint's path.
        case ErrorKind::kCheckpointUnwritable:
            Throw(PyExc_OSError, Format(_("cannot write the checkpoint %s: %s"), PathText(error.module).c_str(),
                                        error.reason.c_str()));
        case ErrorKind::kCheckpointUnreadable:
            Throw(PyExc_OSError, Format(_("cannot read the checkpoint %s: %s"), PathText(error.module).c_str(),
                                        error.reason.c_str()));
        case ErrorKind::kNotACheckpoint:
            Throw(PyExc_ValueError, Format(_("%s is no checkpoint of a search: %s"), PathText(error.module).c_str(),
                                           error.reason.c_str()));
        case ErrorKind::kOtherSearch:
            Throw(PyExc_ValueError,
                  Format(_("the checkpoint %s is from another search"), PathText(error.module).c_str()));
        case ErrorKind::kCheckpointUntrusted:
            Throw(PyExc_ValueError, Format(_("the checkpoint %s cannot be trusted: %s"), PathText(error.module).c_str(),
                                           error.reason.c_str()));
        case ErrorKind::kSearchFailed:
            Throw(PyExc_RuntimeError, Format(_("the search failed: %s"), error.reason.c_str()));
        // Raise itself has no wording for kFamily: it falls through to the generic RuntimeError
        // below.
        case ErrorKind::kFamily: break;  // worded by the families' binding (family_binding.cpp)
    }
    // Reached after kFamily and for any kind the switch does not list.
    Throw(PyExc_RuntimeError, "unknown fault");
}

Natural Argument(py::handle value, Parameter parameter) {
    // NaturalOf gives nothing for a negative int or one above 2^256 - 1, and raises TypeError
    // itself for what is no int.
    if (const std::optional<Natural> n = NaturalOf(value)) return *n;
    // Negative, or beyond every bound the API has: the field's own range
    // for a number of a case, else the least value.
    const std::string name = NameOf(parameter), given = DecimalOf(value);
    // The generator's numbers get their full range in the message, from 0 (1 for m) to 2**128: m =
    // -5 reads "m must be from 1 to 2**128, not -5".
    if (parameter == Parameter::kB || parameter == Parameter::kC || parameter == Parameter::kM ||
        parameter == Parameter::kX0)
        Throw(PyExc_ValueError, Format(_("%s must be from %s to %s, not %s"), name.c_str(),
                                       parameter == Parameter::kM ? "1" : "0", "2**128", given.c_str()));
    // Any other parameter gets the shorter wording of Negative: negative, or too large.
    Throw(PyExc_ValueError, Negative(name, given));
}

std::string Negative(const std::string& name, const std::string& given) {
    // The sign is read from the decimal text: "-3" for top gives "top must not be negative, not
    // -3", and any other refused text is taken as too large.
    if (given.front() == '-') return Format(_("%s must not be negative, not %s"), name.c_str(), given.c_str());
    return Format(_("%s = %s is too large"), name.c_str(), given.c_str());
}

std::optional<Natural> OptionalArgument(py::handle value, Parameter parameter) {
    // None means the argument was left out, so no conversion or range message happens.
    if (value.is_none()) return std::nullopt;
    return Argument(value, parameter);
}

}  // namespace lcgpython
