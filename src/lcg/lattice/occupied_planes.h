// The planes of one family that hold at least one point of a generator,
// counted exactly.
//
// The points. For a state x the point is p(x) = (x, f(x), ..., f^(t-1)(x))
// in [0, M-1]^t, and p(x + k) = p(x) + k·v (mod M) with v = (1, B, ...,
// B^(t-1)) mod M. So the points of the states of one class x = a (mod d)
// (d = 1: every state; d = 4: the odd states of a multiplicative generator
// mod 2^e, classes 1 and 3) are exactly the points of the coset
// p(a) + L in the box [0, M-1]^t, L the lattice spanned by d·v and M·Z^t:
// any q of the coset in the box has q_1 = a (mod d) (as d divides M), and
// q is the point of the state q_1. A class is given by one of its points
// (an anchor) and the step d·v mod M.
//
// The family of a vector h is that of the planes h·p = S. The count is the
// number of distinct values h·p over the points of every class.
//
// Reduction. Since M·e_i lies in L, a coordinate with h_i = 0 is dropped:
// a point of the projected coset in the projected box lifts to a point in
// the box. Reflecting q_i = M - 1 - p_i where h_i < 0 makes every weight
// w_i = |h_i| positive; the box stays [0, M-1]^t' and S = w·q + constant.
// The values w·q of a coset's points lie in rho + g·Z, g the gcd of w·b
// over a basis b of the projected lattice L', and every such S in
// [0, (M-1)·|w|_1] is a plane whose points form a coset of
// L_h = L' ∩ w^⊥ (a vector u of L' with w·u = g steps from plane to plane).
//
// Middle planes are occupied. Let mu be the covering radius of L_h: every
// point of its span lies within mu of a lattice point. A plane S with
// mu·|w|_1 <= S <= (M-1-mu)·|w|_1 holds the point c = S/|w|_1·(1, ..., 1)
// of its slice, whose coordinates lie in [mu, M-1-mu]; the slice (plane
// ∩ box) holds the (t'-1)-ball of radius mu about c, and so a point of
// the plane's coset. mu is bounded by (1/2)·sqrt(sum |b*_i|^2), b* the
// Gram-Schmidt vectors of any basis of L_h (Babai's nearest plane), taken
// from an LLL-reduced basis; in long double with a relative margin of
// 1e-6, far above the rounding of a reduced basis in at most 7 dimensions,
// or from the exact sum of the |b_i|^2 when the reduction did not settle.
//
// The rest are decided. The planes outside that range, near either end,
// are walked inward from both ends and each is decided exactly: for t' = 1
// every plane in range holds its point; for t' = 2 the plane is a line and
// its points an arithmetic progression on a segment (integer ceilings and
// floors); for t' >= 3 the plane's coset is enumerated (Fincke-Pohst over
// the reduced basis of L_h) in the ball about the centre of the slice's
// bounding box, projected onto the plane, whose radius holds the whole
// slice, until the first point in the box. The floating point only steers
// the enumeration (with a margin); membership in the box is tested in
// integers. The classes' sets of planes are joined exactly.
//
// The cost is that of one reduction in t'-1 <= 7 dimensions and of the
// planes decided, about mu·|w|_1/g of them at each end: a few for the
// families of fewest planes. A very skewed L_h (a long basis vector) has
// many, up to every plane when 2·mu > M - 1; each is still decided. Where
// the enumerations would meet more than about 16384 lattice points in all
// (t' >= 3 and M small beside the covering radius: a few points spread
// over many dimensions) and M <= 2^22, the count visits every state
// instead, marking its plane: M·t' steps.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/arithmetic/signed_integer.h"

namespace lcg {

struct PlanePoints {
    Natural m;                                 // 1 <= m <= 2^128
    std::vector<Natural> step;                 // d·v mod m, t entries
    std::vector<std::vector<Natural>> anchors;  // one point of each class, t entries below m
};

// The number of distinct values h·p over the points (0 for h = 0).
Natural OccupiedPlaneCount(const LatticeVector& h, const PlanePoints& points);

// The same, every plane not proved decided on the lattice, never by the
// count over the states (for the tests of the lattice route).
Natural OccupiedPlaneCountOnTheLattice(const LatticeVector& h, const PlanePoints& points);

// The same for many vectors over one set of points, keeping the reduced
// bases of the projected lattices between them. For one thread.
class OccupiedPlanes {
public:
    explicit OccupiedPlanes(PlanePoints points);
    ~OccupiedPlanes();
    OccupiedPlanes(const OccupiedPlanes&) = delete;
    OccupiedPlanes& operator=(const OccupiedPlanes&) = delete;

    Natural Count(const LatticeVector& h);
    // The count when it is at most `limit`; nothing when it is more (known
    // as soon as more planes than that are found to hold points).
    std::optional<Natural> CountAtMost(const LatticeVector& h, const Natural& limit);
    // OccupiedPlaneLowerBound.
    Natural LowerBound(const LatticeVector& h, const Natural& nu2) const;

private:
    struct Cache;
    PlanePoints points_;
    std::unique_ptr<Cache> cache_;
};

// A lower bound on OccupiedPlaneCount(h, points) that needs no reduction:
// the planes that meet the box less those not proved occupied with the
// covering radius bounded through the dual lattice. For h/g primitive in
// the dual L'* of L' (it is: w·L' = g·Z), the dual of L_h is the
// projection of L'* onto w^⊥, whose nonzero vectors y have
// |proj y|·|w|/g >= the area of the 2-dimensional lattice spanned by y and
// w/g >= (sqrt 3 / 2)·lambda_1(L'*)^2 (Hermite's constant in the plane);
// Banaszczyk's transference, mu(L_h)·lambda_1(L_h*) <= n/2, then gives
// mu(L_h) <= n·|w|/(sqrt 3·g·lambda_1(L'*)^2), n = t' - 1.
// lambda_1(L'*) >= lambda_1(L*) = nu/M, nu the length of the shortest
// nonzero s with s·(d·v) = 0 (mod M): `nu2` is its square (or any lower
// bound on it).
Natural OccupiedPlaneLowerBound(const LatticeVector& h, const PlanePoints& points, const Natural& nu2);

}  // namespace lcg
