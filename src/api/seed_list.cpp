/*
 * Validates the generator, then each seed, the length and the timeout in that order, returning the
 * first failure; only after that does it run the factorisation and the seed analysis under
 * UnderStop, which turns a missing module, a logarithm out of time or a stop into an error.
 */
#include "api/seed_list.h"

#include "api/case.h"
#include "api/stop.h"
#include "lcg/factoring/factorisation.h"

namespace lcgapi {

using lcg::Natural;

Outcome<lcg::SeedStreams> Seeds(const lcg::Generator& g, const std::vector<Natural>& seeds,
                                const std::optional<Natural>& length, const StopWhen& when) {
    Outcome<lcg::Generator> checked = MakeGenerator(g.b, g.c, g.m);
    if (!checked) return checked.Failure();
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        if (std::optional<Error> error = CheckState(Parameter::kSeed, seeds[i], g.m)) {
            // Only the first bad seed is reported, with its position in the list.
            error->index = i;
            return *error;
        }
    }
    const Natural most = Natural::PowerOfTwo(128);
    if (length && (length->IsZero() || *length > most)) return OutOfRange(Parameter::kLength, *length, Natural(1), most);
    if (std::optional<Error> error = CheckTimeout(when.seconds)) return *error;
    return UnderStop<lcg::SeedStreams>(when, [&](const lcg::Cancellation& cancellation) {
        const lcg::StreamGenerator streams = lcg::PrepareStreams(g, lcg::FactoriseModulus(g.m));
        return lcg::AnalyseSeeds(streams, seeds, length, cancellation);
    });
}

}  // namespace lcgapi
