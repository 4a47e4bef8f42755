// Indices to positions to candidates, and back.
#include "lcg_period/search/search_walk.h"

#include <stdexcept>

namespace lcgperiod {

using lcg::Natural;
using lcg::u128;

SearchWalk::SearchWalk(const SearchParameters& p)
    : space_(CandidatesOf(p)), all_(p.all), indices_(p.all ? space_.Positions() : p.candidates) {
    if (indices_ == 0 || indices_ > space_.Positions()) throw std::out_of_range("candidate count out of range");
    if (p.shardIndex < 1 || p.shardIndex > p.shardCount) throw std::out_of_range("shard out of range");
    const Natural from = Natural(indices_) * Natural(p.shardIndex - 1) / Natural(p.shardCount);
    const Natural to = Natural(indices_) * Natural(p.shardIndex) / Natural(p.shardCount);
    shard_ = {from.Low(), (to - from).Low()};
    if (!all_) shuffle_.emplace(space_.Positions(), p.seed);
}

std::optional<Natural> SearchWalk::At(u128 index) const {
    return space_.At(all_ ? index : (*shuffle_)(index));
}

std::optional<u128> SearchWalk::IndexOf(const Natural& b) const {
    const auto position = space_.PositionOf(b);
    if (!position) return std::nullopt;
    const u128 index = all_ ? *position : shuffle_->Inverse(*position);
    if (index >= indices_) return std::nullopt;
    return index;
}

}  // namespace lcgperiod
