// Enumeration in long double with an exact check of every candidate.
#include "lcg/lattice/small_shortest_vector.h"

#include <gmpxx.h>

#include <cmath>

#include "lcg/lattice/figure_of_merit.h"
#include "lcg/lattice/gmp_natural.h"

namespace lcg {
namespace {

constexpr long double kSlack = 0x1p-30L;
constexpr long double kTieSlack = 0x1p-12L;
constexpr long double kUnit = 0x1p-63L;  // long double's unit roundoff

long double Approximate(const SignedInteger& n) {
    const long double magnitude = ToLongDouble(n.magnitude);
    return n.negative ? -magnitude : magnitude;
}

// The squared length, or nothing past 2^256 - 1 (a basis row such as
// 2^128·e1; never a shortest vector, which is below 2^129).
std::optional<Natural> ExactNorm(const LatticeVector& v) {
    Natural sum;
    for (const SignedInteger& e : v) {
        const auto square = CheckedMul(e.magnitude, e.magnitude);
        if (!square) return std::nullopt;
        const auto next = CheckedAdd(sum, *square);
        if (!next) return std::nullopt;
        sum = *next;
    }
    return sum;
}

// The shortest row of the basis, exactly and oriented: the enumerations'
// first radius. None when a row's squared length leaves the word range.
std::optional<ShortVector> ShortestRow(const std::vector<LatticeVector>& rows) {
    std::optional<ShortVector> shortest;
    for (const LatticeVector& row : rows) {
        const auto norm = ExactNorm(row);
        if (norm && (!shortest || *norm < shortest->norm2)) shortest = ShortVector{*norm, row};
    }
    if (shortest) Orient(shortest->vector);
    return shortest;
}

class Enumeration {
public:
    explicit Enumeration(const std::vector<LatticeVector>& basis) : exact_(basis), t_(basis.size()) {}

    // Every vector of the squared length `norm2` (proved least by another
    // enumeration), the least in LexicographicallyLess kept: the radius
    // stays put, widened by a larger slack since only ties are sought.
    std::optional<LatticeVector> LeastOfLength(const Natural& norm2) {
        if (t_ == 0 || t_ > kMaxTieDimension) return std::nullopt;
        for (const LatticeVector& row : exact_)
            if (row.size() != t_) return std::nullopt;
        Prepare();
        fixed_ = true;
        slack_ = kTieSlack;
        best_.norm2 = norm2;
        best_.vector.clear();
        if (!Orthogonalise() || !RoundingIsSmall()) return std::nullopt;
        x_.assign(t_, 0);
        Level(static_cast<int>(t_) - 1, 0.0L, true);
        if (best_.vector.empty()) return std::nullopt;
        return best_.vector;
    }

    std::optional<ShortVector> Run() {
        if (t_ == 0 || t_ > kMaxSmallDimension) return std::nullopt;
        for (const LatticeVector& row : exact_)
            if (row.size() != t_) return std::nullopt;
        Prepare();
        // The shortest basis vector, exactly: the first radius.
        const std::optional<ShortVector> first = ShortestRow(exact_);
        if (!first) return std::nullopt;
        best_ = *first;
        if (!Orthogonalise() || !RoundingIsSmall()) return std::nullopt;
        x_.assign(t_, 0);
        Level(static_cast<int>(t_) - 1, 0.0L, true);
        return best_;
    }

private:
    void Prepare() {
        b_.assign(t_, std::vector<long double>(t_));
        for (std::size_t i = 0; i < t_; ++i)
            for (std::size_t j = 0; j < t_; ++j) b_[i][j] = Approximate(exact_[i][j]);
    }

    long double Radius2() const { return ToLongDouble(best_.norm2) * (1.0L + slack_); }

    bool Orthogonalise() {
        mu_.assign(t_, std::vector<long double>(t_, 0.0L));
        r_.assign(t_, 0.0L);
        std::vector<std::vector<long double>> star = b_;
        for (std::size_t i = 0; i < t_; ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                long double dot = 0.0L;
                for (std::size_t k = 0; k < t_; ++k) dot += b_[i][k] * star[j][k];
                mu_[i][j] = dot / r_[j];
                for (std::size_t k = 0; k < t_; ++k) star[i][k] -= mu_[i][j] * star[j][k];
            }
            for (std::size_t k = 0; k < t_; ++k) r_[i] += star[i][k] * star[i][k];
            if (!(r_[i] > 0.0L)) return false;
        }
        return true;
    }

