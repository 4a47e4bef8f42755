// Python ints to the analysis's naturals and back, exactly.
//
// A number goes in as a Python int (or anything with __index__: numpy's
// integers) and comes out as a Python int of any size: no strings, no
// floats. A value outside the field's range raises ValueError with the
// command line's own message for that field (input_errors.h), as if its
// decimal digits had been typed.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "lcg/arithmetic/natural.h"
#include "lcg/arithmetic/signed_integer.h"
#include "lcg_period/input/case_fields.h"

namespace lcgpython {

// The value of an int, or nothing when it is negative or passes 2^256 - 1.
// Raises TypeError for what is no int.
std::optional<lcg::Natural> NaturalOf(pybind11::handle value);

// A field of a case: 0 to 2^128 (M: 1 to 2^128), else ValueError with the
// command line's message for `field`.
lcg::Natural CaseField(pybind11::handle value, lcgperiod::Field field);

// A number of another parameter (--window's X, a count): 0 to 2^128, else
// nothing. Raises TypeError for what is no int.
std::optional<lcg::Natural> Number(pybind11::handle value);

pybind11::int_ IntOf(const lcg::Natural& n);
pybind11::int_ IntOf(lcg::u128 n);
pybind11::int_ IntOf(const lcg::SignedInteger& n);
pybind11::tuple TupleOf(const lcg::LatticeVector& v);

// The decimal digits of an int, as the command line would have been given
// them.
std::string DecimalOf(pybind11::handle value);

}  // namespace lcgpython
