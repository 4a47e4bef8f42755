// window() and plot(): the pairs of a window as a numpy array, and the
// picture of the command line's --plot as SVG text.
#pragma once

#include <pybind11/pybind11.h>

namespace lcgpython {

void BindPicture(pybind11::module_& module);

}  // namespace lcgpython
