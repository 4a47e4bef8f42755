// Which values a period visits, from the verdict: no sums, no GMP.
#include "lcg/lattice/serial_correlation.h"

namespace lcg {

std::optional<PeriodValues> ValuesOfAPeriod(const ModulusFactors& factors, const Verdict& verdict) {
    if (verdict.fullPeriod) return PeriodValues::kEvery;
    const bool primeModulus = factors.primes.size() == 1 && factors.primes[0].exponent == 1;
    if (verdict.multiplicative && primeModulus && verdict.reachesCarmichael) return PeriodValues::kNonzero;
    return std::nullopt;
}

}  // namespace lcg
