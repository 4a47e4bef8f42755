// The library that reduces the lattice bases of the spectral test.
//
// Reduction is LLL with delta 0.99 and eta 0.51 on exact integers: up to
// t = 8 this library's own (small_reduction.h, eta 0.5), which hands what
// it declines to a library; otherwise a library's: fplll
// (fplll_reduction.cpp) or PARI's qflll (pari_reduction.cpp). Shortest vectors up to t = 8 come from this
// library's own enumeration (small_shortest_vector.h); every t above 8
// needs a proved enumeration, which only the fplll engine offers (fplll's
// SVPM_PROVED).
//
// Why two: fplll reduces three times as fast as PARI, but loading it
// costs a process some milliseconds, more than a whole case, and loading
// and starting PARI a fraction of that. A short run takes PARI, a long one
// fplll. Both engines are stateless and may be used from any number of
// threads at once (PARI only from the thread that started it).
#pragma once

#include <optional>
#include <stdexcept>
#include <vector>

#include "lcg/arithmetic/signed_integer.h"

namespace lcg {

struct ShortVector;

class ReductionEngine {
public:
    virtual ~ReductionEngine() = default;

    // The rows, linearly independent, are replaced by an LLL-reduced basis
    // of the lattice they span. Throws std::runtime_error when the library
    // fails.
    virtual void Reduce(std::vector<LatticeVector>& rows) const = 0;

    // A shortest nonzero vector of the lattice of the reduced rows, proved
    // by the library's enumeration, or nothing when this engine has none.
    virtual std::optional<ShortVector> ProvedShortest(const std::vector<LatticeVector>& rows) const = 0;
};

// fplll's LLL (double-precision Gram-Schmidt, fplll's own choice of
// precision when that fails) and proved enumeration. In lcg_lattice_fplll.
const ReductionEngine& FplllEngine();

// PARI's ZM_lll; no proved enumeration. In lcg_lattice_pari; PARI must have
// been started (lcgpari::StartPari, engines/pari/pari_session.h) by the thread
// that uses it.
const ReductionEngine& PariEngine();

// A shortest vector was needed that the engine cannot prove.
class UnprovedShortestVector : public std::runtime_error {
public:
    UnprovedShortestVector() : std::runtime_error("no proved enumeration in this engine") {}
};

}  // namespace lcg
