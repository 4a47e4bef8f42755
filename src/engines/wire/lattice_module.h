// The lattice modules: the spectral test behind a plain C interface, in
// shared objects of their own that lcg-period loads with dlopen only for
// --lattice, so that a run without it neither loads nor starts them.
//   lcg-period-lattice.so       reduces with fplll and proves with fplll's
//                               enumeration where needed: every case. It
//                               costs the process some milliseconds to load
//                               (fplll is a large C++ library).
//   lcg-period-pari.so          the PARI module, which also factors above
//                               2^64 (engines/wire/pari_module.h), reduces
//                               with PARI's LLL, starting PARI if the
//                               factoring has not; up to t = 8, where the
//                               library's own enumeration finds the
//                               shortest vector. Cheaper to load,
//                               slower per case: for the first cases of a
//                               run.
//
// The generator crosses as decimal strings, the section comes back as the
// text of lattice_wire.h in memory from malloc, which the caller gives
// back with lcg_lattice_free. A failure (a fault of fplll, say) returns
// NULL and a message in the same way; nothing is thrown across.
#pragma once

#include <stdint.h>

#include "engines/wire/pari_module.h"

extern "C" {

// B, C and M in decimal (1 <= M <= 2^128; B and C below 2^256), 2 <= T <= 32;
// everyState 0 for the states of a run, 1 for every state of the graph
// (lcg::LatticeStates).
// On success *text is the encoded section and 1 is returned; on failure
// *text is a message and 0 is returned; 2 (with *text NULL) when this
// module cannot prove a shortest vector the case needs (ask the other).
typedef int LcgLatticeExamine(const char* b, const char* c, const char* m, unsigned dimensions, int everyState,
                              char** text);
typedef void LcgLatticeFree(char* text);

// The serial correlation over a period that visits every value (values 0)
// or every nonzero value (values 1), as lcg::SerialCorrelationOver, which
// needs GMP: so it lives in the modules too. On success *text is the
// encoded correlation (lattice_wire.h), or "" when there is none, and 1 is
// returned; on failure 0 with a message. Safe from any thread.
typedef int LcgSerialCorrelation(const char* b, const char* c, const char* m, int values, char** text);

// One candidate of a search (lcg::ScoreCandidate, candidate_score.h), in
// lcg-period-lattice.so only: the multiplier bHigh·2^64 + bLow on the
// lattice of modulus mHigh·2^64 + mLow (both 0 for 2^128; at least 2),
// t = 2..dimensions, score 0 for min and 1 for harmonic, floor 0 for none
// or 0 < F < 1. Returns 1 with figures[0..dimensions-2] = f_2..f_T; 0 when
// the score is proved below threshold or a figure is below the floor; -1
// on a fault, with *message from malloc (lcg_lattice_free). Safe from any
// number of threads at once.
typedef int LcgSearchScore(uint64_t bLow, uint64_t bHigh, uint64_t mLow, uint64_t mHigh, unsigned dimensions,
                           int score, double threshold, double floor, double* figures, char** message);

// The spectral test of an MRG or a combination of MRGs
// (lcg::FamilyLatticeSection, family_lattice.h), in lcg-period-lattice.so
// only: the components as "M:A1,...,Ak" joined by ";", in decimal, residues
// with the last coefficient nonzero, pairwise coprime moduli whose product
// is at most 2^128; 2 <= T <= 32. 1 with *text the encoded section, 0 with
// a message. Safe from any number of threads at once.
typedef int LcgFamilyLattice(const char* components, unsigned dimensions, char** text);

}

namespace lcgperiod {

inline constexpr const char* kLatticeModuleFile = "lcg-period-lattice.so";
inline constexpr const char* kLatticePariModuleFile = LCG_PARI_MODULE_FILE;
inline constexpr const char* kLatticeExamineSymbol = "lcg_lattice_examine_states";
inline constexpr const char* kLatticeFreeSymbol = "lcg_lattice_free";
inline constexpr const char* kSerialCorrelationSymbol = "lcg_serial_correlation";
inline constexpr const char* kSearchScoreSymbol = "lcg_search_score_modulus";
inline constexpr const char* kFamilyLatticeSymbol = "lcg_family_lattice_examine";

}  // namespace lcgperiod
