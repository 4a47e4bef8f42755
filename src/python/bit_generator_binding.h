// _BitGenerator: an LCG as a numpy bit generator (numpy's bitgen_t in a
// capsule), for lcgperiod.BitGenerator.
#pragma once

#include <pybind11/pybind11.h>

namespace lcgpython {

void BindBitGenerator(pybind11::module_& module);

}  // namespace lcgpython
