// The classes of the results, defined in Python (lcgperiod/__init__.py as
// frozen dataclasses) and filled here field by field.
//
// A result is made without calling the class's __init__: object.__new__
// and the generic setattr, which a frozen dataclass's own __setattr__ does
// not stop. That keeps a call's overhead to about a microsecond.
#pragma once

#include <pybind11/pybind11.h>

#include <initializer_list>
#include <utility>

namespace lcgpython {

enum class ResultClass { kFactor, kCondition, kCycle, kAnalysis, kSerialCorrelation, kDimension, kLattice, kSearchEntry, kCount };

// Takes the classes from keyword arguments named as in __init__.py:
// Factor, Condition, Cycle, Analysis, SerialCorrelation, Dimension,
// Lattice, SearchEntry.
void RegisterResultClasses(const pybind11::kwargs& classes);

// A new object of the class with the given fields. `names` are interned
// strings (FieldName).
pybind11::object MakeResult(ResultClass which, std::initializer_list<std::pair<PyObject*, pybind11::object>> fields);

// An interned Python string that lives as long as the process.
PyObject* FieldName(const char* name);

}  // namespace lcgpython
