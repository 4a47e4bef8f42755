// Integral LLL on fixed-width integers over GMP's mpn kernels.
#include "lcg/lattice/small_reduction.h"

#include <gmp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "lcg/lattice/dual_lattice.h"
#include "lcg/lattice/small_shortest_vector.h"

namespace lcg {
namespace {

// Fourteen limbs fix the capacity of every Fixed. The conversions below treat each limb as 64
// bits. A carry or product past this capacity throws OutOfBounds instead of growing.
constexpr int kLimbs = 14;  // 896 bits

// A value does not fit, or a division meant to be exact is not: the
// reduction declines.
struct OutOfBounds {};

// A sign and a magnitude of `size` limbs (no top limb zero; zero has size 0
// and is never negative).
struct Fixed {
    int size = 0;
    bool negative = false;
    // Least significant limb first, as the mpn kernels expect. Only the first `size` limbs are
    // read by the operations here.
    std::array<mp_limb_t, kLimbs> limb{};

    bool IsZero() const { return size == 0; }
    // Restores the invariant after mpn results that leave leading zero limbs. It also clears the
    // sign of zero, so no negative zero reaches the comparisons or Negated.
    void Trim() {
        while (size > 0 && limb[size - 1] == 0) --size;
        if (size == 0) negative = false;
    }
};

Fixed FromSmall(mp_limb_t value) {
    Fixed f;
    f.limb[0] = value;
    f.size = value != 0 ? 1 : 0;
    return f;
}

// Splits the two 128-bit halves of the magnitude into four limbs, lowest first, then trims. A
// magnitude of 5 ends with size 1.
Fixed FromSigned(const SignedInteger& v) {
    Fixed f;
    const u128 low = v.magnitude.Low(), high = v.magnitude.High();
    f.limb[0] = static_cast<mp_limb_t>(low);
    f.limb[1] = static_cast<mp_limb_t>(low >> 64);
    f.limb[2] = static_cast<mp_limb_t>(high);
    f.limb[3] = static_cast<mp_limb_t>(high >> 64);
    f.size = 4;
    f.negative = v.negative;
    f.Trim();
    return f;
}

// More than four limbs throws, so any result entry of 2^256 or more makes the whole reduction
// decline. Shorter values are zero-padded to four limbs before reassembly.
SignedInteger ToSigned(const Fixed& f) {
    if (f.size > 4) throw OutOfBounds{};
    std::array<mp_limb_t, 4> l{};
    std::copy(f.limb.begin(), f.limb.begin() + f.size, l.begin());
    const Natural high = (u128{l[3]} << 64) | l[2];
    const Natural low = (u128{l[1]} << 64) | l[0];
    return {f.negative, (high << 128) + low};
}

// Comparing limb counts first is valid only because Trim keeps no top limb zero. Signs are
// ignored.
int CompareMagnitudes(const Fixed& a, const Fixed& b) {
    if (a.size != b.size) return a.size < b.size ? -1 : 1;
    return a.size == 0 ? 0 : mpn_cmp(a.limb.data(), b.limb.data(), a.size);
}

// |a| + |b|, positive.
Fixed AddMagnitudes(const Fixed& a, const Fixed& b) {
    // mpn_add needs its first operand at least as long as its second.
    const Fixed& big = a.size >= b.size ? a : b;
    const Fixed& small = a.size >= b.size ? b : a;
    Fixed r;
    // A zero operand is copied, which also covers both being zero, so mpn_add only ever sees a
    // nonempty second operand.
    if (small.size == 0) {
        r = big;
        r.negative = false;
        return r;
    }
    const mp_limb_t carry = mpn_add(r.limb.data(), big.limb.data(), big.size, small.limb.data(), small.size);
    r.size = big.size;
    if (carry != 0) {
        if (r.size == kLimbs) throw OutOfBounds{};
        r.limb[r.size++] = carry;
    }
    return r;
}

// |a| - |b| for |a| >= |b|, positive.
Fixed SubtractMagnitudes(const Fixed& a, const Fixed& b) {
    Fixed r;
    if (b.size == 0) {
        r = a;
        r.negative = false;
        return r;
    }
    // No borrow can come out, given |a| >= |b|. Trim then drops the high limbs that cancelled.
    mpn_sub(r.limb.data(), a.limb.data(), a.size, b.limb.data(), b.size);
    r.size = a.size;
    r.Trim();
    return r;
}

// Equal signs add magnitudes. Otherwise the smaller magnitude is taken from the larger and the
// larger's sign is kept: 3 + (-5) gives 5 - 3 = 2, negative, so -2.
Fixed Add(const Fixed& a, const Fixed& b) {
    Fixed r;
    if (a.negative == b.negative) {
        r = AddMagnitudes(a, b);
        r.negative = a.negative;
    } else if (CompareMagnitudes(a, b) >= 0) {
        r = SubtractMagnitudes(a, b);
        r.negative = a.negative;
    } else {
        r = SubtractMagnitudes(b, a);
        r.negative = b.negative;
    }
    r.Trim();
    return r;
}

Fixed Negated(Fixed a) {
    if (!a.IsZero()) a.negative = !a.negative;
    return a;
}

Fixed Subtract(const Fixed& a, const Fixed& b) { return Add(a, Negated(b)); }

Fixed Multiply(const Fixed& a, const Fixed& b) {
    if (a.IsZero() || b.IsZero()) return {};
    // mpn_mul writes a.size + b.size limbs, so the check is on that count, even when the trimmed
    // product would need one limb fewer.
    if (a.size + b.size > kLimbs) throw OutOfBounds{};
    const Fixed& big = a.size >= b.size ? a : b;
    const Fixed& small = a.size >= b.size ? b : a;
    Fixed r;
    mpn_mul(r.limb.data(), big.limb.data(), big.size, small.limb.data(), small.size);
    r.size = a.size + b.size;
    r.negative = a.negative != b.negative;
    r.Trim();
    return r;
}

// |n| = q·|d| + r, 0 <= r < |d|, d nonzero.
void DivideMagnitudes(const Fixed& n, const Fixed& d, Fixed& q, Fixed& r) {
    q = {};
    r = {};
    // mpn_tdiv_qr needs the dividend at least as long as the divisor, so a smaller magnitude is
    // returned whole as the remainder.
    if (CompareMagnitudes(n, d) < 0) {
        r = n;
        r.negative = false;
        return;
    }
    mpn_tdiv_qr(q.limb.data(), r.limb.data(), 0, n.limb.data(), n.size, d.limb.data(), d.size);
    // The quotient has at most n.size - d.size + 1 limbs and the remainder at most d.size. Both
    // are then trimmed.
    q.size = n.size - d.size + 1;
    r.size = d.size;
    q.Trim();
    r.Trim();
}

// n / d, which must be exact; d > 0.
Fixed DivideExactly(const Fixed& n, const Fixed& d) {
    if (d.IsZero() || d.negative) throw OutOfBounds{};
    Fixed q, r;
    DivideMagnitudes(n, d, q, r);
    if (!r.IsZero()) throw OutOfBounds{};
    q.negative = n.negative && !q.IsZero();
    return q;
}

// n / d rounded to the nearest integer (halves away from zero); d > 0.
Fixed DivideRounded(const Fixed& n, const Fixed& d) {
    Fixed q, r;
    DivideMagnitudes(n, d, q, r);
    // The magnitude is rounded up when 2r >= d. For -7/2: q = 3, r = 1, 2 >= 2, so the magnitude
    // is 4 and the result is -4.
    if (CompareMagnitudes(AddMagnitudes(r, r), d) >= 0) q = AddMagnitudes(q, FromSmall(1));
    q.negative = n.negative && !q.IsZero();
    return q;
}

constexpr unsigned kMaxRows = kMaxSmallDimension;

// The state of algorithm 2.6.7, indices from 1 as in the book: b[1..n],
// d[0..n], lambda[i][j] for j < i.
struct Reduction {
    unsigned n = 0;
    // Rows are indexed 1..n (row 0 unused) and columns 0..n-1.
    std::array<std::array<Fixed, kMaxRows>, kMaxRows + 1> b;
    std::array<Fixed, kMaxRows + 1> d;
    // lambda[i][j] is meaningful only for j < i.
    std::array<std::array<Fixed, kMaxRows + 1>, kMaxRows + 1> lambda;

