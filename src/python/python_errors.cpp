#include "python_errors.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "python_numbers.h"

namespace py = pybind11;
using lcg::Natural;
using lcgapi::ErrorKind;
using lcgapi::Parameter;

namespace lcgpython {
namespace {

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
    }
    return "";
}

// A bound as Python would write it: 2**128 rather than its 39 digits.
std::string Bound(const Natural& n) {
    if (const std::optional<unsigned> e = n.PowerOfTwoExponent(); e && *e >= 32) return "2**" + std::to_string(*e);
    return n.ToDecimal();
}

std::string Seconds(double seconds) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

[[noreturn]] void Throw(PyObject* type, const std::string& message) {
    PyErr_SetString(type, message.c_str());
    throw py::error_already_set();
}

}  // namespace

void Raise(const lcgapi::Error& error) {
    std::string name = NameOf(error.parameter);
    if (error.parameter == Parameter::kSeed) name += "[" + std::to_string(error.index) + "]";
    switch (error.kind) {
        case ErrorKind::kOutOfRange:
            if (error.parameter == Parameter::kTimeout)
                Throw(PyExc_ValueError, "timeout must be a number of seconds above 0 and at most 31536000 (a year), not " +
                                            Seconds(error.real));
            if (error.parameter == Parameter::kMinFigure)
                Throw(PyExc_ValueError, "min_figure must be above 0 and below 1, not " + Seconds(error.real));
            if (error.parameter == Parameter::kShard)
                Throw(PyExc_ValueError, "shard must be (i, n) with 1 <= i <= n <= 1000000, not (" +
                                            error.value.ToDecimal() + ", " + error.most.ToDecimal() + ")");
            Throw(PyExc_ValueError, name + " must be from " + Bound(error.least) + " to " +
                                        (error.parameter == Parameter::kWindowWidth ? "m = " : "") + Bound(error.most) +
                                        ", not " + error.value.ToDecimal());
        case ErrorKind::kNotBelowM:
            Throw(PyExc_ValueError,
                  name + " = " + error.value.ToDecimal() + " must be below m = " + error.most.ToDecimal());
        case ErrorKind::kValuesWithoutX0:
            Throw(PyExc_ValueError, "values=N lists the run from x0: give x0 too");
        case ErrorKind::kTooManyPairs: {
            char estimate[40];
            std::snprintf(estimate, sizeof estimate, "%.3Lg", error.estimate);
            Throw(PyExc_ValueError, error.counted ? "the window holds " + error.total.ToDecimal() +
                                                        " pairs, more than " + error.most.ToDecimal() +
                                                        " (limit); choose a smaller width or a larger limit"
                                                  : "the window holds more than limit = " + error.most.ToDecimal() +
                                                        " pairs (about " + estimate +
                                                        "); choose a smaller width or a larger limit");
        }
        case ErrorKind::kModuleMissing: Throw(PyExc_RuntimeError, error.reason);
        case ErrorKind::kOutOfTime:
            Throw(PyExc_RuntimeError, "a discrete logarithm modulo the prime " + error.prime.ToDecimal() +
                                          " did not finish within timeout = " + Seconds(error.seconds) +
                                          " s; the largest prime of its group order is " +
                                          error.largestFactor.ToDecimal() + ". No distance is claimed.");
        case ErrorKind::kInterrupted: Throw(PyExc_KeyboardInterrupt, "");
        case ErrorKind::kNeedsCandidates: Throw(PyExc_ValueError, "seed draws the candidates: give candidates too");
    }
    Throw(PyExc_RuntimeError, "unknown fault");
}

Natural Argument(py::handle value, Parameter parameter) {
    if (const std::optional<Natural> n = NaturalOf(value)) return *n;
    // Negative, or beyond every bound the API has: the field's own range
    // for a number of a case, else the least value.
    const std::string name = NameOf(parameter), given = DecimalOf(value);
    if (parameter == Parameter::kB || parameter == Parameter::kC || parameter == Parameter::kM ||
        parameter == Parameter::kX0)
        Throw(PyExc_ValueError, name + " must be from " + (parameter == Parameter::kM ? "1" : "0") + " to 2**128, not " + given);
    if (given.front() == '-') Throw(PyExc_ValueError, name + " must not be negative, not " + given);
    Throw(PyExc_ValueError, name + " = " + given + " is too large");
}

std::optional<Natural> OptionalArgument(py::handle value, Parameter parameter) {
    if (value.is_none()) return std::nullopt;
    return Argument(value, parameter);
}

}  // namespace lcgpython
