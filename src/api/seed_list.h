// Where the streams of a list of seeds lie (lcg/streams/seed_streams.h):
// which share a cycle, in what order, how far apart, and which overlap
// within `length` draws. The grouping takes discrete logarithms, under the
// same time limit and stop as a distance.
#pragma once

#include <optional>
#include <vector>

#include "api/api_error.h"
#include "api/distance.h"
#include "lcg/period/generator.h"
#include "lcg/streams/seed_streams.h"

namespace lcgapi {

// Every seed a state, below M (kNotBelowM of kSeed, with its index);
// length from 1 to 2^128 when given (kOutOfRange of kLength).
Outcome<lcg::SeedStreams> Seeds(const lcg::Generator& g, const std::vector<lcg::Natural>& seeds,
                                const std::optional<lcg::Natural>& length, const StopWhen& when = {});

}  // namespace lcgapi
