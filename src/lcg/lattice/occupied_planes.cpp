// The occupied planes of one family: the lattice of a plane, its covering
// radius, and the planes near the ends decided one by one.
#include "lcg/lattice/occupied_planes.h"

#include <gmpxx.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "lcg/lattice/gmp_natural.h"

namespace lcg {
namespace {

using Z = mpz_class;
using ZVector = std::vector<Z>;
using Real = long double;

constexpr Real kMargin = 1e-6L;          // on a covering radius from a reduced basis
constexpr Real kRoundingMargin = 1e-12L;  // on a value converted to long double
constexpr int kMaxReductionSteps = 20000;
constexpr Real kLongEnumeration = 16384;
constexpr long kMostNodes = 1l << 11;
constexpr unsigned long kMostUndecided = 64;  // planes to decide one by one  // of one plane's enumeration

// A plane's enumeration passed kMostNodes: the plane is left undecided.
struct EnumerationTooLong {};       // lattice points, about, over all planes to decide
constexpr unsigned long kMostStates = 1ul << 22;  // for a count over the states

Z FromNatural(const Natural& n) {
    Z z;
    SetNatural(z.get_mpz_t(), n);
    return z;
}

// The value to 64 bits, truncated toward zero (relative error below 2^-63).
Real ToReal(const Z& z) {
    if (z.fits_slong_p()) return static_cast<Real>(z.get_si());
    const std::size_t bits = mpz_sizeinbase(z.get_mpz_t(), 2);
    Z magnitude = abs(z);
    long shift = 0;
    if (bits > 64) {
        shift = static_cast<long>(bits - 64);
        magnitude >>= static_cast<mp_bitcnt_t>(shift);
    }
    const Real value = std::ldexp(static_cast<Real>(magnitude.get_ui()), static_cast<int>(shift));
    return sgn(z) < 0 ? -value : value;
}

// The integer nearest x (ties either way), exactly; x finite.
Z RoundToInteger(Real x) {
    const Real r = std::nearbyint(x);
    if (std::fabs(r) < 9.0e18L) return Z(static_cast<long>(r));
    int exponent = 0;
    const Real fraction = std::frexp(std::fabs(r), &exponent);  // r = fraction·2^exponent, fraction in [1/2, 1)
    if (!std::isfinite(r)) throw std::overflow_error("OccupiedPlaneCount: a value beyond long double");
    Z z(static_cast<unsigned long>(std::ldexp(fraction, 64)));
    if (exponent >= 64)
        z <<= static_cast<mp_bitcnt_t>(exponent - 64);
    else
        z >>= static_cast<mp_bitcnt_t>(64 - exponent);  // r is an integer: nothing is lost
    return r < 0 ? Z(-z) : z;
}

// ceil(x) for x >= 0, or an integer above it.
Z CeilToInteger(Real x) {
    if (x <= 0) return Z(0);
    return RoundToInteger(std::ceil(x)) + 1;
}

Z Dot(const ZVector& a, const ZVector& b) {
    Z sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
    return sum;
}

Z FloorDivide(const Z& a, const Z& b) {
    Z q;
    mpz_fdiv_q(q.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return q;
}

Z CeilDivide(const Z& a, const Z& b) {
    Z q;
    mpz_cdiv_q(q.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return q;
}

void AddMultiple(ZVector& target, const ZVector& row, const Z& factor) {
    for (std::size_t i = 0; i < target.size(); ++i) target[i] += factor * row[i];
}

// Gram-Schmidt of rows in long double: mu[i][j] and r[i] = |b*_i|^2.
struct GramSchmidt {
    std::vector<std::vector<Real>> mu;
    std::vector<Real> r;
    std::vector<std::vector<Real>> star;
};

GramSchmidt Orthogonalise(const std::vector<ZVector>& rows) {
    const std::size_t n = rows.size(), d = n ? rows[0].size() : 0;
    GramSchmidt gs;
    gs.mu.assign(n, std::vector<Real>(n, 0.0L));
    gs.r.assign(n, 0.0L);
    gs.star.assign(n, std::vector<Real>(d, 0.0L));
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<Real> row(d);
        for (std::size_t k = 0; k < d; ++k) row[k] = ToReal(rows[i][k]);
        gs.star[i] = row;
        for (std::size_t j = 0; j < i; ++j) {
            Real dot = 0;
            for (std::size_t k = 0; k < d; ++k) dot += row[k] * gs.star[j][k];
            gs.mu[i][j] = gs.r[j] > 0 ? dot / gs.r[j] : 0.0L;
            for (std::size_t k = 0; k < d; ++k) gs.star[i][k] -= gs.mu[i][j] * gs.star[j][k];
        }
        Real norm = 0;
        for (std::size_t k = 0; k < d; ++k) norm += gs.star[i][k] * gs.star[i][k];
        gs.r[i] = norm;
    }
    return gs;
}

// LLL with delta 0.99: the decisions in long double, every change of the
// rows exact, so the rows always span the same lattice. True when the
// rows end up reduced (size-reduced to 0.51 and Lovász's condition, as far
// as long double sees).
bool Reduce(std::vector<ZVector>& rows) {
    const std::size_t n = rows.size();
    if (n <= 1) return true;
    const std::size_t d = rows[0].size();
    std::vector<std::vector<Real>> approximate(n, std::vector<Real>(d)), star(n, std::vector<Real>(d));
    std::vector<std::vector<Real>> mu(n, std::vector<Real>(n, 0.0L));
    std::vector<Real> r(n, 0.0L);
    const auto convert = [&](std::size_t i) {
        for (std::size_t k = 0; k < d; ++k) approximate[i][k] = ToReal(rows[i][k]);
    };
    // Row i against the Gram-Schmidt vectors of the rows before it.
    const auto orthogonalise = [&](std::size_t i) {
        star[i] = approximate[i];
        for (std::size_t j = 0; j < i; ++j) {
            Real dot = 0;
            for (std::size_t k = 0; k < d; ++k) dot += approximate[i][k] * star[j][k];
            mu[i][j] = r[j] > 0 ? dot / r[j] : 0.0L;
            for (std::size_t k = 0; k < d; ++k) star[i][k] -= mu[i][j] * star[j][k];
        }
        Real norm = 0;
        for (std::size_t k = 0; k < d; ++k) norm += star[i][k] * star[i][k];
        r[i] = norm;
    };
    for (std::size_t i = 0; i < n; ++i) convert(i);
    orthogonalise(0);
    std::size_t k = 1;
    int step = 0;
    for (; step < kMaxReductionSteps && k < n; ++step) {
        // Size-reduce row k, again while a multiplier was large (its
        // rounding may have left a remainder).
        for (int pass = 0; pass < 64; ++pass) {
            orthogonalise(k);
            bool changed = false, large = false;
            for (std::size_t j = k; j-- > 0;) {
                if (std::fabs(mu[k][j]) <= 0.51L) continue;
                const Z q = RoundToInteger(mu[k][j]);
                AddMultiple(rows[k], rows[j], Z(-q));
                const Real qr = ToReal(q);
                for (std::size_t i = 0; i < j; ++i) mu[k][i] -= qr * mu[j][i];
                mu[k][j] -= qr;
                changed = true;
                large = large || std::fabs(qr) > 1.0e6L;
            }
            if (!changed) break;
            convert(k);
            if (!large) break;
        }
        orthogonalise(k);
        const Real m = mu[k][k - 1];
        if (r[k] >= (0.99L - m * m) * r[k - 1]) {
            ++k;
        } else {
            std::swap(rows[k], rows[k - 1]);
            std::swap(approximate[k], approximate[k - 1]);
            k = std::max<std::size_t>(k - 1, 1);
            if (k == 1) orthogonalise(0);
        }
    }
    if (k < n) return false;
    const GramSchmidt gs = Orthogonalise(rows);
    for (std::size_t i = 1; i < n; ++i) {
        for (std::size_t j = 0; j < i; ++j)
            if (std::fabs(gs.mu[i][j]) > 0.52L) return false;
        if (gs.r[i] < (0.98L - gs.mu[i][i - 1] * gs.mu[i][i - 1]) * gs.r[i - 1]) return false;
    }
    return true;
}

// A basis of the lattice the rows generate (at least as many rows as
// columns, of full rank), by Euclid's algorithm column by column.
std::vector<ZVector> BasisOf(std::vector<ZVector> rows) {
    const std::size_t d = rows[0].size();
    for (std::size_t column = 0; column < d; ++column) {
        for (;;) {
            std::size_t pivot = rows.size();
            for (std::size_t r = column; r < rows.size(); ++r)
                if (sgn(rows[r][column]) != 0 && (pivot == rows.size() || abs(rows[r][column]) < abs(rows[pivot][column])))
                    pivot = r;
            if (pivot == rows.size()) throw std::logic_error("OccupiedPlaneCount: dependent lattice");
            std::swap(rows[pivot], rows[column]);
            bool done = true;
            for (std::size_t r = column + 1; r < rows.size(); ++r) {
                if (sgn(rows[r][column]) == 0) continue;
                Z q;
                mpz_tdiv_q(q.get_mpz_t(), rows[r][column].get_mpz_t(), rows[column][column].get_mpz_t());
                AddMultiple(rows[r], rows[column], Z(-q));
                done = done && sgn(rows[r][column]) == 0;
            }
            if (done) break;
        }
    }
    rows.resize(d);
    return rows;
}

// One family over the reduced coordinates.
struct Family {
    Z m, top;                    // M and (M - 1)·|w|_1
    ZVector w;                   // the weights, all positive
    Z total;                     // |w|_1
    std::vector<ZVector> anchors;  // one point of each class, reflected
    ZVector step;                // d·v, reflected
    Z g;                         // w·L' = g·Z
    std::vector<std::size_t> kept;  // the coordinates with h_i != 0
    std::vector<bool> reflected;    // h_i < 0, of those
};

Family Prepare(const LatticeVector& h, const PlanePoints& points) {
    if (h.size() != points.step.size()) throw std::invalid_argument("OccupiedPlaneCount: lengths differ");
    Family f;
    f.m = FromNatural(points.m);
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < h.size(); ++i) {
        if (h[i].IsZero()) continue;
        kept.push_back(i);
        f.reflected.push_back(h[i].negative);
        f.w.push_back(FromNatural(h[i].magnitude));
        f.step.push_back(h[i].negative ? Z(-FromNatural(points.step[i])) : FromNatural(points.step[i]));
    }
    for (const std::vector<Natural>& anchor : points.anchors) {
        if (anchor.size() != h.size()) throw std::invalid_argument("OccupiedPlaneCount: lengths differ");
        ZVector q;
        for (std::size_t i : kept) {
            const Z p = FromNatural(anchor[i]);
            q.push_back(h[i].negative ? Z(f.m - 1 - p) : p);
        }
        f.anchors.push_back(std::move(q));
    }
    f.total = 0;
    for (const Z& e : f.w) f.total += e;
    f.top = (f.m - 1) * f.total;
    // L' is spanned by the step and M·e_i: w·L' = gcd(w·step, M·gcd(w))·Z.
    Z common = 0;
    for (const Z& e : f.w) common = gcd(common, e);
    f.g = gcd(Dot(f.w, f.step), f.m * common);
    f.kept = std::move(kept);
    return f;
}

// The planes rho + k·g in [0, top] for each class, and the union of
// value sets (closed intervals of one progression each) counted.
struct Progression {
    Z rho;  // in [0, g)
};

Z Residue(const Z& a, const Z& g) {
    Z r;
    mpz_fdiv_r(r.get_mpz_t(), a.get_mpz_t(), g.get_mpz_t());
    return r;
}

// #{S = rho (mod g) : lo <= S <= hi}.
Z PlanesBetween(const Z& rho, const Z& g, const Z& lo, const Z& hi) {
    if (lo > hi) return Z(0);
    const Z first = CeilDivide(lo - rho, g), last = FloorDivide(hi - rho, g);
    return last >= first ? Z(last - first + 1) : Z(0);
}

Natural ToNaturalChecked(const Z& z) { return ToNatural(z.get_mpz_t()); }

// The plane lattice and the search for a point on one plane.
class PlaneDecider {
public:
    // `basis`: a reduced basis of L' (reflected as f is).
    PlaneDecider(const Family& f, std::vector<ZVector> basis) : f_(f) {
        // Euclid on the values w·b/g: one row ends with ±1 (u, stepping
        // one plane), the others with 0 (a basis of L_h).
        std::vector<Z> a;
        for (const ZVector& b : basis) a.push_back(Z(Dot(f.w, b) / f.g));
        for (;;) {
            std::size_t pivot = a.size();
            for (std::size_t r = 0; r < a.size(); ++r)
                if (sgn(a[r]) != 0 && (pivot == a.size() || abs(a[r]) < abs(a[pivot]))) pivot = r;
            bool done = true;
            for (std::size_t r = 0; r < a.size(); ++r) {
                if (r == pivot || sgn(a[r]) == 0) continue;
                Z q;
                mpz_tdiv_q(q.get_mpz_t(), a[r].get_mpz_t(), a[pivot].get_mpz_t());
                AddMultiple(basis[r], basis[pivot], Z(-q));
                a[r] -= q * a[pivot];
                done = done && sgn(a[r]) == 0;
            }
            if (done) {
                u_ = basis[pivot];
                if (sgn(a[pivot]) < 0)
                    for (Z& e : u_) e = -e;
                for (std::size_t r = 0; r < a.size(); ++r)
                    if (r != pivot) kernel_.push_back(basis[r]);
                break;
            }
        }
        const bool reduced = Reduce(kernel_);
        gs_ = Orthogonalise(kernel_);
        for (const ZVector& row : kernel_) {
            kernelReal_.emplace_back();
            for (const Z& e : row) kernelReal_.back().push_back(ToReal(e));
        }
        // u size-reduced against L_h: w·u stays g.
        for (std::size_t j = kernel_.size(); j-- > 0;) {
            const GramSchmidt with = Orthogonalise([&] {
                std::vector<ZVector> rows = kernel_;
                rows.push_back(u_);
                return rows;
            }());
            const Real m = with.mu[kernel_.size()][j];
            if (std::fabs(m) > 0.5L) AddMultiple(u_, kernel_[j], Z(-RoundToInteger(m)));
        }
        // The covering radius of L_h: (1/2)·sqrt(sum |b*_i|^2) <= (1/2)·sqrt(sum |b_i|^2).
        Z exact = 0;
        for (const ZVector& b : kernel_) exact += Dot(b, b);
        Real bound = std::sqrt(ToReal(exact)) * (1.0L + kRoundingMargin);
        if (reduced) {
            Real sum = 0;
            for (Real r : gs_.r) sum += r;
            bound = std::min(bound, std::sqrt(sum) * (1.0L + kMargin));
        }
        mu_ = bound / 2;
        // Planes S with mu·|w|_1 <= S <= top - mu·|w|_1 hold a point.
        proved_ = CeilToInteger(mu_ * ToReal(f.total) * (1.0L + kRoundingMargin));
    }

