// Floor sums in GMP, then the fraction.
#include "lcg/lattice/serial_correlation.h"

#include <stdexcept>

#include "lcg/lattice/gmp_natural.h"

namespace lcg {
namespace {

class Z {
public:
    Z() { mpz_init(v_); }
    explicit Z(long value) { mpz_init_set_si(v_, value); }
    explicit Z(const Natural& n) {
        mpz_init(v_);
        SetNatural(v_, n);
    }
    Z(const Z& other) { mpz_init_set(v_, other.v_); }
    Z& operator=(const Z& other) {
        mpz_set(v_, other.v_);
        return *this;
    }
    ~Z() { mpz_clear(v_); }
    mpz_ptr get() { return v_; }
    mpz_srcptr get() const { return v_; }

    friend Z operator+(const Z& a, const Z& b) { Z r; mpz_add(r.v_, a.v_, b.v_); return r; }
    friend Z operator-(const Z& a, const Z& b) { Z r; mpz_sub(r.v_, a.v_, b.v_); return r; }
    friend Z operator*(const Z& a, const Z& b) { Z r; mpz_mul(r.v_, a.v_, b.v_); return r; }
    friend Z operator/(const Z& a, const Z& b) { Z r; mpz_fdiv_q(r.v_, a.v_, b.v_); return r; }
    bool IsZero() const { return mpz_sgn(v_) == 0; }
    std::string Decimal() const {
        std::string text(mpz_sizeinbase(v_, 10) + 2, '\0');
        mpz_get_str(text.data(), 10, v_);
        text.resize(text.find('\0'));
        return text;
    }

private:
    mpz_t v_;
};

// For x = 0..n (inclusive): f = sum floor((a x + b)/c), g = sum x·floor(..),
// h = sum floor(..)^2, on GMP integers updated in place (the recursion is
// about twice as deep as Euclid's algorithm on a and c, and the terms pass
// 2^500 at c = 2^128).
struct FloorSums {
    Z f, g, h;
};

// s1 = n(n+1)/2, s2 = n(n+1)(2n+1)/6 for n >= 0.
void PowerSums(const Z& n, Z& s1, Z& s2) {
    mpz_add_ui(s1.get(), n.get(), 1);
    mpz_mul(s1.get(), s1.get(), n.get());           // n(n+1)
    mpz_mul_2exp(s2.get(), n.get(), 1);
    mpz_add_ui(s2.get(), s2.get(), 1);
    mpz_mul(s2.get(), s2.get(), s1.get());          // n(n+1)(2n+1)
    mpz_divexact_ui(s2.get(), s2.get(), 6);
    mpz_divexact_ui(s1.get(), s1.get(), 2);
}

void Sums(const Z& a, const Z& b, const Z& c, const Z& n, FloorSums& out) {
    Z s1, s2, n1, t;
    mpz_add_ui(n1.get(), n.get(), 1);
    if (a.IsZero()) {
        Z q;
        mpz_fdiv_q(q.get(), b.get(), c.get());
        PowerSums(n, s1, s2);
        mpz_mul(out.f.get(), q.get(), n1.get());
        mpz_mul(out.g.get(), q.get(), s1.get());
        mpz_mul(out.h.get(), out.f.get(), q.get());
        return;
    }
    if (mpz_cmp(a.get(), c.get()) >= 0 || mpz_cmp(b.get(), c.get()) >= 0) {
        Z qa, ra, qb, rb;
        mpz_fdiv_qr(qa.get(), ra.get(), a.get(), c.get());
        mpz_fdiv_qr(qb.get(), rb.get(), b.get(), c.get());
        FloorSums r;
        Sums(ra, rb, c, n, r);
        PowerSums(n, s1, s2);
        // f = r.f + qa s1 + qb (n+1)
        mpz_set(out.f.get(), r.f.get());
        mpz_addmul(out.f.get(), qa.get(), s1.get());
        mpz_addmul(out.f.get(), qb.get(), n1.get());
        // g = r.g + qa s2 + qb s1
        mpz_set(out.g.get(), r.g.get());
        mpz_addmul(out.g.get(), qa.get(), s2.get());
        mpz_addmul(out.g.get(), qb.get(), s1.get());
        // h = r.h + 2 qb r.f + 2 qa r.g + qa^2 s2 + qb^2 (n+1) + 2 qa qb s1
        mpz_set(out.h.get(), r.h.get());
        mpz_mul_2exp(t.get(), qb.get(), 1);
        mpz_addmul(out.h.get(), t.get(), r.f.get());
        mpz_mul_2exp(t.get(), qa.get(), 1);
        mpz_addmul(out.h.get(), t.get(), r.g.get());
        mpz_mul(t.get(), qa.get(), qa.get());
        mpz_addmul(out.h.get(), t.get(), s2.get());
        mpz_mul(t.get(), qb.get(), qb.get());
        mpz_addmul(out.h.get(), t.get(), n1.get());
        mpz_mul(t.get(), qa.get(), qb.get());
        mpz_mul_2exp(t.get(), t.get(), 1);
        mpz_addmul(out.h.get(), t.get(), s1.get());
        return;
    }
    Z m;
    mpz_mul(m.get(), a.get(), n.get());
    mpz_add(m.get(), m.get(), b.get());
    mpz_fdiv_q(m.get(), m.get(), c.get());
    if (m.IsZero()) {
        mpz_set_ui(out.f.get(), 0);
        mpz_set_ui(out.g.get(), 0);
        mpz_set_ui(out.h.get(), 0);
        return;
    }
    Z b2, m1;
    mpz_sub(b2.get(), c.get(), b.get());
    mpz_sub_ui(b2.get(), b2.get(), 1);
    mpz_sub_ui(m1.get(), m.get(), 1);
    FloorSums r;
    Sums(c, b2, a, m1, r);
    // f = n m - r.f
    mpz_mul(out.f.get(), n.get(), m.get());
    mpz_sub(out.f.get(), out.f.get(), r.f.get());
    // g = (m n (n+1) - r.h - r.f) / 2
    mpz_mul(out.g.get(), m.get(), n.get());
    mpz_mul(out.g.get(), out.g.get(), n1.get());
    mpz_sub(out.g.get(), out.g.get(), r.h.get());
    mpz_sub(out.g.get(), out.g.get(), r.f.get());
    mpz_divexact_ui(out.g.get(), out.g.get(), 2);
    // h = n m (m+1) - 2 r.g - 2 r.f - f
    mpz_add_ui(t.get(), m.get(), 1);
    mpz_mul(out.h.get(), n.get(), m.get());
    mpz_mul(out.h.get(), out.h.get(), t.get());
    mpz_submul_ui(out.h.get(), r.g.get(), 2);
    mpz_submul_ui(out.h.get(), r.f.get(), 2);
    mpz_sub(out.h.get(), out.h.get(), out.f.get());
}

// sum over x = 0..n-1 of x·floor((a x + b)/c).
Z Weighted(const Z& n, const Z& a, const Z& b, const Z& c) {
    if (n.IsZero()) return Z(0);
    FloorSums sums;
    Sums(a, b, c, n - Z(1), sums);
    return sums.g;
}

}  // namespace

std::string WeightedFloorSum(const Natural& n, const Natural& a, const Natural& b, const Natural& c) {
    return Weighted(Z(n), Z(a), Z(b), Z(c)).Decimal();
}

std::optional<SerialCorrelation> SerialCorrelationOf(const Generator& g, const ModulusFactors& factors,
                                                     const Verdict& verdict) {
    const std::optional<PeriodValues> values = ValuesOfAPeriod(factors, verdict);
    if (!values) return std::nullopt;
    return SerialCorrelationOver(g, *values);
}

std::optional<SerialCorrelation> SerialCorrelationOver(const Generator& g, PeriodValues values) {
    const bool full = values == PeriodValues::kEvery;
    const Z m(g.m), b(g.b % g.m), c(g.c % g.m);
    const Z one(1), two(2), six(6);
    const Z n = full ? m : m - one;
    // Over x = 0..M-1; x = 0 adds nothing to any sum, so the same sums
    // serve x = 1..M-1.
    const Z s1 = m * (m - one) / two;
    const Z s2 = (m - one) * m * (two * m - one) / six;
    const Z s11 = b * s2 + c * s1 - m * Weighted(m, b, c, m);
    Z numerator = n * s11 - s1 * s1;
    Z denominator = n * s2 - s1 * s1;
    if (denominator.IsZero()) return std::nullopt;
    Z divisor;
    mpz_gcd(divisor.get(), numerator.get(), denominator.get());
    mpz_divexact(numerator.get(), numerator.get(), divisor.get());
    mpz_divexact(denominator.get(), denominator.get(), divisor.get());
    mpq_t fraction;
    mpq_init(fraction);
    mpz_set(mpq_numref(fraction), numerator.get());
    mpz_set(mpq_denref(fraction), denominator.get());
    const double value = mpq_get_d(fraction);
    mpq_clear(fraction);
    return SerialCorrelation{numerator.Decimal(), denominator.Decimal(), value};
}

}  // namespace lcg