    // X_j from the rows of B^-1: the coefficient x_j of a vector v is
    // v · (column j of B^-1), so |x_j| <= |v| · |column j|.
    bool RoundingIsSmall() {
        std::vector<std::vector<long double>> a = b_, inverse(t_, std::vector<long double>(t_, 0.0L));
        for (std::size_t i = 0; i < t_; ++i) inverse[i][i] = 1.0L;
        for (std::size_t column = 0; column < t_; ++column) {
            std::size_t pivot = column;
            for (std::size_t row = column + 1; row < t_; ++row)
                if (std::fabs(a[row][column]) > std::fabs(a[pivot][column])) pivot = row;
            std::swap(a[pivot], a[column]);
            std::swap(inverse[pivot], inverse[column]);
            const long double p = a[column][column];
            if (p == 0.0L) return false;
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
        const long double radius = std::sqrt(Radius2());
        long double weighted = 0.0L;
        box_.assign(t_, 0.0L);
        for (std::size_t j = 0; j < t_; ++j) {
            long double column = 0.0L, length = 0.0L;
            for (std::size_t i = 0; i < t_; ++i) column += inverse[i][j] * inverse[i][j];
            for (std::size_t k = 0; k < t_; ++k) length += b_[j][k] * b_[j][k];
            box_[j] = std::floor(radius * std::sqrt(column) * (1.0L + 0x1p-20L)) + 1.0L;
            weighted += box_[j] * std::sqrt(length);
        }
        const long double rounding = static_cast<long double>(t_ * t_) * kUnit * weighted * weighted;
        return rounding * 1000.0L < slack_ * ToLongDouble(best_.norm2);
    }

    void Level(int k, long double above, bool zeroAbove) {
        const auto ku = static_cast<std::size_t>(k);
        long double centre = 0.0L;
        for (std::size_t j = ku + 1; j < t_; ++j) centre -= static_cast<long double>(x_[j]) * mu_[j][ku];
        const long double room = Radius2() - above;
        if (room < 0.0L) return;
        const long double reach = std::sqrt(room / r_[ku]);
        long double low = std::max(std::ceil(centre - reach), -box_[ku]);
        const long double high = std::min(std::floor(centre + reach), box_[ku]);
        if (zeroAbove) low = std::max(low, 0.0L);
        for (long double value = low; value <= high; value += 1.0L) {
            const long double y = value - centre;
            const long double partial = above + y * y * r_[ku];
            if (partial > Radius2()) continue;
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
        LatticeVector v = CombineRows(exact_, x_);
        // Every vector of the least length lies within the radius, so the
        // one kept among equals is the least in LexicographicallyLess,
        // whatever basis the reduction gave.
        Orient(v);
        const auto norm = ExactNorm(v);
        if (!norm) return;
        if (fixed_) {
            if (*norm == best_.norm2 && (best_.vector.empty() || LexicographicallyLess(v, best_.vector)))
                best_.vector = std::move(v);
            return;
        }
        if (*norm < best_.norm2 || (*norm == best_.norm2 && LexicographicallyLess(v, best_.vector)))
            best_ = {*norm, std::move(v)};
    }

    const std::vector<LatticeVector>& exact_;
    std::size_t t_;
    std::vector<std::vector<long double>> b_, mu_;
    std::vector<long double> r_, box_;
    std::vector<long> x_;
    ShortVector best_;
    bool fixed_ = false;       // LeastOfLength: the radius does not shrink
    long double slack_ = kSlack;
};


// The same listing in exact rationals (GMP), for the bases the long-double
// check refuses: Gram-Schmidt on the integer Gram matrix, and on every
// level the range of the coefficient found by walking out from the integer
// nearest the centre while above + (x - centre)^2·r <= radius^2 holds,
// exactly. Nothing is rounded, so no basis is refused, however long its
// longest rows beside its shortest.
class ExactEnumeration {
public:
    explicit ExactEnumeration(const std::vector<LatticeVector>& basis) : exact_(basis), t_(basis.size()) {}

    std::optional<ShortVector> Shortest() {
        if (!Valid(kMaxSmallDimension)) return std::nullopt;
        const std::optional<ShortVector> first = ShortestRow(exact_);
        if (!first) return std::nullopt;
        best_ = *first;
        if (!Orthogonalise()) return std::nullopt;
        SetRadius();
        x_.assign(t_, 0);
        if (!Level(static_cast<int>(t_) - 1, mpq_class(0), true)) return std::nullopt;
        return best_;
    }

    std::optional<LatticeVector> LeastOfLength(const Natural& norm2) {
        if (!Valid(kMaxTieDimension)) return std::nullopt;
        fixed_ = true;
        best_.norm2 = norm2;
        best_.vector.clear();
        if (!Orthogonalise()) return std::nullopt;
        SetRadius();
        x_.assign(t_, 0);
        if (!Level(static_cast<int>(t_) - 1, mpq_class(0), true) || best_.vector.empty()) return std::nullopt;
        return best_.vector;
    }

private:
    bool Valid(unsigned largest) const {
        if (t_ == 0 || t_ > largest) return false;
        for (const LatticeVector& row : exact_)
            if (row.size() != t_) return false;
        return true;
    }

    void SetRadius() {
        mpz_class radius;
        SetNatural(radius.get_mpz_t(), best_.norm2);
        radius2_ = radius;
    }

    // mu_ij and r_i = |b*_i|^2 from the Gram matrix, exactly; false when
    // the rows are dependent.
    bool Orthogonalise() {
        std::vector<mpz_class> entries(t_ * t_);
        for (std::size_t i = 0; i < t_; ++i)
            for (std::size_t k = 0; k < t_; ++k) SetSigned(entries[i * t_ + k].get_mpz_t(), exact_[i][k]);
        mu_.assign(t_, std::vector<mpq_class>(t_));
        r_.assign(t_, mpq_class(0));
        for (std::size_t i = 0; i < t_; ++i) {
            for (std::size_t j = 0; j <= i; ++j) {
                mpz_class gram = 0;
                for (std::size_t k = 0; k < t_; ++k) gram += entries[i * t_ + k] * entries[j * t_ + k];
                mpq_class value(gram);
                for (std::size_t l = 0; l < j; ++l) value -= mu_[j][l] * mu_[i][l] * r_[l];
                if (j < i) {
                    mu_[i][j] = value / r_[j];
                } else {
                    r_[i] = value;
                }
            }
            if (sgn(r_[i]) <= 0) return false;
        }
        return true;
    }

    bool Fits(const mpq_class& x, const mpq_class& centre, const mpq_class& above, std::size_t k) const {
        const mpq_class y = x - centre;
        return above + y * y * r_[k] <= radius2_;
    }

    // Every coefficient x_k within the radius, given those above; false
    // when a coefficient leaves the range of a long (never for a reduced
    // basis and a radius its shortest row sets).
    bool Level(int k, const mpq_class& above, bool zeroAbove) {
        const auto ku = static_cast<std::size_t>(k);
        mpq_class centre = 0;
        for (std::size_t j = ku + 1; j < t_; ++j)
            if (x_[j] != 0) centre -= mu_[j][ku] * x_[j];
        // The integer nearest the centre: floor(centre + 1/2).
        mpz_class nearest;
        {
            mpq_class shifted = centre + mpq_class(1, 2);
            mpz_fdiv_q(nearest.get_mpz_t(), shifted.get_num_mpz_t(), shifted.get_den_mpz_t());
        }
        if (zeroAbove && nearest < 0) nearest = 0;
        for (int direction : {1, -1}) {
            mpz_class value = direction == 1 ? nearest : nearest - 1;
            for (;; value += direction) {
                if (zeroAbove && value < 0) break;
                const mpq_class x(value);
                if (!Fits(x, centre, above, ku)) break;
                if (!value.fits_slong_p() || abs(value) > (mpz_class(1) << 62)) return false;
                x_[ku] = value.get_si();
                const mpq_class y = x - centre;
                const mpq_class partial = above + y * y * r_[ku];
                if (k > 0) {
                    if (!Level(k - 1, partial, zeroAbove && x_[ku] == 0)) return false;
                } else if (!(zeroAbove && x_[ku] == 0)) {
                    Leaf();
                }
            }
        }
        x_[ku] = 0;
        return true;
    }

    void Leaf() {
        LatticeVector v = CombineRows(exact_, x_);
        Orient(v);
        const auto norm = ExactNorm(v);
        if (!norm) return;
        if (fixed_) {
            if (*norm == best_.norm2 && (best_.vector.empty() || LexicographicallyLess(v, best_.vector)))
                best_.vector = std::move(v);
            return;
        }
        if (*norm < best_.norm2 || (*norm == best_.norm2 && LexicographicallyLess(v, best_.vector))) {
            best_ = {*norm, std::move(v)};
            SetRadius();
        }
    }

    const std::vector<LatticeVector>& exact_;
    std::size_t t_;
    std::vector<std::vector<mpq_class>> mu_;
    std::vector<mpq_class> r_;
    mpq_class radius2_;
    std::vector<long> x_;
    ShortVector best_;
    bool fixed_ = false;
};

}  // namespace

std::optional<ShortVector> LongDoubleShortestVector(const std::vector<LatticeVector>& reducedBasis) {
    return Enumeration(reducedBasis).Run();
}

std::optional<ShortVector> ExactShortestVector(const std::vector<LatticeVector>& reducedBasis) {
    return ExactEnumeration(reducedBasis).Shortest();
}

std::optional<ShortVector> SmallShortestVector(const std::vector<LatticeVector>& reducedBasis) {
    if (auto found = LongDoubleShortestVector(reducedBasis)) return found;
    return ExactShortestVector(reducedBasis);
}

std::optional<LatticeVector> LongDoubleLeastVectorOfLength(const std::vector<LatticeVector>& reducedBasis,
                                                           const Natural& norm2) {
    return Enumeration(reducedBasis).LeastOfLength(norm2);
}

std::optional<LatticeVector> ExactLeastVectorOfLength(const std::vector<LatticeVector>& reducedBasis,
                                                      const Natural& norm2) {
    return ExactEnumeration(reducedBasis).LeastOfLength(norm2);
}

std::optional<LatticeVector> LeastVectorOfLength(const std::vector<LatticeVector>& reducedBasis, const Natural& norm2) {
    if (auto found = LongDoubleLeastVectorOfLength(reducedBasis, norm2)) return found;
    return ExactLeastVectorOfLength(reducedBasis, norm2);
}

}  // namespace lcg
