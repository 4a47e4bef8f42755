// Enumeration in the plane count over a reduced basis.
#include "lcg/lattice/fewest_planes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "lcg/lattice/figure_of_merit.h"
#include "lcg/lattice/gmp_natural.h"

namespace lcg {
namespace {

constexpr long double kMargin = 1e-9L;

long double Approximate(const SignedInteger& n) {
    const long double magnitude = ToLongDouble(n.magnitude);
    return n.negative ? -magnitude : magnitude;
}

class Search {
public:
    Search(const std::vector<LatticeVector>& basis, const LatticeVector& known, const PlanePoints* points,
           const Natural& nu2)
        : exact_(basis), t_(basis.size()), nu2_(nu2) {
        if (points) occupied_.emplace(*points);
        approximate_.assign(t_, std::vector<long double>(t_));
        for (std::size_t i = 0; i < t_; ++i)
            for (std::size_t j = 0; j < t_; ++j) approximate_[i][j] = Approximate(basis[i][j]);
        Consider(known);
        for (const LatticeVector& row : basis) Consider(row);
        Orthogonalise();
        Invert();
        x_.assign(t_, 0);
        projection_.assign(t_ + 1, std::vector<long double>(t_, 0.0L));
    }

    PlaneFamily Run() {
        Level(static_cast<int>(t_) - 1, 0.0L, true);
        return best_;
    }

private:
    // Ties go to the least vector in LexicographicallyLess, so that the
    // family does not depend on the basis; the bound lets every vector of
    // the best count through (|h|_1 <= count + 1).
    void Consider(LatticeVector h) {
        bool nonzero = false;
        for (const SignedInteger& e : h) nonzero = nonzero || !e.IsZero();
        if (!nonzero) return;
        Orient(h);
        Natural count;
        if (occupied_ && !best_.vector.empty()) {
            // Counted only as far as it could still win.
            const bool lesser = LexicographicallyLess(h, best_.vector);
            if (best_.count.IsZero() || (!lesser && best_.count == Natural(1))) return;
            const Natural least = occupied_->LowerBound(h, nu2_);
            if (least > best_.count || (least == best_.count && !lesser)) return;
            const std::optional<Natural> counted =
                occupied_->CountAtMost(h, lesser ? best_.count : best_.count - Natural(1));
            if (!counted) return;
            count = *counted;
        } else {
            count = occupied_ ? occupied_->Count(h) : PlaneCount(h);
        }
        if (best_.vector.empty() || count < best_.count ||
            (count == best_.count && LexicographicallyLess(h, best_.vector))) {
            best_ = {count, std::move(h)};
            const long double slack = occupied_ ? 3.0L + 2.0L * kEmptyPlaneAllowance : 1.0L;
            bound_ = (ToLongDouble(best_.count) + slack) * (1.0L + kMargin);
        }
    }

    // Gram-Schmidt in long double: mu_ij, r_i = |b*_i|^2 and the level
    // weights |b*_i|^2 / |b*_i|_inf.
    void Orthogonalise() {
        mu_.assign(t_, std::vector<long double>(t_, 0.0L));
        r_.assign(t_, 0.0L);
        weight_.assign(t_, 0.0L);
        std::vector<std::vector<long double>>& star = star_;
        star = approximate_;
        for (std::size_t i = 0; i < t_; ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                long double dot = 0.0L;
                for (std::size_t k = 0; k < t_; ++k) dot += approximate_[i][k] * star[j][k];
                mu_[i][j] = dot / r_[j];
                for (std::size_t k = 0; k < t_; ++k) star[i][k] -= mu_[i][j] * star[j][k];
            }
            long double norm = 0.0L, largest = 0.0L;
            for (std::size_t k = 0; k < t_; ++k) {
                norm += star[i][k] * star[i][k];
                largest = std::max(largest, std::fabs(star[i][k]));
            }
            r_[i] = norm;
            weight_[i] = largest > 0.0L ? norm / largest : 0.0L;
        }
    }

    // box_j = max_i |(B^-1)_ij|, by Gauss-Jordan elimination with partial
    // pivoting on the rows of B.
    void Invert() {
        std::vector<std::vector<long double>> a = approximate_;
        std::vector<std::vector<long double>> inverse(t_, std::vector<long double>(t_, 0.0L));
        for (std::size_t i = 0; i < t_; ++i) inverse[i][i] = 1.0L;
        for (std::size_t column = 0; column < t_; ++column) {
            std::size_t pivot = column;
            for (std::size_t row = column + 1; row < t_; ++row)
                if (std::fabs(a[row][column]) > std::fabs(a[pivot][column])) pivot = row;
            std::swap(a[pivot], a[column]);
            std::swap(inverse[pivot], inverse[column]);
            const long double p = a[column][column];
            if (p == 0.0L) throw std::logic_error("dependent lattice basis");
            for (std::size_t k = 0; k < t_; ++k) {
                a[column][k] /= p;
                inverse[column][k] /= p;
            }
            for (std::size_t row = 0; row < t_; ++row) {
                if (row == column || a[row][column] == 0.0L) continue;
                const long double f = a[row][column];
                for (std::size_t k = 0; k < t_; ++k) {
                    a[row][k] -= f * a[column][k];
                    inverse[row][k] -= f * inverse[column][k];
                }
            }
        }
        // inverse = B^-1; x = h·B^-1, so x_j = sum_i h_i (B^-1)_ij.
        box_.assign(t_, 0.0L);
        for (std::size_t j = 0; j < t_; ++j)
            for (std::size_t i = 0; i < t_; ++i) box_[j] = std::max(box_[j], std::fabs(inverse[i][j]));
    }

