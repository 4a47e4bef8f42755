/*
 * Computes the steps from one state of a generator to another under a stop condition, after
 * checking the generator, both states and the timeout.
 */
#include "api/distance.h"

#include "api/case.h"
#include "api/stop.h"
#include "lcg/factoring/factorisation.h"

namespace lcgapi {

namespace {
constexpr double kMostSeconds = 365.0 * 24 * 3600;
}  // namespace

std::optional<Error> CheckTimeout(double seconds) {
    // Accepts 0 < seconds <= 365 days (31,536,000 s); zero, negatives and NaN fail, and the error
    // carries the value in real, with no bounds.
    if (seconds > 0 && seconds <= kMostSeconds) return std::nullopt;
    Error error;
    error.kind = ErrorKind::kOutOfRange;
    error.parameter = Parameter::kTimeout;
    error.real = seconds;
    return error;
}

Outcome<lcg::Distance> Distance(const lcg::Generator& g, const lcg::Natural& x, const lcg::Natural& y,
                                const StopWhen& when) {
    Outcome<lcg::Generator> checked = MakeGenerator(g.b, g.c, g.m);
    if (!checked) return checked.Failure();
    if (std::optional<Error> error = CheckState(Parameter::kX, x, g.m)) return *error;
    if (std::optional<Error> error = CheckState(Parameter::kY, y, g.m)) return *error;
    if (std::optional<Error> error = CheckTimeout(when.seconds)) return *error;
    // M is factorised only after every check has passed, so invalid input never pays for the
    // factoring.
    return UnderStop<lcg::Distance>(when, [&](const lcg::Cancellation& cancellation) {
        const lcg::StreamGenerator streams = lcg::PrepareStreams(g, lcg::FactoriseModulus(g.m));
        return lcg::StepsBetween(streams, x, y, cancellation);
    });
}

}  // namespace lcgapi
