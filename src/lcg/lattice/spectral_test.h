// The spectral test of one multiplier, dimension by dimension.
//
// For the multiplier B and the lattice modulus M' (lattice_modulus.h),
// dimension t gives nu_t^2 = the squared length of the shortest nonzero
// s in Z^t with s1 + s2·B + ... + st·B^(t-1) = 0 (mod M'), exactly, a
// vector s that attains it (the hyperplanes s·y = k hold the t-tuples,
// 1/nu_t apart), the figures of figure_of_merit.h, and for t <= 8 on
// request the family with the fewest hyperplanes (fewest_planes.h).
//
// Dimensions come in order, t = 2, 3, ...: each reuses the reduced basis
// of the one before. t = 2 is Euclid's algorithm (plane_lattice.h); from
// t = 3 on the basis is reduced by the engine's LLL and nu_t proved by
// enumeration (dual_lattice.h). The default engine is fplll; with PARI's
// (no proved enumeration of its own) a dimension above 8 throws
// UnprovedShortestVector.
//
// Early discard, for searches: NextIfAtLeast(threshold) stops as soon as
// f_t < threshold is certain. After the reduction the first basis vector
// is a lattice vector, so nu_t <= |b1| and f_t <= f(|b1|); when that bound
// is already below the threshold the enumeration is skipped. Otherwise it
// computes f_t exactly and compares. Either way, "below" is a proof, not
// an estimate. After a discard the object may still go on to the next
// dimension.
//
// An object holds one lattice and is for one thread at a time; separate
// objects share nothing (no globals) and run in parallel.
#pragma once

#include <memory>
#include <optional>

#include "lcg/arithmetic/natural.h"
#include "lcg/arithmetic/signed_integer.h"
#include "lcg/lattice/dual_lattice.h"
#include "lcg/lattice/fewest_planes.h"
#include "lcg/lattice/figure_of_merit.h"

namespace lcg {

struct DimensionResult {
    unsigned t = 0;
    Natural nu2;            // exact
    LatticeVector vector;   // the least shortest dual vector in LexicographicallyLess, first nonzero entry positive
    double nu = 0;          // sqrt(nu2)
    double distance = 0;    // 1 / nu
    double figure = 0;      // f_t
    double mu = 0;          // Knuth's mu_t
    std::optional<PlaneFamily> planes;  // t <= 8, when asked
};

class SpectralTest {
public:
    // 1 <= latticeModulus <= 2^128; the multiplier is taken mod M'. The
    // engine (reduction_engine.h) must outlive the object.
    SpectralTest(const Natural& multiplier, const Natural& latticeModulus, const ReductionEngine& engine = FplllEngine());

    // The dimension the next call computes: 2 at first, at most 32.
    unsigned NextDimension() const { return next_; }

    // The next dimension whole. `planes` asks for the fewest hyperplanes
    // (ignored above t = 8).
    DimensionResult Next(bool planes = false);

    // The next dimension when f_t >= threshold; nothing once f_t < threshold
    // is proved (see above).
    std::optional<DimensionResult> NextIfAtLeast(double threshold, bool planes = false);

    // The reduced basis of the last dimension computed.
    const DualLattice& Lattice() const { return lattice_; }

private:
    DimensionResult Finish(unsigned t, const Natural& nu2, LatticeVector vector, bool planes,
                           const std::vector<LatticeVector>& basis);
    void ReachDimension(unsigned t);

    Natural multiplier_;
    Natural modulus_;
    unsigned next_ = 2;
    DualLattice lattice_;
};

}  // namespace lcg