    const Z& Proved() const { return proved_; }

    // About how many lattice points an enumeration meets in the ball of
    // `radius`: its volume over the determinant of L_h.
    Real EnumerationEstimate(Real radius) const {
        const std::size_t n = kernel_.size();
        Real log = std::lgamma(0.5L) * 0 + static_cast<Real>(n) / 2 * std::log(3.14159265358979323846L) -
                   std::lgamma(static_cast<Real>(n) / 2 + 1) + static_cast<Real>(n) * std::log(radius + 1);
        for (Real r : gs_.r) log -= std::log(r) / 2;
        return std::exp(std::min(log, 1000.0L));
    }

    // Whether the plane w·q = S (S = w·anchor mod g) holds a point of the
    // class of `anchor`.
    bool Holds(const ZVector& anchor, const Z& s) const {
        const Z k = (s - Dot(f_.w, anchor)) / f_.g;
        ZVector y = anchor;
        AddMultiple(y, u_, k);
        const std::size_t n = kernel_.size();
        if (n == 0) return InBox(y);
        if (n == 1) return LineHolds(y);
        return SliceHolds(y, s);
    }

private:
    bool InBox(const ZVector& y) const {
        for (const Z& e : y)
            if (sgn(e) < 0 || e >= f_.m) return false;
        return true;
    }

