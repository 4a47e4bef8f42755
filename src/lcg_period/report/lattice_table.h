// The lattice section as a table for a person: one row per t with nu_t^2,
// the distance 1/nu_t, f_t, mu_t, the fewest planes (t <= 8) and the
// shortest dual vector.
//
// The table fits `width` columns (80 in reports). Columns are as wide as
// their widest cell, nu_t^2 and the planes up to a limit; a longer cell
// goes on in its column on the next lines: a vector breaks after a comma,
// a number (or one coordinate too long for the column) every so many
// digits. The vector column takes what is left, at least 12 columns.
#pragma once

#include <cstddef>
#include <string>

#include "lcg/lattice/lattice_section.h"

namespace lcgperiod {

inline constexpr std::size_t kReportWidth = 80;

std::string LatticeTable(const lcg::LatticeSection& section, std::size_t width = kReportWidth);

// "(9, -6, 1)".
std::string VectorText(const lcg::LatticeVector& vector);

// A real with 6 significant digits, as the reports print it.
std::string RealText(double value);

}  // namespace lcgperiod