    Fixed Dot(unsigned i, unsigned j) const {
        Fixed sum;
        for (unsigned c = 0; c < n; ++c) sum = Add(sum, Multiply(b[i][c], b[j][c]));
        return sum;
    }

    // The Gram-Schmidt integers of row k from those of the rows before;
    // false when row k depends on them.
    bool Orthogonalise(unsigned k) {
        // u starts as the inner product of rows k and j. Each step sets u = (d_i·u -
        // lambda_ki·lambda_ji) / d_(i-1), which must divide exactly or OutOfBounds is thrown.
        for (unsigned j = 1; j <= k; ++j) {
            Fixed u = Dot(k, j);
            for (unsigned i = 1; i < j; ++i)
                u = DivideExactly(Subtract(Multiply(d[i], u), Multiply(lambda[k][i], lambda[j][i])), d[i - 1]);
            if (j < k) {
                lambda[k][j] = u;
            } else {
                // A d_k of zero means row k lies in the span of the rows before it. Run then fails
                // and the basis is declined.
                if (u.IsZero() || u.negative) return false;
                d[k] = u;
            }
        }
        return true;
    }

    // Size reduction of b_k against b_l.
    void Reduce(unsigned k, unsigned l) {
        // Nothing is done when 2|lambda_kl| <= d_l, that is |mu_kl| <= 1/2.
        if (CompareMagnitudes(AddMagnitudes(lambda[k][l], lambda[k][l]), d[l]) <= 0) return;
        // For lambda = 7 and d = 3: q = round(7/3) = 2, the new lambda is 7 - 6 = 1, and 2·1 <= 3
        // holds.
        const Fixed q = DivideRounded(lambda[k][l], d[l]);
        for (unsigned c = 0; c < n; ++c) b[k][c] = Subtract(b[k][c], Multiply(q, b[l][c]));
        lambda[k][l] = Subtract(lambda[k][l], Multiply(q, d[l]));
        // b_k changed by q·b_l, so its lambdas at columns below l shift by q times row l's. Those
        // at columns above l are unaffected.
        for (unsigned i = 1; i < l; ++i) lambda[k][i] = Subtract(lambda[k][i], Multiply(q, lambda[l][i]));
    }

