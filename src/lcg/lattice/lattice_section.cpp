// Every dimension in turn, then the summary.
#include "lcg/lattice/lattice_section.h"

#include <optional>
#include <stdexcept>

#include "lcg/lattice/lattice_modulus.h"
#include "lcg/plane/plane_lattice.h"

namespace lcg {
namespace {

// The point of a state x as an integer vector: (x, f(x), ..., f^(t-1)(x)).
std::vector<Natural> PointOf(const Generator& g, const Natural& x, unsigned t) {
    const Natural b = g.b % g.m, c = g.c % g.m;
    std::vector<Natural> point;
    Natural value = x % g.m;
    for (unsigned i = 0; i < t; ++i) {
        point.push_back(value);
        value = (b * value + c) % g.m;
    }
    return point;
}

// The step between the points of consecutive states of one class:
// factor·(1, b, ..., b^(t-1)) mod m.
std::vector<Natural> StepOf(const Generator& g, unsigned factor, unsigned t) {
    const Natural b = g.b % g.m;
    std::vector<Natural> step;
    Natural value = Natural(factor) % g.m;
    for (unsigned i = 0; i < t; ++i) {
        step.push_back(value);
        value = b * value % g.m;
    }
    return step;
}

LatticeVector Twice(const LatticeVector& v) {
    LatticeVector twice = v;
    for (SignedInteger& e : twice) e.magnitude = e.magnitude + e.magnitude;
    return twice;
}

}  // namespace

LatticeSection ExamineLattice(const Generator& g, unsigned maxDimension, const ReductionEngine& engine,
                              LatticeStates states) {
    if (maxDimension < kMinLatticeDimension || maxDimension > kMaxLatticeDimension)
        throw std::out_of_range("lattice dimension outside 2..32");
    LatticeSection section;
    section.modulus = states == LatticeStates::kEveryState ? g.m : LatticeModulus(g);
    const Natural b = g.b % g.m;
    SpectralTest test(b, section.modulus, engine);
    // The states: every odd x when M' = M/4, every x otherwise. The odd
    // states fall in two classes mod 4 (a multiplier = 3 mod 4 alternates
    // them, and runs from 1 and from 3 take one each), so their points lie
    // on two translates of the lattice of M/4, and a family of that lattice
    // holds them on two interleaved families. The families that hold them
    // all on one are those of the dual lattice of M/2: h·p = (M/2)·x·k =
    // (M/2)·k (mod M) for every odd x. Otherwise h·p = h·p(0) (mod M).
    const bool quarter = !(section.modulus == g.m);
    const Natural familyModulus = quarter ? g.m >> 1 : section.modulus;
    std::optional<DualLattice> family;
    std::vector<double> figures;
    for (unsigned t = kMinLatticeDimension; t <= maxDimension; ++t) {
        DimensionResult result = test.Next(false);
        if (t <= kMaxPlanesDimension) {
            // Every state, or the odd ones in their two classes mod 4.
            PlanePoints points{g.m, StepOf(g, quarter ? 4 : 1, t), {}};
            if (quarter) {
                points.anchors = {PointOf(g, Natural(1), t), PointOf(g, Natural(3), t)};
            } else {
                points.anchors = {PointOf(g, Natural(0), t)};
            }
            if (!quarter) {
                result.planes = FewestPlanes(test.Lattice().Basis(), result.vector, points, result.nu2);
            } else {
                if (t == kMinLatticeDimension) {
                    const PlaneLattice plane = ReducePlaneLattice(b % familyModulus, familyModulus);
                    family.emplace(b, familyModulus, engine);
                    family->StartPlane(plane.shortest, plane.other);
                } else {
                    family->Grow();
                }
                result.planes = FewestPlanes(family->Basis(), Twice(result.vector), points, result.nu2);
            }
        }
        section.dimensions.push_back(std::move(result));
        const double figure = section.dimensions.back().figure;
        figures.push_back(figure);
        if (section.worstDimension == 0 || figure < section.minFigure) {
            section.minFigure = figure;
            section.worstDimension = t;
        }
    }
    section.harmonicFigure = HarmonicFigure(figures);
    section.rogers = maxDimension > 8;
    return section;
}

}  // namespace lcg
