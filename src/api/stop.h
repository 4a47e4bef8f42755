// The work of a call that may take discrete logarithms beyond machine
// words, under the caller's time for each and its stop, with the failures
// of that work as errors: a module that cannot be loaded, a logarithm out
// of time, a stop.
#pragma once

#include <chrono>

#include "api/api_error.h"
#include "api/distance.h"
#include "engines/wire/pari_module.h"
#include "lcg/factoring/wide_factoring.h"
#include "lcg/streams/cancellation.h"
#include "lcg/streams/discrete_log.h"
#include "lcg/streams/wide_discrete_log.h"

namespace lcgapi {

template <typename T, typename Work>
Outcome<T> UnderStop(const StopWhen& when, Work work) {
    lcg::Cancellation cancellation;
    cancellation.logTime = std::chrono::duration<double>(when.seconds);
    cancellation.stop = when.stop;
    try {
        return work(cancellation);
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