    // Lovasz's condition fails at k (delta = 99/100).
    bool ShouldSwap(unsigned k) const {
        // Both sides are nonnegative (d is positive and the lambda term is a square), so comparing
        // magnitudes compares the values.
        const Fixed left = Multiply(FromSmall(100), Add(Multiply(d[k], d[k - 2]), Multiply(lambda[k][k - 1], lambda[k][k - 1])));
        const Fixed right = Multiply(FromSmall(99), Multiply(d[k - 1], d[k - 1]));
        return CompareMagnitudes(left, right) < 0;
    }

    void Swap(unsigned k, unsigned kmax) {
        std::swap(b[k], b[k - 1]);
        for (unsigned j = 1; j + 2 <= k; ++j) std::swap(lambda[k][j], lambda[k - 1][j]);
        const Fixed l = lambda[k][k - 1];
        // The new d_(k-1) = (d_(k-2)·d_k + lambda^2) / d_(k-1) is computed before d[k-1] is
        // overwritten. The loop below also divides by the old d_(k-1).
        const Fixed newD = DivideExactly(Add(Multiply(d[k - 2], d[k]), Multiply(l, l)), d[k - 1]);
        for (unsigned i = k + 1; i <= kmax; ++i) {
            const Fixed t = lambda[i][k];
            lambda[i][k] = DivideExactly(Subtract(Multiply(d[k], lambda[i][k - 1]), Multiply(l, t)), d[k - 1]);
            // This reads the lambda[i][k] just updated above, so the two assignments cannot change
            // order. t keeps its old value.
            lambda[i][k - 1] = DivideExactly(Add(Multiply(newD, t), Multiply(l, lambda[i][k])), d[k]);
        }
        d[k - 1] = newD;
    }

    bool Run() {
        d[0] = FromSmall(1);
        if (!Orthogonalise(1)) return false;
        // kmax counts the rows whose Gram-Schmidt integers exist. A row is orthogonalised only
        // when k first reaches it.
        unsigned k = 2, kmax = 1;
        while (k <= n) {
            if (k > kmax) {
                kmax = k;
                if (!Orthogonalise(k)) return false;
            }
            Reduce(k, k - 1);
            if (ShouldSwap(k)) {
                Swap(k, kmax);
                // Steps back to recheck the pair below, never under 2: after a swap at k = 2, k
                // stays 2.
                k = std::max(2u, k - 1);
                continue;
            }
            // Reduces against l = k-2 down to 1, highest first. Each Reduce(k, l) changes
            // lambda[k][i] only for i < l, which the later steps then use.
            for (unsigned l = k - 1; l-- > 1;) Reduce(k, l);
            ++k;
        }
        return true;
    }
};

}  // namespace

bool SmallReduce(std::vector<LatticeVector>& rows) {
    const std::size_t n = rows.size();
    // Only square bases of 1..kMaxRows rows are taken.
    if (n == 0 || n > kMaxRows) return false;
    for (const LatticeVector& row : rows)
        if (row.size() != n) return false;
    try {
        Reduction r;
        r.n = static_cast<unsigned>(n);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t c = 0; c < n; ++c) r.b[i + 1][c] = FromSigned(rows[i][c]);
        // A single nonzero row is already reduced and is left as given.
        if (n == 1) {
            if (r.b[1][0].IsZero()) return false;
            return true;
        }
        if (!r.Run()) return false;
        std::vector<LatticeVector> reduced(n, LatticeVector(n));
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t c = 0; c < n; ++c) reduced[i][c] = ToSigned(r.b[i + 1][c]);
        // The rows are replaced only after every entry has converted. A throw anywhere earlier
        // leaves the caller's rows as they were.
        rows = std::move(reduced);
        return true;
    } catch (const OutOfBounds&) {
        return false;
    }
}

// A declined basis reaches the fallback unchanged.
void SmallReductionFirst::Reduce(std::vector<LatticeVector>& rows) const {
    if (SmallReduce(rows)) return;
    if (fallback_ == nullptr) throw ReductionDeclined();
    fallback_->Reduce(rows);
}

// Only the fallback can prove a shortest vector. SmallShortestVector is not consulted here.
std::optional<ShortVector> SmallReductionFirst::ProvedShortest(const std::vector<LatticeVector>& rows) const {
    if (fallback_ == nullptr) return std::nullopt;
    return fallback_->ProvedShortest(rows);
}

const ReductionEngine& SmallReductionEngine() {
    // A function-local static, initialised once even with concurrent first calls, with no
    // fallback.
    static const SmallReductionFirst engine;
    return engine;
}

}  // namespace lcg