    // y + z·c in the box for some integer z.
    bool LineHolds(const ZVector& y) const {
        const ZVector& c = kernel_[0];
        bool bounded = false;
        Z low, high;
        for (std::size_t i = 0; i < y.size(); ++i) {
            const Z a = -y[i], b = f_.m - 1 - y[i];  // a <= z·c_i <= b
            if (sgn(c[i]) == 0) {
                if (sgn(a) > 0 || sgn(b) < 0) return false;
                continue;
            }
            Z lo = sgn(c[i]) > 0 ? CeilDivide(a, c[i]) : CeilDivide(b, c[i]);
            Z hi = sgn(c[i]) > 0 ? FloorDivide(b, c[i]) : FloorDivide(a, c[i]);
            if (!bounded) {
                low = lo;
                high = hi;
                bounded = true;
            } else {
                low = std::max(low, lo);
                high = std::min(high, hi);
            }
        }
        return !bounded || low <= high;
    }

    // A point of y + L_h in the slice of S, by enumeration in the ball
    // about the projected centre of the slice's bounding box.
    bool SliceHolds(ZVector y, const Z& s) const {
        const std::size_t d = y.size(), n = kernel_.size();
        ZVector low(d), high(d);
        for (std::size_t i = 0; i < d; ++i) {
            low[i] = std::max(Z(0), CeilDivide(s - (f_.total - f_.w[i]) * (f_.m - 1), f_.w[i]));
            high[i] = std::min(Z(f_.m - 1), FloorDivide(s, f_.w[i]));
            if (low[i] > high[i]) return false;
        }
        Real halfDiagonal2 = 0;
        for (std::size_t i = 0; i < d; ++i) {
            const Real half = ToReal(Z(high[i] - low[i])) / 2;
            halfDiagonal2 += half * half;
        }
        Real ww = ToReal(Dot(f_.w, f_.w));
        std::vector<Real> target(d);
        Real radius = 0, targetLength = 0;
        for (int round = 0; round < 12; ++round) {
            ZVector twice(d);
            for (std::size_t i = 0; i < d; ++i) twice[i] = low[i] + high[i] - 2 * y[i];
            const Real wd = ToReal(Dot(f_.w, twice)) / 2;
            targetLength = 0;
            for (std::size_t i = 0; i < d; ++i) {
                target[i] = ToReal(twice[i]) / 2 - wd / ww * ToReal(f_.w[i]);
                targetLength += target[i] * target[i];
            }
            targetLength = std::sqrt(targetLength);
            radius = std::sqrt(std::max(0.0L, halfDiagonal2 - wd * wd / ww));
            // The target in the basis: move y by the rounded coefficients
            // while they are large.
            std::vector<Real> tau = Coefficients(target);
            bool large = false;
            for (Real c : tau) large = large || std::fabs(c) > 1.0e6L;
            if (!large) break;
            for (std::size_t j = 0; j < n; ++j) AddMultiple(y, kernel_[j], RoundToInteger(tau[j]));
        }
        const Real reach = (radius + 1.0e-9L * (targetLength + std::sqrt(halfDiagonal2))) * (1.0L + kMargin) + 1.0L;
        // tau_j: the target's Gram-Schmidt coordinates.
        std::vector<Real> tau(n, 0.0L);
        for (std::size_t j = 0; j < n; ++j) {
            Real dot = 0;
            for (std::size_t k = 0; k < d; ++k) dot += target[k] * gs_.star[j][k];
            tau[j] = dot / gs_.r[j];
        }
        std::vector<long> z(n, 0);
        yReal_.assign(d, 0.0L);
        for (std::size_t i = 0; i < d; ++i) yReal_[i] = ToReal(y[i]);
        nodes_ = 0;
        return Enumerate(static_cast<int>(n) - 1, 0.0L, reach * reach, tau, z, y);
    }

