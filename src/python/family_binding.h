// mrg(), combined() and mwc(): the generator families through the analysis
// API (api/families.h), their facts, jumps and lattices as plain tuples
// that the package makes records of, their faults in Python's terms.
#pragma once

#include <pybind11/pybind11.h>

namespace lcgpython {

void BindFamilies(pybind11::module_& module);

}  // namespace lcgpython
