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

Outcome<LatticeFacts> Lattice(const lcg::Generator& g, const lcg::ModulusFactors& factors, unsigned dimensions) {
    Outcome<lcg::Generator> checked = MakeGenerator(g.b, g.c, g.m);
    if (!checked) return checked.Failure();
    if (std::optional<Error> error = CheckDimensions(Natural(dimensions))) return *error;
    LatticeFacts facts;
    try {
        const lcg::Verdict verdict = lcg::Judge(g, factors);
        facts.potency = lcg::Potency(g, factors);
        if (const auto values = lcg::ValuesOfAPeriod(factors, verdict))
            facts.correlation = lcgperiod::SerialCorrelationInModule(g, *values);
        facts.section = lcgperiod::ExamineLatticeThroughFplll(g, dimensions);
    } catch (const lcgperiod::LatticeUnavailable& missing) {
        return ModuleMissing(lcgperiod::kLatticeModuleFile, missing.what());
    } catch (const lcg::FactoringUnavailable& missing) {
        return ModuleMissing(LCG_PARI_MODULE_FILE, missing.what());
    }
    return facts;
}

}  // namespace lcgapi
