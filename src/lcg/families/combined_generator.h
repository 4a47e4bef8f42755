// Combined MRGs (L'Ecuyer, "Combined multiple recursive random number
// generators", Operations Research 44, 1996; for order 1 L'Ecuyer and
// Tezuka, Math. Comp. 57, 1991).
//
// J >= 2 components: MRGs of pairwise coprime moduli m_j and orders k_j,
// and weights delta_j, units mod m_j. The output is
//   u(n) = (delta_1·x_1(n)/m_1 + ... + delta_J·x_J(n)/m_J) mod 1 = w(n)/m,
// m = m_1···m_J, w(n) = sum_j delta_j·n_j·x_j(n) mod m, n_j = m/m_j.
// Modulo m_j, w is delta_j·n_j times component j's sequence, so it follows
// that component's recurrence; by the Chinese remainder theorem w follows
// the MRG of modulus m and order k = max k_j whose coefficient a_i is
// a_(i,j) mod each m_j (a_(i,j) = 0 for i > k_j): the equivalent MRG. The
// deltas do not change it; they change which of its states the
// components' states give.
//
// The equivalent state is (w(n-k+1), ..., w(n)); a component of order
// below k is stepped back to give its older values (its last coefficient
// must then be a unit mod m_j). The run of u(n) has the period of the
// combination's state, the lcm of the components' periods.
//
// Contract: what CheckedCombined accepts. Values in, values out.
#pragma once

#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/families/multiple_recursive.h"

namespace lcg {

struct CombinedGenerator {
    std::vector<Mrg> components;
    std::vector<Natural> deltas;  // residues mod each m_j, units
};

// Throws FamilyInputError naming the fault: fewer than two components,
// moduli not pairwise coprime, their product above 2^128, a count of
// deltas unlike the components', a delta not a unit mod its modulus.
// Deltas are reduced mod their moduli; none given means all 1.
CombinedGenerator CheckedCombined(std::vector<Mrg> components, std::vector<Natural> deltas);

// The equivalent MRG of modulus m = m_1···m_J.
Mrg EquivalentMrg(const CombinedGenerator& g);

// The equivalent MRG's state for the components' states (each valid for
// its component, zero allowed). Throws AnswerNotAvailable when a shorter
// component cannot be stepped back.
MrgState EquivalentState(const CombinedGenerator& g, const std::vector<MrgState>& states);

// w(n) of the current states: the output u(n) is w(n)/m.
Natural CombinedOutput(const CombinedGenerator& g, const std::vector<MrgState>& states);

// lcm of the components' periods (MrgPeriod, which may throw
// AnswerNotAvailable).
Natural CombinedPeriod(const CombinedGenerator& g, const std::vector<MrgState>& states);

}  // namespace lcg
