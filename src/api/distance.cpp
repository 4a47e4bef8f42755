#include "api/distance.h"

#include <chrono>
#include <cmath>

#include "api/case.h"
#include "engines/wire/pari_module.h"
#include "lcg/factoring/factorisation.h"
#include "lcg/factoring/wide_factoring.h"
#include "lcg/streams/discrete_log.h"
#include "lcg/streams/wide_discrete_log.h"

namespace lcgapi {

namespace {
constexpr double kMostSeconds = 365.0 * 24 * 3600;
}  // namespace

std::optional<Error> CheckTimeout(double seconds) {
    if (seconds > 0 && seconds <= kMostSeconds) return std::nullopt;
    Error error;
    error.kind = ErrorKind::kOutOfRange;
    error.parameter = Parameter::kTimeout;
    error.seconds = seconds;
    return error;
}

Outcome<lcg::Distance> Distance(const lcg::Generator& g, const lcg::Natural& x, const lcg::Natural& y,
                                const StopWhen& when) {
    Outcome<lcg::Generator> checked = MakeGenerator(g.b, g.c, g.m);
    if (!checked) return checked.Failure();
    if (std::optional<Error> error = CheckState(Parameter::kX, x, g.m)) return *error;
    if (std::optional<Error> error = CheckState(Parameter::kY, y, g.m)) return *error;
    if (std::optional<Error> error = CheckTimeout(when.seconds)) return *error;
    lcg::Cancellation cancellation;
    cancellation.stop = when.stop;
    try {
        const lcg::StreamGenerator streams = lcg::PrepareStreams(g, lcg::FactoriseModulus(g.m));
        // The time is the logarithms', counted from when they may begin.
        cancellation.deadline = std::chrono::steady_clock::now() +
                                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(when.seconds));
        return lcg::StepsBetween(streams, x, y, cancellation);
    } catch (const lcg::FactoringUnavailable& missing) {
        return ModuleMissing(LCG_PARI_MODULE_FILE, missing.what());
    } catch (const lcg::DiscreteLogUnavailable& missing) {
        return ModuleMissing(LCG_PARI_MODULE_FILE, missing.what());
    } catch (const lcg::LogOutOfReach& hard) {
        Error error;
        error.kind = ErrorKind::kOutOfTime;
        error.parameter = Parameter::kTimeout;
        error.prime = lcg::Natural(hard.Prime());
        error.largestFactor = lcg::Natural(hard.LargestFactor());
        error.seconds = when.seconds;
        return error;
    } catch (const lcg::Stopped&) {
        Error error;
        error.kind = ErrorKind::kInterrupted;
        return error;
    }
}

}  // namespace lcgapi
