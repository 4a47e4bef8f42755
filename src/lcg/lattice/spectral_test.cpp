// Dimension by dimension: Euclid for t = 2, fplll above.
#include "lcg/lattice/spectral_test.h"

#include <cmath>
#include <stdexcept>

#include "lcg/plane/plane_lattice.h"

namespace lcg {
namespace {

const std::vector<LatticeVector> kNoBasis;

// Of a Gauss-reduced basis (b1, b2) every shortest vector is one of
// ±b1, ±b2, ±(b1 + b2), ±(b1 - b2): the least of them in
// LexicographicallyLess, oriented.
LatticeVector LeastShortestOfPlane(const std::vector<LatticeVector>& basis, const Natural& nu2) {
    const auto add = [](const SignedInteger& a, const SignedInteger& b, bool subtract) {
        const bool bNegative = subtract ? !b.negative && !b.IsZero() : b.negative;
        if (a.negative == bNegative) return SignedInteger{a.negative, a.magnitude + b.magnitude};
        if (a.magnitude >= b.magnitude) return SignedInteger{a.negative && a.magnitude != b.magnitude, a.magnitude - b.magnitude};
        return SignedInteger{bNegative, b.magnitude - a.magnitude};
    };
    std::vector<LatticeVector> candidates = {basis[0], basis[1]};
    for (bool subtract : {false, true})
        candidates.push_back({add(basis[0][0], basis[1][0], subtract), add(basis[0][1], basis[1][1], subtract)});
    LatticeVector best;
    for (LatticeVector& v : candidates) {
        if (v[0].magnitude.BitWidth() > 128 || v[1].magnitude.BitWidth() > 128) continue;  // M'·e1 at 2^128: not shortest
        if (!(v[0].magnitude * v[0].magnitude + v[1].magnitude * v[1].magnitude == nu2)) continue;
        Orient(v);
        if (best.empty() || LexicographicallyLess(v, best)) best = v;
    }
    return best;
}

}  // namespace

SpectralTest::SpectralTest(const Natural& multiplier, const Natural& latticeModulus, const ReductionEngine& engine)
    : multiplier_(multiplier % latticeModulus), modulus_(latticeModulus), lattice_(multiplier_, latticeModulus, engine) {}

void SpectralTest::ReachDimension(unsigned t) {
    while (lattice_.Dimension() < t) lattice_.Grow();
}

DimensionResult SpectralTest::Finish(unsigned t, const Natural& nu2, LatticeVector vector, bool planes,
                                     const std::vector<LatticeVector>& basis) {
    const DimensionScale scale(t, modulus_);
    DimensionResult result;
    result.t = t;
    result.nu2 = nu2;
    result.nu = static_cast<double>(std::sqrt(ToLongDouble(nu2)));
    result.distance = static_cast<double>(1.0L / std::sqrt(ToLongDouble(nu2)));
    result.figure = scale.Figure(nu2);
    result.mu = scale.Mu(nu2);
    if (planes && t <= kMaxPlanesDimension) result.planes = FewestPlanes(basis, vector);
    result.vector = std::move(vector);
    return result;
}

DimensionResult SpectralTest::Next(bool planes) {
    auto result = NextIfAtLeast(-1.0, planes);
    return std::move(*result);
}

std::optional<DimensionResult> SpectralTest::NextIfAtLeast(double threshold, bool planes) {
    const unsigned t = next_;
    if (t > kMaxLatticeDimension) throw std::out_of_range("spectral test above 32 dimensions");
    ++next_;
    if (t == 2) {
        const PlaneLattice plane = ReducePlaneLattice(multiplier_, modulus_);
        if (DimensionScale(2, modulus_).Figure(plane.nu2) < threshold) return std::nullopt;
        const std::vector<LatticeVector> basis = {{plane.shortest[0], plane.shortest[1]},
                                                  {plane.other[0], plane.other[1]}};
        lattice_.StartPlane(plane.shortest, plane.other);
        return Finish(2, plane.nu2, LeastShortestOfPlane(basis, plane.nu2), planes, basis);
    }
    ReachDimension(t);
    if (threshold > 0 && DimensionScale(t, modulus_).Figure(lattice_.FirstNorm2()) < threshold) return std::nullopt;
    ShortVector shortest = lattice_.Shortest();
    if (DimensionScale(t, modulus_).Figure(shortest.norm2) < threshold) return std::nullopt;
    return Finish(t, shortest.norm2, std::move(shortest.vector), planes,
                  planes && t <= kMaxPlanesDimension ? lattice_.Basis() : kNoBasis);
}

}  // namespace lcg