    // The coefficients of a vector of span(L_h) in its basis (least squares).
    std::vector<Real> Coefficients(const std::vector<Real>& target) const {
        const std::size_t n = kernel_.size(), d = target.size();
        std::vector<Real> tau(n, 0.0L);
        for (std::size_t j = 0; j < n; ++j) {
            Real dot = 0;
            for (std::size_t k = 0; k < d; ++k) dot += target[k] * gs_.star[j][k];
            tau[j] = dot / gs_.r[j];
        }
        // From Gram-Schmidt coordinates to basis coordinates: back-substitution.
        for (std::size_t j = n; j-- > 0;)
            for (std::size_t i = j + 1; i < n; ++i) tau[j] -= tau[i] * gs_.mu[i][j];
        return tau;
    }

    bool Enumerate(int level, Real partial, Real reach2, const std::vector<Real>& tau, std::vector<long>& z,
                   const ZVector& y) const {
        const auto k = static_cast<std::size_t>(level);
        Real centre = tau[k];
        for (std::size_t i = k + 1; i < z.size(); ++i) centre -= static_cast<Real>(z[i]) * gs_.mu[i][k];
        const Real room = reach2 - partial;
        if (room < 0) return false;
        const Real width = std::sqrt(room / gs_.r[k]);
        const Real lowest = std::ceil(centre - width), highest = std::floor(centre + width);
        if (highest - lowest > static_cast<Real>(kMostNodes)) throw EnumerationTooLong();
        if (lowest > highest) return false;
        // Schnorr-Euchner order: from the value nearest the centre outward,
        // so that a plane holding points shows one early.
        const Real start = std::min(std::max(std::nearbyint(centre), lowest), highest);
        Real up = start, down = start - 1.0L;
        while (up <= highest || down >= lowest) {
            Real value;
            if (up > highest || (down >= lowest && centre - down < up - centre)) {
                value = down;
                down -= 1.0L;
            } else {
                value = up;
                up += 1.0L;
            }
            const Real offset = value - centre;
            z[k] = static_cast<long>(value);
            if (++nodes_ > kMostNodes) throw EnumerationTooLong();
            if (level > 0) {
                if (Enumerate(level - 1, partial + offset * offset * gs_.r[k], reach2, tau, z, y)) return true;
            } else {
                // Far outside the box in long double (|error| far below
                // the margin): no point; otherwise exactly.
                bool outside = false;
                const Real m = ToReal(f_.m), margin = 2.0L + 1.0e-12L * m;
                for (std::size_t i = 0; i < yReal_.size() && !outside; ++i) {
                    Real e = yReal_[i];
                    for (std::size_t j = 0; j < z.size(); ++j) e += static_cast<Real>(z[j]) * kernelReal_[j][i];
                    outside = e < -margin - 1.0e-12L * std::fabs(e) || e > m - 1 + margin + 1.0e-12L * std::fabs(e);
                }
                if (outside) continue;
                ZVector point = y;
                for (std::size_t j = 0; j < z.size(); ++j)
                    if (z[j] != 0) AddMultiple(point, kernel_[j], Z(z[j]));
                if (InBox(point)) return true;
            }
        }
        z[k] = 0;
        return false;
    }

