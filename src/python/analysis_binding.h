// analyse() and lattice(): one generator's analysis and its lattice
// section, as the command line's --json and --lattice give them.
#pragma once

#include <pybind11/pybind11.h>

#include "lcg/arithmetic/natural.h"
#include "lcg/lattice/lattice_section.h"

namespace lcgpython {

void BindAnalysis(pybind11::module_& module);

// Whether the analysis modulo m may factor a number above 2^64, and so
// must run on PARI's thread (pari_thread.h): the odd part of m passes 2^64.
bool NeedsWideFactoring(const lcg::Natural& m);

// A dimension of the spectral test as a Dimension record.
pybind11::object DimensionRecord(const lcg::DimensionResult& d);

}  // namespace lcgpython