    // Chooses x_k for level k with the partial squared length `above` of
    // the levels above it. `zeroAbove`: every x above is 0, so only x_k >= 0
    // is tried (h and -h have the same count).
    void Level(int k, long double above, bool zeroAbove) {
        const auto ku = static_cast<std::size_t>(k);
        long double centre = 0.0L;
        for (std::size_t j = ku + 1; j < t_; ++j) centre -= static_cast<long double>(x_[j]) * mu_[j][ku];
        const long double radius2 = bound_ * bound_;
        const long double room = radius2 - above;
        if (room < 0.0L) return;
        long double reach = std::sqrt(room / r_[ku]);
        if (weight_[ku] > 0.0L) reach = std::min(reach, bound_ / weight_[ku]);
        long double low = std::ceil(centre - reach);
        long double high = std::floor(centre + reach);
        const long double box = std::floor(bound_ * box_[ku] * (1.0L + kMargin));
        low = std::max(low, -box);
        high = std::min(high, box);
        if (zeroAbove) low = std::max(low, 0.0L);
        const std::vector<long double>& outer = projection_[ku + 1];
        std::vector<long double>& inner = projection_[ku];
        for (long double value = low; value <= high; value += 1.0L) {
            const long double y = value - centre;
            const long double partial = above + y * y * r_[ku];
            if (partial > bound_ * bound_) continue;  // the bound may have shrunk
            // |h|_1 >= |h·p| / |p|_inf = |p|^2 / |p|_inf for p, the part of h
            // orthogonal to the levels below (h - p lies in their span).
            long double largest = 0.0L;
            for (std::size_t j = 0; j < t_; ++j) {
                inner[j] = outer[j] + y * star_[ku][j];
                largest = std::max(largest, std::fabs(inner[j]));
            }
            if (partial > bound_ * largest) continue;
            x_[ku] = static_cast<long>(value);
            if (k > 0) {
                Level(k - 1, partial, zeroAbove && x_[ku] == 0);
            } else if (!(zeroAbove && x_[ku] == 0)) {
                Leaf();
            }
        }
        x_[ku] = 0;
    }

    void Leaf() {
        long double l1 = 0.0L;
        for (std::size_t j = 0; j < t_; ++j) {
            long double coordinate = 0.0L;
            for (std::size_t i = 0; i < t_; ++i)
                if (x_[i] != 0) coordinate += static_cast<long double>(x_[i]) * approximate_[i][j];
            l1 += std::fabs(coordinate);
        }
        if (l1 > bound_ * (1.0L + kMargin)) return;
        // Exact.
        Consider(CombineRows(exact_, x_));
    }

    const std::vector<LatticeVector>& exact_;
    std::size_t t_;
    std::optional<OccupiedPlanes> occupied_;  // none: the count of the lattice through the origin
    Natural nu2_;                // with points: the squared shortest length of the points' dual lattice
    std::vector<std::vector<long double>> approximate_, mu_, star_;
    std::vector<std::vector<long double>> projection_;  // [k]: the part of h orthogonal to b_0..b_(k-1)
    std::vector<long double> r_, weight_, box_;
    std::vector<long> x_;
    PlaneFamily best_;
    long double bound_ = 0.0L;  // |h|_1 of a family as good is at most the best count + 1 (see the header with points)
};

}  // namespace

Natural PlaneCount(const LatticeVector& h) {
    Natural positive, negative;
    for (const SignedInteger& e : h) (e.negative ? negative : positive) += e.magnitude;
    const Natural l1 = positive + negative;
    if (!positive.IsZero() && !negative.IsZero()) return l1 - Natural(1);
    return l1;
}

PlaneFamily FewestPlanes(const std::vector<LatticeVector>& reducedBasis, const LatticeVector& known) {
    if (reducedBasis.empty()) throw std::invalid_argument("empty basis");
    return Search(reducedBasis, known, nullptr, Natural()).Run();
}

PlaneFamily FewestPlanes(const std::vector<LatticeVector>& reducedBasis, const LatticeVector& known,
                         const PlanePoints& points, const Natural& nu2) {
    if (reducedBasis.empty()) throw std::invalid_argument("empty basis");
    return Search(reducedBasis, known, &points, nu2).Run();
}

}  // namespace lcg
