// The lattice quality of a generator, as lcg-period --lattice reports it:
// the potency, the exact serial correlation over a period and the spectral
// test for t = 2..dimensions, through the lattice module's fplll.
#pragma once

#include <optional>

#include "api/api_error.h"
#include "lcg/lattice/lattice_section.h"
#include "lcg/lattice/serial_correlation.h"
#include "lcg/factoring/factorisation.h"
#include "lcg/period/generator.h"

namespace lcgapi {

inline constexpr unsigned kMinDimensions = 2;
inline constexpr unsigned kMaxDimensions = 32;

struct LatticeFacts {
    std::optional<unsigned> potency;                    // none where it is not defined
    std::optional<lcg::SerialCorrelation> correlation;  // none where it is not given
    lcg::LatticeSection section;
};

// dimensions from kMinDimensions to kMaxDimensions (kOutOfRange of
// kDimensions).
std::optional<Error> CheckDimensions(const lcg::Natural& dimensions);

// The factors of M are taken as given (a caller that must factor above
// 2^64 on a thread of its own does it first: FactoriseModulus).
// kModuleMissing when the lattice module cannot be loaded.
Outcome<LatticeFacts> Lattice(const lcg::Generator& g, const lcg::ModulusFactors& factors, unsigned dimensions);

}  // namespace lcgapi
