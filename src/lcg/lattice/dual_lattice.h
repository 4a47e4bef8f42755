// The dual lattice of a multiplier in growing dimension.
//
// In dimension t the dual lattice of the multiplier B modulo M' is
//   L*_t = {s in Z^t : s1 + s2·B + ... + st·B^(t-1) = 0 (mod M')}.
// Its determinant is M'. It always contains M'·e1 and the vectors
// (-B^i mod M')·e1 + e(i+1), which form a basis. L*_t × {0} lies in
// L*_(t+1), which is L*_t × {0} plus the new basis vector
// (-B^t mod M', 0, ..., 0, 1); so the reduced basis of one dimension,
// with that vector added, is reduced again cheaply for the next.
//
// The reduction is a library's LLL (reduction_engine.h: fplll, or PARI).
// The shortest vector comes up to t = 8 from this library's own
// enumeration (small_shortest_vector.h), a few times faster than setting
// up a library's: in long double where its rounding is proved small, in
// exact rationals where not. Every t above 8 takes the engine's proved
// enumeration (fplll's
// SVPM_PROVED: the errors of its floating point are bounded, and
// candidates are compared by their exact integer norms). The squared
// length is always computed again exactly from the integer vector.
//
// An object is one lattice and is used by one thread at a time; distinct
// objects share nothing and may be used in parallel.
#pragma once

#include <array>
#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/arithmetic/signed_integer.h"
#include "lcg/lattice/reduction_engine.h"
#include "lcg/period/modulus.h"

namespace lcg {

struct ShortVector {
    Natural norm2;          // the squared length, exact
    LatticeVector vector;   // its coordinates; the first nonzero one is positive
};

class DualLattice {
public:
    // Dimension 1: the lattice M'·Z. 1 <= modulus <= 2^128; the multiplier
    // is taken mod M'. The engine must outlive the object.
    DualLattice(const Natural& multiplier, const Natural& modulus, const ReductionEngine& engine);

    unsigned Dimension() const { return static_cast<unsigned>(rows_.size()); }

    // Adds the next coordinate and reduces the basis again (LLL).
    void Grow();

    // From dimension 1 to 2 with a reduced basis known already (Euclid's,
    // plane_lattice.h), instead of Grow().
    void StartPlane(const std::array<SignedInteger, 2>& first, const std::array<SignedInteger, 2>& second);

    // The reduced basis, as the last reduction left it.
    const std::vector<LatticeVector>& Basis() const { return rows_; }

    // |b1|^2 of the reduced basis, exact: an upper bound on nu_t^2 that
    // costs nothing beyond the reduction.
    Natural FirstNorm2() const;

    // A shortest nonzero vector, proved by enumeration: of several, the
    // least in LexicographicallyLess (when fplll proved the length, the
    // own enumeration lists that length's vectors; small_shortest_vector.h).
    // Throws UnprovedShortestVector above t = 8 when the engine has no
    // proved enumeration (PARI).
    ShortVector Shortest() const;

private:
    const ReductionEngine* engine_;
    Modulus modulus_;
    u128 multiplier_;  // B mod M'
    u128 power_;       // B^(t-1) mod M', for the next coordinate
    std::vector<LatticeVector> rows_;
};

// A shortest nonzero vector of the lattice of an LLL-reduced basis (t
// independent rows of length t, t <= 32), under the rule of
// DualLattice::Shortest: the own enumeration up to t = 8, the engine's
// proved one above, the least in LexicographicallyLess either way. Throws
// UnprovedShortestVector as Shortest does. For lattices built elsewhere
// (the generator families).
ShortVector ShortestOfReducedBasis(const std::vector<LatticeVector>& reducedBasis, const ReductionEngine& engine);

}  // namespace lcg