    const Family& f_;
    mutable std::vector<Real> yReal_;
    std::vector<std::vector<Real>> kernelReal_;
    mutable long nodes_ = 0;
    ZVector u_;
    std::vector<ZVector> kernel_;
    GramSchmidt gs_;
    Real mu_ = 0;
    Z proved_;
};

// Closed intervals [lo, hi] of values of one progression mod g each,
// joined and counted.
Z CountUnion(std::vector<std::pair<Z, Z>> intervals, const Z& g) {
    std::sort(intervals.begin(), intervals.end(), [&g](const auto& a, const auto& b) {
        const Z ra = Residue(a.first, g), rb = Residue(b.first, g);
        if (ra != rb) return ra < rb;
        return a.first < b.first;
    });
    Z count = 0;
    std::size_t i = 0;
    while (i < intervals.size()) {
        const Z residue = Residue(intervals[i].first, g);
        Z lo = intervals[i].first, hi = intervals[i].second;
        ++i;
        while (i < intervals.size() && Residue(intervals[i].first, g) == residue && intervals[i].first <= hi + g) {
            hi = std::max(hi, intervals[i].second);
            ++i;
        }
        count += (hi - lo) / g + 1;
    }
    return count;
}

bool IsZeroVector(const LatticeVector& h) {
    for (const SignedInteger& e : h)
        if (!e.IsZero()) return false;
    return true;
}

}  // namespace

namespace {

// The count by visiting every state (each class's points are anchor +
// k·step mod M, k = 0 .. M/d - 1), marking its plane. Nothing when the
// states or the planes are too many; with `limit`, stops once more
// planes than that hold points.
std::optional<Z> CountOverStates(const Family& f, const Z* limit) {
    if (f.m > Z(kMostStates)) return std::nullopt;
    for (const Z& e : f.w)
        if (e > Z(kMostStates)) return std::nullopt;
    const Z planes = f.top / f.g + 2;
    if (planes > Z(kMostStates)) return std::nullopt;
    // Values below 2^22 · 2^22 · 8: machine words.
    const std::uint64_t m = f.m.get_ui(), g = static_cast<std::uint64_t>(ToNaturalChecked(f.g).Low());
    const std::size_t d = f.w.size();
    std::vector<std::uint64_t> w(d), step(d);
    for (std::size_t i = 0; i < d; ++i) {
        w[i] = f.w[i].get_ui();
        step[i] = Residue(f.step[i], f.m).get_ui();
    }
    const std::size_t most = limit ? static_cast<std::size_t>(std::min(*limit, Z(kMostStates)).get_ui()) : kMostStates;
    // One row of marks for each residue mod g the classes take.
    std::vector<std::pair<std::uint64_t, std::vector<bool>>> marks;
    std::size_t found = 0;
    Z common = f.m;  // the class of d·v and M·Z has M / gcd(M, d·v) states
    for (const Z& e : f.step) common = gcd(common, Residue(e, f.m));
    const auto states = static_cast<std::size_t>(Z(f.m / common).get_ui());
    for (const ZVector& anchor : f.anchors) {
        std::vector<std::uint64_t> q(d);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < d; ++i) {
            q[i] = anchor[i].get_ui();
            value += w[i] * q[i];
        }
        const std::uint64_t residue = value % g;
        std::vector<bool>* row = nullptr;
        for (auto& [r, bits] : marks)
            if (r == residue) row = &bits;
        if (!row) row = &marks.emplace_back(residue, std::vector<bool>(static_cast<std::size_t>(planes.get_ui()), false)).second;
        for (std::size_t k = 0; k < states; ++k) {
            value = 0;
            for (std::size_t i = 0; i < d; ++i) value += w[i] * q[i];
            const auto index = static_cast<std::size_t>(value / g);
            if (!(*row)[index]) {
                (*row)[index] = true;
                if (++found > most && limit) return Z(static_cast<unsigned long>(found));
            }
            for (std::size_t i = 0; i < d; ++i) {
                q[i] += step[i];
                if (q[i] >= m) q[i] -= m;
            }
        }
    }
    return Z(static_cast<unsigned long>(found));
}

// The reduced bases of the projected lattices L', one for each set of
// coordinates kept, unreflected.
struct ProjectedBases {
    std::vector<std::pair<std::vector<std::size_t>, std::vector<ZVector>>> bases;

