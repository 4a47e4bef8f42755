// Indices to positions to candidates, and back.
#include "lcg_period/search/search_walk.h"

#include <exception>
#include <stdexcept>

#include "lcg_period/io/messages.h"
#include "lcg_period/io/text_format.h"

namespace lcgperiod {

using lcg::Natural;
using lcg::u128;

SearchWalk::SearchWalk(const SearchParameters& p)
    : space_(CandidatesOf(p)), all_(p.all), indices_(p.all ? space_.Positions() : p.candidates) {
    if (indices_ == 0 || indices_ > space_.Positions()) throw std::out_of_range("candidate count out of range");
    if (p.shardIndex < 1 || p.shardIndex > p.shardCount) throw std::out_of_range("shard out of range");
    // Shard bounds floor(C·(I-1)/S) and floor(C·I/S), multiplied in lcg::Natural to avoid
    // overflow. With C = 10 and S = 3 the shards are [0, 3), [3, 6) and [6, 10).
    const Natural from = Natural(indices_) * Natural(p.shardIndex - 1) / Natural(p.shardCount);
    const Natural to = Natural(indices_) * Natural(p.shardIndex) / Natural(p.shardCount);
    shard_ = {from.Low(), (to - from).Low()};
    // Only a drawn search has a shuffle; At and IndexOf dereference it only when all_ is false.
    if (!all_) shuffle_.emplace(space_.Positions(), p.seed);
}

std::optional<Natural> SearchWalk::At(u128 index) const {
    // The index maps to a position, directly or through the seeded bijection; space_.At decides
    // whether that position holds a candidate.
    return space_.At(all_ ? index : (*shuffle_)(index));
}

std::optional<u128> SearchWalk::IndexOf(const Natural& b) const {
    const auto position = space_.PositionOf(b);
    if (!position) return std::nullopt;
    const u128 index = all_ ? *position : shuffle_->Inverse(*position);
    // A position whose inverse index is not below indices_ was not drawn, so b is not tested.
    if (index >= indices_) return std::nullopt;
    return index;
}

PreparedWalk PrepareWalk(const SearchParameters& p) {
    PreparedWalk prepared;
    // The constructor's exceptions become a message, so callers test `why` instead of catching.
    try {
        prepared.walk.emplace(p);
    } catch (const std::exception& fault) {
        prepared.why =
            Format(_("cannot set up the candidates mod %s: %s"), p.modulus.ToDecimal().c_str(), fault.what());
        return prepared;
    }
    if (p.kind == SearchKind::kLcg && prepared.walk->Space().LargestPotency() < 2) {
        // The walk is dropped, so a caller sees only the reason and never a walk that cannot run.
        prepared.walk.reset();
        prepared.why = Format(_("no useful full-period lcg exists mod %s: M is squarefree (or four times an odd "
                                "squarefree number), so the only full-period multiplier is 1, of potency 1"),
                              p.modulus.ToDecimal().c_str());
    }
    return prepared;
}

}  // namespace lcgperiod
