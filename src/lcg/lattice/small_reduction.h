// An exact LLL reduction of small lattices, in this library, with no
// reduction library behind it: for the spectral test up to t = 8
// (kMaxSmallDimension) of moduli up to 2^128.
//
// The algorithm is the integral LLL (de Weger; Cohen, A Course in
// Computational Algebraic Number Theory, algorithm 2.6.7) with delta =
// 99/100 and eta = 1/2: Gram-Schmidt is kept in integers, never rounded,
//   d_0 = 1,  d_i = |b_1*|^2 ... |b_i*|^2  (the Gram determinant of b_1..b_i),
//   lambda_ij = d_j · mu_ij                 (j < i),
// both integers. Size reduction subtracts round(lambda_kl / d_l) · b_l, and
// b_(k-1), b_k are swapped while
//   100 · (d_k · d_(k-2) + lambda_(k,k-1)^2) < 99 · d_(k-1)^2,
// which is Lovasz's condition |b_k*|^2 < (delta - mu^2) |b_(k-1)*|^2
// multiplied out. Every division the algorithm makes is exact except the
// rounded quotient of the size reduction. The result is LLL-reduced with
// |mu_ij| <= 1/2 and delta = 0.99, as fplll's and PARI's are (they allow
// eta = 0.51); the shortest vector that the enumeration proves from it is
// the same.
//
// Arithmetic: every value (entries of b, d_i, lambda_ij and each product
// and sum on the way) is a signed integer of at most 896 bits (fourteen
// 64-bit limbs, GMP's mpn kernels on fixed arrays, nothing allocated).
// Why that holds for the dual basis of an LCG, grown one coordinate at a
// time (dual_lattice.h), with M' <= 2^128 and t <= 8:
//   - the rows handed in have entries of at most 2^128 in size and lengths
//     |b_i| <= sqrt(8) · 2^128 < 2^130 (the reduced rows of t - 1, no
//     longer than M'·e1 and the others of the basis they came from, and
//     (-B^t mod M', 0, ..., 0, 1));
//   - d_i of the rows handed in is at most M'^2 <= 2^256: the first t - 1
//     rows span the lattice of dimension t - 1 (d = M'^2, and a reduced
//     basis's leading d_i are no larger), the last adds a unit in the new
//     coordinate (d_t = M'^2); LLL never raises a d_i (a swap lowers
//     d_(k-1) below delta times itself, size reduction leaves it), so every
//     d_i stays at most 2^256;
//   - |lambda_ij| <= sqrt(d_j · d_(j-1)) · |b_i| (Cauchy-Schwarz on
//     mu_ij · b_j* against b_i), below 2^256 · 2^130 = 2^386; after size
//     reduction |lambda_ij| <= d_j / 2 <= 2^255;
//   - the Gram-Schmidt step's running value u (algorithm 2.6.7, step 2) is
//     d_i times an inner product of two projections, at most
//     2^256 · 2^260, and the largest product it forms, d_(i+1) · u, is
//     below 2^772; a swap's products are below 2^256 · 2^386 = 2^642 and
//     its sum d_k·d_(k-2) + lambda^2 below 2^514; Lovasz's test forms
//     100 · 2^514 < 2^521.
// So 896 bits hold every value with a margin of more than 120 bits for the
// growth of a row during size reduction.
// Those bounds are not taken on trust: every operation checks that its
// result fits 768 bits, every exact division checks its remainder, and
// the reduction declines (returns false, the rows unchanged) when a check
// fails, when the basis is not t independent rows of length t <= 8, or
// when an entry of the result exceeds 2^256. The caller then hands the
// basis to a reduction library (SmallReductionFirst below).
#pragma once

#include <stdexcept>
#include <vector>

#include "lcg/arithmetic/signed_integer.h"
#include "lcg/lattice/reduction_engine.h"

namespace lcg {

// Reduces the rows in place; false, the rows unchanged, when it declines
// (see above).
bool SmallReduce(std::vector<LatticeVector>& rows);

// The own reduction declined and no engine was there to take the basis.
class ReductionDeclined : public std::runtime_error {
public:
    ReductionDeclined() : std::runtime_error("the own reduction declined this basis") {}
};

// An engine that reduces with SmallReduce and hands every basis it
// declines (and every basis above t = 8) to `fallback`, with the
// fallback's proved enumeration. Without a fallback, Reduce throws
// ReductionDeclined where it declines and ProvedShortest answers nothing
// (so a dimension above 8 throws UnprovedShortestVector). The fallback
// must outlive the engine. Stateless: any number of threads at once.
class SmallReductionFirst : public ReductionEngine {
public:
    explicit SmallReductionFirst(const ReductionEngine* fallback = nullptr) : fallback_(fallback) {}
    void Reduce(std::vector<LatticeVector>& rows) const override;
    std::optional<ShortVector> ProvedShortest(const std::vector<LatticeVector>& rows) const override;

private:
    const ReductionEngine* fallback_;
};

// The engine without a fallback, for a program that has no reduction
// library loaded.
const ReductionEngine& SmallReductionEngine();

}  // namespace lcg
