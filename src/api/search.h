// The parameters of a search for multipliers (search_parameters.h) from
// values, checked by one rule for both front ends: each bound as a typed
// error naming the parameter.
#pragma once

#include <optional>

#include "api/api_error.h"
#include "api/search_parameters.h"

namespace lcgapi {

struct SearchRequest {
    lcgperiod::SearchKind kind = lcgperiod::SearchKind::kLcg;
    lcg::Natural modulus;                        // 5 .. 2^128
    std::optional<lcg::Natural> bits;            // lcg::CandidateSpace::Bits(M); none: the default
    lcg::Natural dimensions = lcg::Natural(8);   // 2 .. 32
    lcg::SearchScore score = lcg::SearchScore::kMin;
    lcg::Natural top = lcg::Natural(10);         // 1 .. kMaxTop
    std::optional<lcg::Natural> candidates;      // 1 .. the multipliers of the range; none: every one
    std::optional<lcg::Natural> seed;            // 0 .. 2^64 - 1, with candidates only
    lcg::Natural shardIndex = lcg::Natural(1);   // 1 <= I <= N <= kMaxShards
    lcg::Natural shardCount = lcg::Natural(1);
    std::optional<double> minFigure;             // 0 < F < 1
};

// In this order: kTop, kModulus, kMultiplierBits, kMinFigure (the real in
// Error::real), kDimensions, kCandidates, kSearchSeed (kNeedsCandidates
// without candidates), kShard (value I, most N).
Outcome<lcgperiod::SearchParameters> MakeSearch(const SearchRequest& request);

// kTop: 1 .. kMaxTop (a merge's N).
std::optional<Error> CheckTop(const lcg::Natural& top);

// kThreads: 1 .. kMaxThreads.
std::optional<Error> CheckThreads(const lcg::Natural& threads);

}  // namespace lcgapi
