// Every dimension in turn, then the summary.
#include "lcg/lattice/lattice_section.h"

#include <stdexcept>

#include "lcg/lattice/lattice_modulus.h"

namespace lcg {

LatticeSection ExamineLattice(const Generator& g, unsigned maxDimension, const ReductionEngine& engine) {
    if (maxDimension < kMinLatticeDimension || maxDimension > kMaxLatticeDimension)
        throw std::out_of_range("lattice dimension outside 2..32");
    LatticeSection section;
    section.modulus = LatticeModulus(g);
    SpectralTest test(g.b % g.m, section.modulus, engine);
    std::vector<double> figures;
    for (unsigned t = kMinLatticeDimension; t <= maxDimension; ++t) {
        section.dimensions.push_back(test.Next(true));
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
