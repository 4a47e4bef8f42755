// jump() and distance(): the command line's --jump and --distance, run in
// memory, their JSON answer for the package to read.
#pragma once

#include <pybind11/pybind11.h>

namespace lcgpython {

void BindStreams(pybind11::module_& module);

}  // namespace lcgpython
