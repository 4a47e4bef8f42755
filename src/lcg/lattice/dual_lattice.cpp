// Growing the basis one coordinate at a time.
#include "lcg/lattice/dual_lattice.h"

#include <stdexcept>

#include "lcg/lattice/small_shortest_vector.h"

namespace lcg {

DualLattice::DualLattice(const Natural& multiplier, const Natural& modulus, const ReductionEngine& engine)
    : engine_(&engine), modulus_(modulus), multiplier_(modulus_.Reduce(multiplier)), power_(modulus_.Reduce(Natural(1))) {
    rows_.push_back({SignedInteger{false, modulus}});
}

void DualLattice::Grow() {
    const std::size_t t = rows_.size();
    power_ = modulus_.Mul(power_, multiplier_);  // B^t mod M'
    for (LatticeVector& row : rows_) row.emplace_back();
    LatticeVector added(t + 1);
    added[0].magnitude = Natural(modulus_.Sub(0, power_));  // -B^t mod M'
    added[t].magnitude = Natural(1);
    rows_.push_back(std::move(added));
    engine_->Reduce(rows_);
}

void DualLattice::StartPlane(const std::array<SignedInteger, 2>& first, const std::array<SignedInteger, 2>& second) {
    if (rows_.size() != 1) throw std::logic_error("StartPlane after Grow");
    power_ = modulus_.Mul(power_, multiplier_);  // B mod M'
    rows_ = {{first[0], first[1]}, {second[0], second[1]}};
}

Natural DualLattice::FirstNorm2() const {
    Natural sum;
    for (const SignedInteger& e : rows_[0]) sum += e.magnitude * e.magnitude;
    return sum;
}

ShortVector DualLattice::Shortest() const { return ShortestOfReducedBasis(rows_, *engine_); }

ShortVector ShortestOfReducedBasis(const std::vector<LatticeVector>& reducedBasis, const ReductionEngine& engine) {
    if (reducedBasis.size() <= kMaxSmallDimension) {
        if (auto found = SmallShortestVector(reducedBasis)) return std::move(*found);
    }
    auto proved = engine.ProvedShortest(reducedBasis);
    if (!proved) throw UnprovedShortestVector();
    // fplll names one of the shortest vectors; the least of them is kept,
    // as the own enumeration keeps it.
    if (auto least = LeastVectorOfLength(reducedBasis, proved->norm2)) proved->vector = std::move(*least);
    Orient(proved->vector);
    return std::move(*proved);
}

}  // namespace lcg
