// The lattice section: up to t = 8 the first cases of a run in this
// process, over the library's own reduction (small_reduction.h), and every
// case when fplll's module is not there; the rest, t above 8 and what the
// own reduction declines through the lattice modules (lattice_module.h),
// loaded the first time a case asks for them and kept for the run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lcg/lattice/lattice_section.h"
#include "lcg/lattice/serial_correlation.h"
#include "lcg/period/generator.h"

namespace lcgperiod {

// The module cannot be found or loaded, or it failed: what() is the
// message for the user, in their language.
class LatticeUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// 2 <= dimensions <= 32; the states of a run, or every state of the graph
// (lattice_section.h). Throws LatticeUnavailable.
lcg::LatticeSection ExamineLatticeInModule(const lcg::Generator& g, unsigned dimensions,
                                           lcg::LatticeStates states = lcg::LatticeStates::kRun);

// The same through fplll's module alone, whatever the run has done so far:
// safe from any number of threads at once, where PARI is bound to the
// thread that started it (the Python module's calls come from any thread).
lcg::LatticeSection ExamineLatticeThroughFplll(const lcg::Generator& g, unsigned dimensions);

// lcg::SerialCorrelationOver, in this process. Safe from any thread.
// Throws LatticeUnavailable when the sums fail.
std::optional<lcg::SerialCorrelation> SerialCorrelationInModule(const lcg::Generator& g, lcg::PeriodValues values);

// The scoring function of a search (lattice_module.h), from the fplll
// module, loaded on the first call. Throws LatticeUnavailable.
using SearchScoreFunction = int(std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t, unsigned, int, double,
                                double, double*, char**);
SearchScoreFunction* SearchScoreInModule();

// The spectral test of an MRG or a combination (lcg::FamilyLatticeSection)
// in fplll's module: components as "M:A1,...,Ak" joined by ";" (decimal
// residues, checked already). Throws LatticeUnavailable.
lcg::LatticeSection FamilyLatticeInModule(const std::string& components, unsigned dimensions);

// Frees a message of the module.
void FreeModuleText(char* text);

// The sections of many generators, for a batch: with pariFirst those that
// the own reduction or PARI take (the first cases of the run, in this
// thread) before the constructor returns, the others (all of them without pariFirst) through
// fplll on every core while the caller goes on (the analysis of the same
// cases, say). Wait() gives them in order, or throws LatticeUnavailable.
class LatticeJobs {
public:
    LatticeJobs(std::vector<lcg::Generator> generators, unsigned dimensions, bool pariFirst = true);
    ~LatticeJobs();
    LatticeJobs(const LatticeJobs&) = delete;
    LatticeJobs& operator=(const LatticeJobs&) = delete;

    std::vector<lcg::LatticeSection> Wait();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace lcgperiod
