/*
 * Turns a SearchRequest, whose numbers are unbounded naturals, into the SearchParameters that the
 * search uses. Each field is checked in a fixed order, and the first value out of bounds comes
 * back as a typed Error naming the parameter. A value is narrowed to a machine integer only after
 * its bound has passed. CheckTop and CheckThreads apply the same bounds to values that arrive
 * without a whole request.
 */
#include "api/search.h"

#include "lcg/search/candidate_space.h"

namespace lcgapi {

using lcg::Natural;
using lcgperiod::kMaxShards;
using lcgperiod::kMaxThreads;
using lcgperiod::kMaxTop;
using lcgperiod::kMinSearchModulus;

namespace {

// Both bounds are inclusive, so a value equal to `least` or `most` passes.
std::optional<Error> Within(Parameter parameter, const Natural& value, const Natural& least, const Natural& most) {
    if (value < least || value > most) return OutOfRange(parameter, value, least, most);
    return std::nullopt;
}

}  // namespace

Outcome<lcgperiod::SearchParameters> MakeSearch(const SearchRequest& r) {
    lcgperiod::SearchParameters p;
    if (auto error = Within(Parameter::kTop, r.top, Natural(1), Natural(kMaxTop))) return *error;
    p.top = static_cast<std::size_t>(r.top.Low());
    p.kind = r.kind;
    if (auto error = Within(Parameter::kModulus, r.modulus, Natural(kMinSearchModulus), Natural::PowerOfTwo(128)))
        return *error;
    p.modulus = r.modulus;
    const lcg::CandidateSpace::BitRange bitRange = lcg::CandidateSpace::Bits(p.modulus);
    // Without a given K, the default is the high end of the Bits range when the power-of-two rule
    // holds for M, else 0 for every multiplier.
    p.bits = lcg::CandidateSpace::PowerOfTwoRule(p.modulus) ? bitRange.high : 0;
    if (r.bits) {
        if (auto error = Within(Parameter::kMultiplierBits, *r.bits, Natural(bitRange.low), Natural(bitRange.high)))
            return *error;
        p.bits = static_cast<unsigned>(r.bits->Low());
    }
    if (r.minFigure) {
        // The negated test also rejects NaN, because every comparison with NaN is false.
        if (!(*r.minFigure > 0 && *r.minFigure < 1)) {
            Error error;
            error.kind = ErrorKind::kOutOfRange;
            error.parameter = Parameter::kMinFigure;
            error.real = *r.minFigure;
            return error;
        }
        p.minFigure = *r.minFigure;
    }
    if (auto error = Within(Parameter::kDimensions, r.dimensions, Natural(2), Natural(32))) return *error;
    p.dimensions = static_cast<unsigned>(r.dimensions.Low());
    p.score = r.score;
    if (r.candidates) {
        // The bound depends on p.bits, so it must be computed after the bits are settled; a
        // different K changes how many multipliers the range holds.
        const Natural range(lcg::CandidateSpace::RangeSize(p.modulus, p.bits));
        if (auto error = Within(Parameter::kCandidates, *r.candidates, Natural(1), range)) return *error;
        p.all = false;
        p.candidates = r.candidates->Low();
    }
    if (r.seed) {
        // p.all is still true here only when no candidates were given.
        if (p.all) {
            Error error;
            error.kind = ErrorKind::kNeedsCandidates;
            error.parameter = Parameter::kSearchSeed;
            return error;
        }
        if (auto error = Within(Parameter::kSearchSeed, *r.seed, Natural(0), Natural(~std::uint64_t{0}))) return *error;
        p.seed = static_cast<std::uint64_t>(r.seed->Low());
    }
    if (r.shardIndex < Natural(1) || r.shardIndex > r.shardCount || r.shardCount > Natural(kMaxShards)) {
        Error error = OutOfRange(Parameter::kShard, r.shardIndex, Natural(1), r.shardCount);
        return error;
    }
    p.shardIndex = static_cast<std::uint32_t>(r.shardIndex.Low());
    p.shardCount = static_cast<std::uint32_t>(r.shardCount.Low());
    return p;
}

std::optional<Error> CheckTop(const Natural& top) { return Within(Parameter::kTop, top, Natural(1), Natural(kMaxTop)); }

std::optional<Error> CheckThreads(const Natural& threads) {
    return Within(Parameter::kThreads, threads, Natural(1), Natural(kMaxThreads));
}

}  // namespace lcgapi
