// The API's errors as Python exceptions, in Python's terms: parameters by
// their names in the call, numbers as Python writes them.
//
//   a value out of range, a state not below m, values without x0, a window
//   of too many pairs                            ValueError
//   a module that cannot be loaded, a discrete logarithm out of time
//                                                RuntimeError
//   stopped by the caller                        KeyboardInterrupt
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "api/api_error.h"
#include "lcg/arithmetic/natural.h"

namespace lcgpython {

[[noreturn]] void Raise(const lcgapi::Error& error);

// The value of an int argument for `parameter` (any size the API takes:
// 0 .. 2^256 - 1), else ValueError naming it; TypeError for what is no int.
lcg::Natural Argument(pybind11::handle value, lcgapi::Parameter parameter);
std::optional<lcg::Natural> OptionalArgument(pybind11::handle value, lcgapi::Parameter parameter);

// The message for an int that no bound takes: negative (`given` starts
// with "-") or too large.
std::string Negative(const std::string& name, const std::string& given);

// The outcome's value, or its error raised.
template <typename T>
T Take(lcgapi::Outcome<T> outcome) {
    if (!outcome) Raise(outcome.Failure());
    return std::move(outcome).Value();
}

}  // namespace lcgpython
