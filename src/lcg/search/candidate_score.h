// The score of one candidate multiplier, with early discard.
//
// The figures f_2..f_T of multiplier b on the lattice of modulus M'
// (spectral_test.h), for a score of search_ranking.h.
// Given a threshold, the dimensions stop as soon as the score is proved to
// be strictly below it: for min, the first f_t below it
// (SpectralTest::NextIfAtLeast); for harmonic, the first t where even
// f = 1 for every dimension after t (the figures never pass 1) could not
// lift the score to the threshold, with a margin of 1e-9 for the rounding
// of the sums, so that the discard is never wrong, only now and then late.
// A candidate whose score equals the threshold is never discarded.
//
// A floor F (0 < F < 1; 0 for none) also drops the candidate at the first
// f_t below F, whatever the score: a candidate is returned only when every
// f_t is at least F.
//
// Figures returned are exactly those of ExamineLattice for the same
// multiplier; they may belong to a candidate below the threshold (the
// caller ranks by the exact score). Pure; for one thread per call.
#pragma once

#include <optional>
#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/lattice/reduction_engine.h"
#include "lcg/search/search_ranking.h"

namespace lcg {

// f_2..f_T, or nothing when the score is proved below `threshold`
// (minus infinity: never) or a figure is below `floor`. 2 <= T <= 32, M'
// as for SpectralTest.
std::optional<std::vector<double>> ScoreCandidate(const Natural& b, const Natural& latticeModulus, unsigned dimensions,
                                                  SearchScore score, double threshold, double floor = 0,
                                                  const ReductionEngine& engine = FplllEngine());

}  // namespace lcg
