// Python ints to the analysis's naturals and back, exactly.
//
// A number goes in as a Python int (or anything with __index__: numpy's
// integers) and comes out as a Python int of any size: no strings, no
// floats. The ranges are the analysis API's (api/case.h), its errors
// worded by python_errors.h.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "lcg/arithmetic/natural.h"
#include "lcg/arithmetic/signed_integer.h"

namespace lcgpython {

// The value of an int, or nothing when it is negative or passes 2^256 - 1.
// Raises TypeError for what is no int.
std::optional<lcg::Natural> NaturalOf(pybind11::handle value);

pybind11::int_ IntOf(const lcg::Natural& n);
pybind11::int_ IntOf(lcg::u128 n);
pybind11::int_ IntOf(const lcg::SignedInteger& n);
pybind11::tuple TupleOf(const lcg::LatticeVector& v);

// The decimal digits of an int.
std::string DecimalOf(pybind11::handle value);

}  // namespace lcgpython
