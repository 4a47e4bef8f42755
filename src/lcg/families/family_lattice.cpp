// The triangular dual basis of one or more MRGs, grown and reduced.
#include "lcg/families/family_lattice.h"

#include <cmath>
#include <stdexcept>

#include "lcg/families/family_error.h"
#include "lcg/families/residue_arithmetic.h"
#include "lcg/lattice/figure_of_merit.h"
#include "lcg/period/modulus.h"

namespace lcg {
namespace {

// X(i, l) for l < t: the continuation of each unit start state, mod m.
std::vector<std::vector<Natural>> Continuations(const Mrg& g, unsigned t) {
    // X(i, l) is built by starting from the unit state e_i (a single 1 at place i) and recording
    // coordinate l of its run. Each x[i] ends with t entries. Example: for k = 2 and t = 4,
    // coordinates 0 and 1 come from e_i itself, and coordinates 2 and 3 come from one and then two
    // steps.
    const std::size_t k = g.a.size();
    std::vector<std::vector<Natural>> x(k);
    for (std::size_t i = 0; i < k; ++i) {
        MrgState state(k);
        state[i] = Natural(1);
        for (std::size_t l = 0; l < t; ++l) {
            // Below the order no step is needed, because coordinate l of e_i is the start state's
            // own entry, so X(i, l) is 1 at l = i and 0 otherwise.
            if (l < k) {
                x[i].push_back(state[l]);
            } else {
                // Each step drops the oldest value and appends one newer value, so after l - k + 1
                // steps the newest value is coordinate l of the continuation.
                state = Step(g, state);
                x[i].push_back(state.back());
            }
        }
    }
    return x;
}

// FamilyDualBasis compares this product with 2^128 before doing any residue arithmetic mod m.
Natural ProductOfModuli(const std::vector<Mrg>& components) {
    Natural m(1);
    for (const Mrg& g : components) m = m * g.m;
    return m;
}

// d_l is the product of the moduli of the components whose order exceeds l. Example: with orders 3
// and 1 and moduli m1 and m2, l = 0 gives m1·m2, l = 1 and l = 2 give m1, and l >= 3 gives 1.
Natural Pivot(const std::vector<Mrg>& components, std::size_t l) {
    Natural d(1);
    for (const Mrg& g : components)
        if (l < g.a.size()) d = d * g.m;
    return d;
}

}  // namespace

std::vector<LatticeVector> FamilyDualBasis(const std::vector<Mrg>& components, unsigned t) {
    if (t < 1 || t > kMaxLatticeDimension) throw std::out_of_range("dual basis dimension");
    const Natural m = ProductOfModuli(components);
    // m must fit the u128 residues of Modulus, because every entry below the pivot is a residue
    // mod m.
    if (m > Natural::PowerOfTwo(128)) throw std::invalid_argument("dual basis: modulus above 2^128");
    std::vector<Natural> moduli;
    for (const Mrg& g : components) moduli.push_back(g.m);
    // Each component's contribution is a residue mod m_j. Its product with that component's
    // idempotent, summed mod m, gives the one residue mod m with the required value mod each m_j.
    const std::vector<Natural> idempotents = CrtIdempotents(moduli);
    const Modulus big(m);
    std::vector<std::vector<std::vector<Natural>>> x;
    for (const Mrg& g : components) x.push_back(Continuations(g, t));
    std::vector<LatticeVector> rows;
    for (std::size_t l = 0; l < t; ++l) {
        LatticeVector row(t);
        const Natural pivot = Pivot(components, l);
        row[l].magnitude = pivot;
        for (std::size_t i = 0; i < l; ++i) {
            u128 entry = 0;
            for (std::size_t j = 0; j < components.size(); ++j) {
                const Mrg& g = components[j];
                const std::size_t k = g.a.size();
                // A component adds nothing when l < k_j, since the entry is zero mod m_j there. It
                // also adds nothing when i >= k_j, since that component's row l is zero between
                // k_j and l. Example: with orders 2 and 1, row l = 1 takes only the second
                // component, at i = 0.
                if (l < k || i >= k) continue;
                const Modulus local(g.m);
                // The value is d_l times the component's entry -X_j(i, l), taken mod m_j.
                const u128 value = local.Sub(0, local.Mul(local.Reduce(pivot), local.Reduce(x[j][i][l])));
                entry = big.Add(entry, big.Mul(big.Reduce(Natural(value)), big.Reduce(idempotents[j])));
            }
            // Entries below the pivot are residues in [0, m). The entries above it stay zero,
            // which keeps the basis lower triangular.
            row[i].magnitude = Natural(entry);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

long double FamilyLogDeterminant(const std::vector<Mrg>& components, unsigned t) {
    long double sum = 0;
    // ln det is the sum over components of min(k_j, t)·ln m_j. Example: a single MRG of order 3 in
    // dimension t = 2 gives 2·ln m.
    for (const Mrg& g : components) sum += std::min<std::size_t>(g.a.size(), t) * std::log(ToLongDouble(g.m));
    return sum;
}

FamilySpectralTest::FamilySpectralTest(std::vector<Mrg> components, const ReductionEngine& engine)
    : components_(std::move(components)), engine_(&engine) {
    for (const Mrg& g : components_)
        if (g.a.size() > 1 && g.m == Natural::PowerOfTwo(128))
            throw AnswerNotAvailable("the lattice of an MRG of order 2 or more modulo 2^128: nu_2^2 = 2^256 is beyond the arithmetic");
    // The dimension-1 basis is the single row (m), because every component has order at least 1.
    // So rows_ starts with one row, and NextDimension returns 2 first.
    rows_ = FamilyDualBasis(components_, 1);
}

DimensionResult FamilySpectralTest::Next() {
    const unsigned t = NextDimension();
    // The check runs before rows_ is touched, so a throw leaves the lattice of the last dimension
    // intact.
    if (t > kMaxLatticeDimension) throw std::out_of_range("spectral test above 32 dimensions");
    // The whole unreduced basis is rebuilt, but only its last row is used. The earlier rows are
    // already kept reduced in rows_.
    const std::vector<LatticeVector> basis = FamilyDualBasis(components_, t);
    // Appending a zero coordinate to each reduced row embeds L*_(t-1) × {0} in dimension t.
    for (LatticeVector& row : rows_) row.emplace_back();
    rows_.push_back(basis.back());
    engine_->Reduce(rows_);
    ShortVector shortest = ShortestOfReducedBasis(rows_, *engine_);
    DimensionScale scale(t, Natural(1));
    // The scale's log modulus is replaced by ln det, so f_t and mu_t are normalised by det^(1/t)
    // rather than by a modulus.
    scale.logModulus = FamilyLogDeterminant(components_, t);
    DimensionResult result;
    result.t = t;
    result.nu2 = shortest.norm2;
    result.nu = static_cast<double>(std::sqrt(ToLongDouble(shortest.norm2)));
    result.distance = static_cast<double>(1.0L / std::sqrt(ToLongDouble(shortest.norm2)));
    result.figure = scale.Figure(shortest.norm2);
    result.mu = scale.Mu(shortest.norm2);
    result.vector = std::move(shortest.vector);
    return result;
}

LatticeSection FamilyLatticeSection(const std::vector<Mrg>& components, unsigned maxDimension,
                                    const ReductionEngine& engine) {
    if (maxDimension < kMinLatticeDimension || maxDimension > kMaxLatticeDimension)
        throw std::out_of_range("lattice section dimensions");
    LatticeSection section;
    section.modulus = ProductOfModuli(components);
    FamilySpectralTest test(components, engine);
    std::vector<double> figures;
    for (unsigned t = kMinLatticeDimension; t <= maxDimension; ++t) {
        section.dimensions.push_back(test.Next());
        const double figure = section.dimensions.back().figure;
        figures.push_back(figure);
        // A worstDimension of 0 means no figure has been taken yet. The strict < keeps the lowest
        // t when figures tie.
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
