// The lattice section of a report: the spectral test of a generator for
// every t from 2 to T, with the fewest hyperplanes up to t = 8, and the
// figures over all dimensions.
//
// The fewest hyperplanes are those of one family that holds every point of
// the generator: the t-tuples of every state x (of every odd x when
// M' = M/4), counted by the planes that hold one (occupied_planes.h). With M' = M/4
// those points lie on two translates of the lattice of M', and the family
// is taken from the dual lattice of M/2, whose families hold both; nu_t and
// f_t stay on M'.
#pragma once

#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/lattice/spectral_test.h"
#include "lcg/period/generator.h"

namespace lcg {

struct LatticeSection {
    Natural modulus;                        // M'
    std::vector<DimensionResult> dimensions;  // t = 2..T
    double minFigure = 0;                   // the least f_t
    unsigned worstDimension = 0;            // its t (the lowest t on ties)
    double harmonicFigure = 0;              // sum f_t/(t-1) / sum 1/(t-1)
    bool rogers = false;                    // some t >= 9 is normalised by Rogers' bound
};

// Whose points a section is about: the states of a run, as the spectral
// test is published (every odd x when M' = M/4), or every state x of the
// graph of f, whose t-tuples lie on the lattice of modulus M whatever B and
// C (M' = M).
enum class LatticeStates { kRun, kEveryState };

// 2 <= maxDimension <= 32. With PARI's engine a dimension that needs a
// proved enumeration throws UnprovedShortestVector (reduction_engine.h).
LatticeSection ExamineLattice(const Generator& g, unsigned maxDimension, const ReductionEngine& engine = FplllEngine(),
                              LatticeStates states = LatticeStates::kRun);

}  // namespace lcg
