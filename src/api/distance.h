// The distance between two states: the least n >= 0 with f^n(X) = Y.
//
// Each discrete logarithm beyond machine words runs under a time limit
// (`seconds`) and may be stopped by the caller through `stop` (another
// thread sets it); then there is no distance: kOutOfTime with the prime and
// the largest prime of its group order, or kInterrupted.
#pragma once

#include <atomic>

#include "api/api_error.h"
#include "lcg/period/generator.h"
#include "lcg/streams/distance.h"

namespace lcgapi {

inline constexpr double kDefaultLogSeconds = 10;

struct StopWhen {
    double seconds = kDefaultLogSeconds;    // > 0
    const std::atomic<bool>* stop = nullptr;  // none: only the time limit
};

// kTimeout out of range: seconds not above 0, or above a year.
std::optional<Error> CheckTimeout(double seconds);

// X and Y below M (CheckState); kModuleMissing when the PARI module is
// needed and cannot be loaded.
Outcome<lcg::Distance> Distance(const lcg::Generator& g, const lcg::Natural& x, const lcg::Natural& y,
                                const StopWhen& when = {});

}  // namespace lcgapi