    std::vector<ZVector> For(const Family& f, const PlanePoints& points) {
        std::vector<ZVector>* found = nullptr;
        for (auto& [kept, basis] : bases)
            if (kept == f.kept) found = &basis;
        if (!found) {
            const std::size_t d = f.kept.size();
            ZVector step;
            for (std::size_t i : f.kept) step.push_back(FromNatural(points.step[i]));
            std::vector<ZVector> generators = {step};
            for (std::size_t i = 0; i < d; ++i) {
                ZVector e(d, Z(0));
                e[i] = f.m;
                generators.push_back(std::move(e));
            }
            std::vector<ZVector> basis = BasisOf(std::move(generators));
            Reduce(basis);
            bases.emplace_back(f.kept, std::move(basis));
            found = &bases.back().second;
        }
        std::vector<ZVector> basis = *found;
        for (ZVector& row : basis)
            for (std::size_t i = 0; i < row.size(); ++i)
                if (f.reflected[i]) row[i] = -row[i];
        return basis;
    }
};

// The count, or once it is certain to pass `limit` (when given) any
// number above it.
Z CountPlanes(const LatticeVector& h, const PlanePoints& points, ProjectedBases& cache, const Z* limit,
              bool overStates = true) {
    if (IsZeroVector(h) || points.anchors.empty()) return Z(0);
    const Family f = Prepare(h, points);
    const PlaneDecider decider(f, cache.For(f, points));
    const Z& proved = decider.Proved();
    std::vector<std::pair<Z, Z>> occupied;
    struct Walk {
        std::size_t anchor;
        Z low, lowEnd;    // the planes low, low - g, ..., down to lowEnd, undecided
        Z high, highEnd;  // high, high + g, ..., up to highEnd
    };
    std::vector<Walk> walks;
    for (std::size_t i = 0; i < f.anchors.size(); ++i) {
        const Z rho = Residue(Dot(f.w, f.anchors[i]), f.g);
        const Z last = rho + FloorDivide(f.top - rho, f.g) * f.g;
        // The proved middle: the planes in [proved, top - proved].
        Z first = rho + CeilDivide(proved - rho, f.g) * f.g;
        if (first < rho) first = rho;
        Z lastProved = rho + FloorDivide(f.top - proved - rho, f.g) * f.g;
        if (lastProved > last) lastProved = last;
        if (first <= lastProved) {
            occupied.emplace_back(first, lastProved);
            walks.push_back({i, first - f.g, rho, lastProved + f.g, last});
        } else {
            walks.push_back({i, last, rho, last + f.g, last});  // every plane from the top down
        }
    }
    Z count = CountUnion(occupied, f.g);
    if (limit && count > *limit) return count;
    // Where the enumerations would be long (few points in many dimensions,
    // M small beside the covering radius) and the states few, every state
    // is visited instead.
    Z undecided = 0;
    for (const Walk& walk : walks)
        undecided += (walk.low - walk.lowEnd) / f.g + 1 + (walk.highEnd - walk.high) / f.g + 1;
    if (overStates && f.w.size() >= 3 && ToReal(undecided) * decider.EnumerationEstimate(std::sqrt(static_cast<Real>(f.w.size())) *
                                                                               ToReal(f.m) / 2) > kLongEnumeration) {
        if (const std::optional<Z> direct = CountOverStates(f, limit)) return *direct;
    }
    // Too many planes to decide (a plane lattice far from square, on a
    // large M): they are counted as they meet the box.
    if (overStates && undecided > kMostUndecided) {
        for (const Walk& walk : walks) {
            if (walk.low >= walk.lowEnd) occupied.emplace_back(walk.lowEnd, walk.low);
            if (walk.high <= walk.highEnd) occupied.emplace_back(walk.high, walk.highEnd);
        }
        return CountUnion(std::move(occupied), f.g);
    }
    // Each end inward, the planes next to the proved ones first: every
    // plane not proved is decided.
    for (Walk& walk : walks) {
        const ZVector& anchor = f.anchors[walk.anchor];
        for (;;) {
            const bool low = walk.low >= walk.lowEnd, high = walk.high <= walk.highEnd;
            if (!low && !high) break;
            for (int side = 0; side < 2; ++side) {
                if (side == 0 ? !low : !high) continue;
                Z& s = side == 0 ? walk.low : walk.high;
                bool holds = true;
                try {
                    holds = decider.Holds(anchor, s);
                } catch (const EnumerationTooLong&) {
                    holds = true;  // undecided: counted, as a plane that meets the box
                }
                if (holds) {
                    occupied.emplace_back(s, s);
                    if (limit) {
                        count = CountUnion(occupied, f.g);
                        if (count > *limit) return count;
                    }
                }
                if (side == 0)
                    s -= f.g;
                else
                    s += f.g;
            }
        }
    }
    return CountUnion(std::move(occupied), f.g);
}

}  // namespace

