// A case B C M [X0] and its analysis, and the one rule for the ranges of
// numbers that every call of the API follows:
//
//   B, C        0 .. 2^128 (taken mod M)
//   M           1 .. 2^128
//   X0          0 .. 2^128: a start, which may be M or more (its run has
//               one step outside 0 .. M - 1 and never comes back)
//   X, Y        states of the generator: below M (a distance, a window's
//               corner, a seed)
//   N           0 .. 2^256 - 1 (a jump)
#pragma once

#include <cstddef>
#include <optional>

#include "api/api_error.h"
#include "lcg/period/analysis.h"
#include "lcg/period/generator.h"

namespace lcgapi {

inline constexpr std::size_t kMaxValues = 1'000'000;

// The value's range for a field of a case or N; nothing when it is in it.
std::optional<Error> CheckField(Parameter parameter, const lcg::Natural& value);

// kNotBelowM for a state at M or above.
std::optional<Error> CheckState(Parameter parameter, const lcg::Natural& value, const lcg::Natural& m);

Outcome<lcg::Generator> MakeGenerator(const lcg::Natural& b, const lcg::Natural& c, const lcg::Natural& m);

// A case with its start, the cycle structure asked for or not, and the
// first `values` values of the run (0 .. kMaxValues, with a start only).
Outcome<lcg::AnalysisRequest> MakeCase(const lcg::Natural& b, const lcg::Natural& c, const lcg::Natural& m,
                                       const std::optional<lcg::Natural>& x0, bool cycles,
                                       const lcg::Natural& values);

// The analysis; kModuleMissing when M needs factoring above 2^64 and the
// PARI module cannot be loaded.
Outcome<lcg::Analysis> Analyse(const lcg::AnalysisRequest& request);

}  // namespace lcgapi
