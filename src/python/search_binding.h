// search(): the best multipliers, with the parameters of --search, on
// every core, with a progress callback and a clean stop on Ctrl-C.
#pragma once

#include <pybind11/pybind11.h>

namespace lcgpython {

void BindSearch(pybind11::module_& module);

}  // namespace lcgpython
