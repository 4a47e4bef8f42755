/*
 * Checks a generator and a dimension count, reduces its lattice through the chosen module, and
 * adds the potency and serial correlation in Complete. Lattice does all of this for one generator.
 * LatticeSections starts the reductions of many generators at construction and hands back the
 * sections from Wait; CompleteLattice then adds the remaining facts to each. A lattice or
 * factoring module that cannot be loaded becomes kModuleMissing on every path.
 */
#include "api/lattice.h"

#include "api/case.h"
#include "engines/choice/lattice_engine.h"
#include "engines/wire/lattice_module.h"
#include "engines/wire/pari_module.h"
#include "lcg/factoring/wide_factoring.h"
#include "lcg/period/potency.h"
#include "lcg/period/verdict.h"

namespace lcgapi {

using lcg::Natural;

std::optional<Error> CheckDimensions(const Natural& dimensions) {
    if (dimensions < Natural(kMinDimensions) || dimensions > Natural(kMaxDimensions))
        return OutOfRange(Parameter::kDimensions, dimensions, Natural(kMinDimensions), Natural(kMaxDimensions));
    return std::nullopt;
}

namespace {

// The potency and the serial correlation beside a section. Throws
// LatticeUnavailable.
LatticeFacts Complete(const lcg::Generator& g, const lcg::ModulusFactors& factors, lcg::LatticeSection section) {
    LatticeFacts facts;
    const lcg::Verdict verdict = lcg::Judge(g, factors);
    facts.potency = lcg::Potency(g, factors);
    // The correlation is computed only when ValuesOfAPeriod yields values for this verdict;
    // otherwise it stays none.
    if (const auto values = lcg::ValuesOfAPeriod(factors, verdict))
        facts.correlation = lcgperiod::SerialCorrelationInModule(g, *values);
    facts.section = std::move(section);
    return facts;
}

Error LatticeMissing(const lcgperiod::LatticeUnavailable& missing) {
    return ModuleMissing(lcgperiod::kLatticeModuleFile, missing.what());
}

}  // namespace

Outcome<LatticeFacts> Lattice(const lcg::Generator& g, const lcg::ModulusFactors& factors, unsigned dimensions,
                              LatticeRoute route) {
    Outcome<lcg::Generator> checked = MakeGenerator(g.b, g.c, g.m);
    if (!checked) return checked.Failure();
    if (std::optional<Error> error = CheckDimensions(Natural(dimensions))) return *error;
    try {
        // kPariFirst goes through ExamineLatticeInModule; every other route goes through fplll.
        lcg::LatticeSection section = route == LatticeRoute::kPariFirst
                                          ? lcgperiod::ExamineLatticeInModule(g, dimensions)
                                          : lcgperiod::ExamineLatticeThroughFplll(g, dimensions);
        return Complete(g, factors, std::move(section));
    } catch (const lcgperiod::LatticeUnavailable& missing) {
        return LatticeMissing(missing);
    } catch (const lcg::FactoringUnavailable& missing) {
        // Only Lattice catches FactoringUnavailable; CompleteLattice catches LatticeUnavailable
        // alone.
        return ModuleMissing(LCG_PARI_MODULE_FILE, missing.what());
    }
}

Outcome<LatticeFacts> CompleteLattice(const lcg::Generator& g, const lcg::ModulusFactors& factors,
                                      lcg::LatticeSection section) {
    try {
        return Complete(g, factors, std::move(section));
    } catch (const lcgperiod::LatticeUnavailable& missing) {
        return LatticeMissing(missing);
    }
}

// Keeps LatticeJobs out of the header; the route reaches it as a flag that is true only for
// kPariFirst.
struct LatticeSections::Jobs {
    Jobs(std::vector<lcg::Generator> generators, unsigned dimensions, LatticeRoute route)
        : jobs(std::move(generators), dimensions, route == LatticeRoute::kPariFirst) {}
    lcgperiod::LatticeJobs jobs;
};

LatticeSections::LatticeSections(std::vector<lcg::Generator> generators, unsigned dimensions, LatticeRoute route)
    : jobs_(std::make_unique<Jobs>(std::move(generators), dimensions, route)) {}

LatticeSections::~LatticeSections() = default;

// A module that fails while the jobs finish becomes kModuleMissing here instead of an exception.
Outcome<std::vector<lcg::LatticeSection>> LatticeSections::Wait() {
    try {
        return jobs_->jobs.Wait();
    } catch (const lcgperiod::LatticeUnavailable& missing) {
        return LatticeMissing(missing);
    }
}

}  // namespace lcgapi
