// The lattice quality of a generator, as lcg-period --lattice reports it:
// the potency, the exact serial correlation over a period and the spectral
// test for t = 2..dimensions, through the lattice module's fplll.
#pragma once

#include <memory>
#include <optional>
#include <vector>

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

// Which module reduces the lattices. PARI's is bound to the thread that
// first loads it; fplll's may be called from any thread at once.
enum class LatticeRoute {
    kAnyThread,   // fplll's alone (the Python module's calls come from any thread)
    kPariFirst,   // PARI's for a run's first cases up to t = 8, fplll's after
                  //   them (the command line: one thread starts every case)
};

// The factors of M are taken as given (a caller that must factor above
// 2^64 on a thread of its own does it first: FactoriseModulus).
// kModuleMissing when the lattice module cannot be loaded.
Outcome<LatticeFacts> Lattice(const lcg::Generator& g, const lcg::ModulusFactors& factors, unsigned dimensions,
                              LatticeRoute route = LatticeRoute::kAnyThread);

// The facts of a generator whose lattice section is computed already
// (LatticeSections): the potency and the serial correlation added. Safe
// from any thread. kModuleMissing when the lattice module cannot be loaded.
Outcome<LatticeFacts> CompleteLattice(const lcg::Generator& g, const lcg::ModulusFactors& factors,
                                      lcg::LatticeSection section);

// The lattice sections of many generators (checked already, dimensions
// too): started on construction, on every core, while the caller goes on
// (the analysis of the same cases, say); Wait() gives them in order, or
// kModuleMissing. With kPariFirst the cases PARI takes are reduced before
// the constructor returns, in the calling thread.
class LatticeSections {
public:
    LatticeSections(std::vector<lcg::Generator> generators, unsigned dimensions,
                    LatticeRoute route = LatticeRoute::kAnyThread);
    ~LatticeSections();
    LatticeSections(const LatticeSections&) = delete;
    LatticeSections& operator=(const LatticeSections&) = delete;

    Outcome<std::vector<lcg::LatticeSection>> Wait();

private:
    struct Jobs;
    std::unique_ptr<Jobs> jobs_;
};

}  // namespace lcgapi
