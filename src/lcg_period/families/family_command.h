// Running --mrg, --combined and --mwc: the generator, its periods, the
// equivalent generator, the jump and the lattice, as text or as one JSON
// object:
//
//   family                 "mrg", "combined" or "mwc"
//   m, a                   --mrg: the modulus and the coefficients (mod m)
//   components, deltas     --combined: [{"m", "a", "largest_period",
//                          "full_period"}], the deltas mod their moduli
//   a, b, lag              --mwc
//   equivalent             {"m", "a": [...]}: the MRG of the combination,
//                          the MCG of the multiply-with-carry generator
//   state                  with --state, as given (reduced)
//   period                 from the state, or without one the largest; null
//                          when not available (period_note says why)
//   largest_period         the largest over all states, or null
//   full_period            --mrg: every nonzero state has period m^k - 1
//                          (prime m; null otherwise); --combined: every
//                          component has; --mwc: the largest period is m - 1
//   note                   --combined for MRG32k3a: its published output
//   lattice                with --lattice, as for an LCG (json_report.h),
//                          of the output: modulus m, no plane counts
//   jump                   with --jump: {"n", "matrix", "state"}, or for a
//                          combination {"n", "components": [{"matrix",
//                          "state"}]}; the state only with --state
//
// Integers are decimal strings. Returns the exit status.
#pragma once

#include <cstdio>

#include "lcg_period/families/family_command_line.h"

namespace lcgperiod {

int RunFamily(const FamilyOptions& options, std::FILE* out, std::FILE* err);

}  // namespace lcgperiod
