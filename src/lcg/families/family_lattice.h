// The spectral test of an MRG, or of a combination of MRGs, on the lattice
// section's reduction and proved enumeration.
//
// One MRG of order k mod m: the points (x(n), ..., x(n+t-1))/m over all
// m^k states form a lattice L_t; for t <= k it is Z^t/m, above it is
// spanned by Z^t and the k unit start states e_i continued by the
// recurrence. With X(i,l) coordinate l of the continuation of e_i, its
// dual lattice (the s in Z^t with s·x = 0 mod m for every point x·m) has
// the basis
//   m·e_l                              for l < k,
//   (-X(0,l), ..., -X(k-1,l), e_l)     for k <= l < t,
// lower triangular with determinant m^min(k,t). For k = 1 this is the
// basis of an LCG's dual lattice (dual_lattice.h).
//
// A combination of J components of pairwise coprime moduli m_j and orders
// k_j outputs sum_j delta_j·x_j(n)/m_j mod 1 = w(n)/m with m = m_1···m_J
// and w(n) = sum_j delta_j·(m/m_j)·x_j(n) mod m; each delta_j·(m/m_j) is a
// unit mod m_j, so s·w = 0 mod m for every point exactly when s lies in
// every component's dual lattice mod m_j: the dual lattice is their
// intersection, of determinant prod_j m_j^min(k_j,t). Its basis, lower
// triangular again: row l has the pivot d_l = prod_{j: l < k_j} m_j at l
// and below it the residue mod m that is, mod each m_j with l >= k_j,
// d_l times that component's row l (-X_j(i,l) at i < k_j, zero between),
// and zero mod each m_j with l < k_j (Chinese remaindering). The rows lie
// in the intersection and their determinant is its index, so they are a
// basis. With one component it is the basis above.
//
// Dimension by dimension, as for an LCG: L*_t × {0} is the part of
// L*_(t+1) with last coordinate zero, so the reduced basis of t, padded,
// with row t added, is reduced again (LLL of the engine) for t + 1. nu_t^2
// is proved and its vector chosen by ShortestOfReducedBasis
// (dual_lattice.h): the LCG path's enumeration and tie rule. The figures
// are those of figure_of_merit.h with the determinant in place of M':
//   f_t = nu_t / (gamma_t^(1/2) · det^(1/t)),  det = m^min(k,t) for an MRG.
//
// Contract: components as CheckedMrg gives them, pairwise coprime moduli
// with product at most 2^128; t from 2 to 32. An MRG of order 2 or more
// modulo 2^128 itself is refused (AnswerNotAvailable): its nu_2^2 = 2^256
// does not fit the 256-bit naturals; below 2^128 every order is served. An object holds one lattice,
// for one thread at a time.
#pragma once

#include <vector>

#include "lcg/families/multiple_recursive.h"
#include "lcg/lattice/lattice_section.h"
#include "lcg/lattice/reduction_engine.h"
#include "lcg/lattice/spectral_test.h"

namespace lcg {

// The unreduced basis above in dimension t (t rows of length t), 1 <= t <= 32.
std::vector<LatticeVector> FamilyDualBasis(const std::vector<Mrg>& components, unsigned t);

// ln of the dual lattice's determinant in dimension t.
long double FamilyLogDeterminant(const std::vector<Mrg>& components, unsigned t);

// t = 2..maxDimension as one section, in the LCG path's form
// (lattice_section.h): modulus m = m_1···m_J, the least figure and its t
// (the lowest on ties), the harmonic figure, Rogers' normalisation above
// t = 8. No plane counts. 2 <= maxDimension <= 32.
LatticeSection FamilyLatticeSection(const std::vector<Mrg>& components, unsigned maxDimension,
                                    const ReductionEngine& engine = FplllEngine());

class FamilySpectralTest {
public:
    // The engine must outlive the object.
    explicit FamilySpectralTest(std::vector<Mrg> components, const ReductionEngine& engine = FplllEngine());

    // 2 at first, at most 32.
    unsigned NextDimension() const { return static_cast<unsigned>(rows_.size()) + 1; }

    // The next dimension: nu_t^2, its vector, 1/nu_t, f_t and mu_t (no
    // planes).
    DimensionResult Next();

    // The reduced basis of the last dimension computed.
    const std::vector<LatticeVector>& Basis() const { return rows_; }

private:
    std::vector<Mrg> components_;
    const ReductionEngine* engine_;
    std::vector<LatticeVector> rows_;
};

}  // namespace lcg