struct OccupiedPlanes::Cache {
    ProjectedBases bases;
};

OccupiedPlanes::OccupiedPlanes(PlanePoints points) : points_(std::move(points)), cache_(std::make_unique<Cache>()) {}
OccupiedPlanes::~OccupiedPlanes() = default;

Natural OccupiedPlanes::Count(const LatticeVector& h) {
    return ToNaturalChecked(CountPlanes(h, points_, cache_->bases, nullptr));
}

std::optional<Natural> OccupiedPlanes::CountAtMost(const LatticeVector& h, const Natural& limit) {
    const Z bound = FromNatural(limit);
    const Z count = CountPlanes(h, points_, cache_->bases, &bound);
    if (count > bound) return std::nullopt;
    return ToNaturalChecked(count);
}

Natural OccupiedPlanes::LowerBound(const LatticeVector& h, const Natural& nu2) const {
    return OccupiedPlaneLowerBound(h, points_, nu2);
}

Natural OccupiedPlaneCount(const LatticeVector& h, const PlanePoints& points) {
    return OccupiedPlanes(points).Count(h);
}

Natural OccupiedPlaneCountOnTheLattice(const LatticeVector& h, const PlanePoints& points) {
    ProjectedBases bases;
    return ToNaturalChecked(CountPlanes(h, points, bases, nullptr, false));
}

