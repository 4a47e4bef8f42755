// Knuth's Algorithm S for t = 2, on signed naturals.
#include "lcg/plane/plane_lattice.h"

#include <optional>

namespace lcg {
namespace {

struct Signed {
    bool negative = false;
    Natural magnitude;
};

Signed Minus(const Signed& a, const Signed& b) {
    if (a.negative != b.negative) return {a.negative, a.magnitude + b.magnitude};
    if (a.magnitude >= b.magnitude) return {a.negative, a.magnitude - b.magnitude};
    return {!a.negative, b.magnitude - a.magnitude};
}

Signed Times(const Natural& q, const Signed& a) { return {a.negative, q * a.magnitude}; }

// u^2 + v^2, or nothing when it passes 2^256 - 1 (longer than any vector
// the algorithm keeps).
std::optional<Natural> Norm(const Signed& u, const Signed& v) {
    const auto u2 = CheckedMul(u.magnitude, u.magnitude);
    const auto v2 = CheckedMul(v.magnitude, v.magnitude);
    if (!u2 || !v2) return std::nullopt;
    return CheckedAdd(*u2, *v2);
}

bool Shorter(const std::optional<Natural>& norm, const Natural& than) { return norm && *norm < than; }

// The dual vector (h, -p) of the pair h = a·p (mod m).
std::array<SignedInteger, 2> Dual(const Signed& h, const Signed& p) {
    return {SignedInteger{h.negative && !h.magnitude.IsZero(), h.magnitude},
            SignedInteger{!p.negative && !p.magnitude.IsZero(), p.magnitude}};
}

// The basis (0, p), (h', p') once the Euclidean step has reached h = 0:
// the second vector is shortened by the nearest multiple of the first,
// and the shorter of the two is the shortest vector.
PlaneLattice Finish(const Signed& hPrime, const Signed& pPrime, const Signed& p) {
    const Natural& step = p.magnitude;
    Signed reduced = pPrime;
    reduced.magnitude = pPrime.magnitude % step;
    if (reduced.magnitude + reduced.magnitude > step) reduced = {!pPrime.negative, step - reduced.magnitude};
    const Signed zero{};
    const Natural pairNorm = *Norm(hPrime, reduced);
    const Natural axisNorm = *Norm(zero, p);
    PlaneLattice result{axisNorm, Dual(zero, p), Dual(hPrime, reduced)};
    if (pairNorm < axisNorm) {
        result.nu2 = pairNorm;
        std::swap(result.shortest, result.other);
    }
    return result;
}


Signed FromInteger(const SignedInteger& n) { return {n.negative, n.magnitude}; }

Signed Plus(const Signed& a, const Signed& b) { return Minus(a, Signed{!b.negative, b.magnitude}); }

// other - q·shortest with q the nearest integer to <shortest, other> /
// |shortest|^2: a basis whose second vector is as short as it can be
// against the first (Gauss-reduced).
void SizeReduce(PlaneLattice& lattice) {
    const Signed u0 = FromInteger(lattice.shortest[0]), u1 = FromInteger(lattice.shortest[1]);
    const Signed o0 = FromInteger(lattice.other[0]), o1 = FromInteger(lattice.other[1]);
    const Signed dot = Plus(Signed{u0.negative != o0.negative, u0.magnitude * o0.magnitude},
                            Signed{u1.negative != o1.negative, u1.magnitude * o1.magnitude});
    const Natural& norm = lattice.nu2;
    const Natural q = (dot.magnitude + dot.magnitude + norm) / (norm + norm);  // round(|dot| / norm)
    if (q.IsZero()) return;
    const Signed step{dot.negative, q};
    const Signed r0 = Minus(o0, Signed{step.negative != u0.negative, q * u0.magnitude});
    const Signed r1 = Minus(o1, Signed{step.negative != u1.negative, q * u1.magnitude});
    lattice.other = {SignedInteger{r0.negative && !r0.magnitude.IsZero(), r0.magnitude},
                     SignedInteger{r1.negative && !r1.magnitude.IsZero(), r1.magnitude}};
}

}  // namespace

static PlaneLattice Euclid(const Natural& b, const Natural& m) {
    if (b.IsZero()) {  // s1 = 0 mod m: (0, 1) is shortest
        return {Natural(1), {SignedInteger{}, SignedInteger{false, Natural(1)}},
                {SignedInteger{false, m}, SignedInteger{}}};
    }
    // S1: h = a, h' = m, p = 1, p' = 0, s = 1 + a^2.
    Signed h{false, b}, hPrime{false, m}, p{false, Natural(1)}, pPrime{};
    Natural s = *Norm(h, p);
    bool shortestIsPrime = false;
    Signed u, v;
    for (;;) {  // S2: one Euclidean step while the vectors get shorter
        const Natural q = hPrime.magnitude / h.magnitude;
        u = Minus(hPrime, Times(q, h));
        v = Minus(pPrime, Times(q, p));
        const auto norm = Norm(u, v);
        if (!Shorter(norm, s)) break;
        s = *norm;
        hPrime = h;
        h = u;
        pPrime = p;
        p = v;
        if (h.magnitude.IsZero()) return Finish(hPrime, pPrime, p);
    }
    // S3: one more candidate, u - h.
    u = Minus(u, h);
    v = Minus(v, p);
    const auto norm = Norm(u, v);
    if (Shorter(norm, s)) {
        s = *norm;
        hPrime = u;
        pPrime = v;
        shortestIsPrime = true;
    }
    PlaneLattice result{s, Dual(h, p), Dual(hPrime, pPrime)};
    if (shortestIsPrime) std::swap(result.shortest, result.other);
    return result;
}

PlaneLattice ReducePlaneLattice(const Natural& b, const Natural& m) {
    PlaneLattice lattice = Euclid(b, m);
    SizeReduce(lattice);
    return lattice;
}

std::array<std::array<SignedInteger, 2>, 2> PairLatticeBasis(const Natural& b, const Natural& m) {
    const PlaneLattice dual = ReducePlaneLattice(b % m, m);
    const auto turn = [](const std::array<SignedInteger, 2>& s) {
        return std::array<SignedInteger, 2>{s[1], SignedInteger{!s[0].negative && !s[0].IsZero(), s[0].magnitude}};
    };
    return {turn(dual.shortest), turn(dual.other)};
}

}  // namespace lcg
