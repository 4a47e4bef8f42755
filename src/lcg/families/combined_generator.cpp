// Chinese remaindering of the components' coefficients and states.
#include "lcg/families/combined_generator.h"

#include <string>

#include "lcg/families/family_error.h"
#include "lcg/families/mrg_period.h"
#include "lcg/families/residue_arithmetic.h"
#include "lcg/period/modulus.h"

namespace lcg {
namespace {

std::vector<Natural> Moduli(const CombinedGenerator& g) {
    std::vector<Natural> moduli;
    for (const Mrg& c : g.components) moduli.push_back(c.m);
    return moduli;
}

Natural Product(const std::vector<Natural>& moduli) {
    Natural m(1);
    for (const Natural& x : moduli) m = m * x;
    return m;
}

// delta_j·(m/m_j) mod m_j: w(n) = weight_j·x_j(n) mod m_j.
std::vector<Natural> Weights(const CombinedGenerator& g) {
    const std::vector<Natural> moduli = Moduli(g);
    const Natural m = Product(moduli);
    std::vector<Natural> weights;
    for (std::size_t j = 0; j < moduli.size(); ++j) {
        const Modulus local(moduli[j]);
        weights.push_back(Natural(local.Mul(local.Reduce(g.deltas[j]), local.Reduce(m / moduli[j]))));
    }
    return weights;
}

// The value mod m that is residues[j] mod each m_j.
Natural Crt(const Modulus& big, const std::vector<Natural>& idempotents, const std::vector<Natural>& residues) {
    u128 sum = 0;
    for (std::size_t j = 0; j < residues.size(); ++j)
        sum = big.Add(sum, big.Mul(big.Reduce(residues[j]), big.Reduce(idempotents[j])));
    return Natural(sum);
}

// The component's values x(n-count+1), ..., x(n), stepping back as needed.
std::vector<Natural> History(const Mrg& g, const MrgState& state, std::size_t count) {
    const std::size_t k = g.a.size();
    if (count <= k) return std::vector<Natural>(state.end() - static_cast<long>(count), state.end());
    const auto inverse = InverseModulo(g.a.back(), g.m);
    if (!inverse)
        throw AnswerNotAvailable("the component of modulus " + g.m.ToDecimal() +
                                 " cannot be stepped back: its last coefficient is not a unit");
    const Modulus modulus(g.m);
    std::vector<Natural> values(state.begin(), state.end());  // oldest first
    while (values.size() < count) {
        // x(n) = a1 x(n-1) + ... + ak x(n-k): solve for x(n-k) from the k newest known.
        u128 rest = modulus.Reduce(values[k - 1]);
        for (std::size_t i = 1; i < k; ++i) rest = modulus.Sub(rest, modulus.Mul(modulus.Reduce(g.a[i - 1]), modulus.Reduce(values[k - 1 - i])));
        values.insert(values.begin(), Natural(modulus.Mul(rest, modulus.Reduce(*inverse))));
    }
    return values;
}

}  // namespace

CombinedGenerator CheckedCombined(std::vector<Mrg> components, std::vector<Natural> deltas) {
    if (components.size() < 2)
        throw FamilyInputError("a combination needs two components or more, " + std::to_string(components.size()) + " given");
    for (std::size_t i = 0; i < components.size(); ++i)
        for (std::size_t j = i + 1; j < components.size(); ++j)
            if (Gcd(components[i].m, components[j].m) != Natural(1))
                throw FamilyInputError("the moduli " + components[i].m.ToDecimal() + " and " + components[j].m.ToDecimal() +
                                       " are not coprime");
    Natural m(1);
    for (const Mrg& c : components) {
        const auto product = CheckedMul(m, c.m);
        if (!product || *product > Natural::PowerOfTwo(128))
            throw FamilyInputError("the product of the moduli is above 2^128");
        m = *product;
    }
    if (deltas.empty()) deltas.assign(components.size(), Natural(1));
    if (deltas.size() != components.size())
        throw FamilyInputError(std::to_string(deltas.size()) + " deltas for " + std::to_string(components.size()) + " components");
    for (std::size_t j = 0; j < components.size(); ++j) {
        deltas[j] = deltas[j] % components[j].m;
        if (Gcd(deltas[j], components[j].m) != Natural(1))
            throw FamilyInputError("the delta " + deltas[j].ToDecimal() + " is not coprime to its modulus " +
                                   components[j].m.ToDecimal());
    }
    return {std::move(components), std::move(deltas)};
}

Mrg EquivalentMrg(const CombinedGenerator& g) {
    const std::vector<Natural> moduli = Moduli(g);
    const std::vector<Natural> idempotents = CrtIdempotents(moduli);
    const Modulus big(Product(moduli));
    std::size_t k = 0;
    for (const Mrg& c : g.components) k = std::max(k, c.a.size());
    Mrg equivalent{Product(moduli), {}};
    for (std::size_t i = 0; i < k; ++i) {
        std::vector<Natural> residues;
        for (const Mrg& c : g.components) residues.push_back(i < c.a.size() ? c.a[i] : Natural(0));
        equivalent.a.push_back(Crt(big, idempotents, residues));
    }
    return equivalent;
}

MrgState EquivalentState(const CombinedGenerator& g, const std::vector<MrgState>& states) {
    const std::vector<Natural> moduli = Moduli(g);
    const std::vector<Natural> idempotents = CrtIdempotents(moduli);
    const Natural m = Product(moduli);
    const Modulus big(m);
    std::size_t k = 0;
    for (const Mrg& c : g.components) k = std::max(k, c.a.size());
    const std::vector<Natural> weights = Weights(g);
    std::vector<std::vector<Natural>> histories;
    for (std::size_t j = 0; j < g.components.size(); ++j) histories.push_back(History(g.components[j], states[j], k));
    MrgState state;
    for (std::size_t l = 0; l < k; ++l) {
        std::vector<Natural> residues;
        for (std::size_t j = 0; j < g.components.size(); ++j) {
            const Modulus local(moduli[j]);
            residues.push_back(Natural(local.Mul(local.Reduce(weights[j]), local.Reduce(histories[j][l]))));
        }
        state.push_back(Crt(big, idempotents, residues));
    }
    return state;
}

Natural CombinedOutput(const CombinedGenerator& g, const std::vector<MrgState>& states) {
    const std::vector<Natural> moduli = Moduli(g);
    const std::vector<Natural> idempotents = CrtIdempotents(moduli);
    const Modulus big(Product(moduli));
    const std::vector<Natural> weights = Weights(g);
    std::vector<Natural> residues;
    for (std::size_t j = 0; j < g.components.size(); ++j) {
        const Modulus local(moduli[j]);
        residues.push_back(Natural(local.Mul(local.Reduce(weights[j]), local.Reduce(states[j].back()))));
    }
    return Crt(big, idempotents, residues);
}

Natural CombinedPeriod(const CombinedGenerator& g, const std::vector<MrgState>& states) {
    Natural period(1);
    for (std::size_t j = 0; j < g.components.size(); ++j) period = Lcm(period, MrgPeriod(g.components[j], states[j]));
    return period;
}

}  // namespace lcg
