// The run from a start value X0: its tail, period and the steps to the
// first repeated value, and the values themselves.
//
// X0 is step 0 as given. A start value of M or more never comes back (every
// later value is below M), so it adds one step to the tail of x(1). Below
// M, the tail is the largest tail over the prime powers of M and the period
// the lcm of their periods. The steps to the first repeat are tail + period:
// the index at which a value appears for the second time.
#pragma once

#include <cstddef>
#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/factoring/factorisation.h"
#include "lcg/period/generator.h"
#include "lcg/period/prime_power_generator.h"

namespace lcg {

struct RunFacts {
    Natural tail;    // mu: steps before the run enters its cycle
    Natural period;  // lambda: the length of that cycle
    Natural steps;   // mu + lambda: the step of the first repeated value
};

// 0 <= x0 <= 2^128.
RunFacts RunFromStart(const Generator& g, const ModulusFactors& factors, const Natural& x0);
// The same with the generator already split over the prime powers of M.
RunFacts RunFromStart(const Generator& g, const std::vector<PrimePowerGenerator>& parts, const Natural& x0);

// x(0), ..., x(count - 1).
std::vector<Natural> RunValues(const Generator& g, const Natural& x0, std::size_t count);

}  // namespace lcg