Natural OccupiedPlaneLowerBound(const LatticeVector& h, const PlanePoints& points, const Natural& nu2) {
    if (IsZeroVector(h) || points.anchors.empty()) return Natural();
    const Family f = Prepare(h, points);
    const std::size_t n = f.w.size() - 1;
    Z proved = 0;
    if (n > 0) {
        if (nu2.IsZero()) return Natural();
        const Real m = ToReal(f.m), g = ToReal(f.g);
        const Real mu = static_cast<Real>(n) * m * m * std::sqrt(ToReal(Dot(f.w, f.w))) /
                        (std::sqrt(3.0L) * g * ToReal(FromNatural(nu2)));
        proved = CeilToInteger(mu * ToReal(f.total) * (1.0L + kMargin));
    }
    Z best = 0, sum = 0;
    std::vector<Z> residues;
    bool distinct = true;
    for (const ZVector& anchor : f.anchors) {
        const Z rho = Residue(Dot(f.w, anchor), f.g);
        for (const Z& r : residues) distinct = distinct && r != rho;
        residues.push_back(rho);
        const Z bound = PlanesBetween(rho, f.g, proved, f.top - proved);
        best = std::max(best, bound);
        sum += bound;
    }
    return ToNaturalChecked(distinct ? sum : best);
}

}  // namespace lcg
