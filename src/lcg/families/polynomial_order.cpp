// Polynomials of small degree over F_p, p up to 2^128, and the order of z.
#include "lcg/families/polynomial_order.h"

#include <algorithm>
#include <map>
#include <string>

#include "lcg/factoring/factorisation.h"
#include "lcg/families/family_error.h"
#include "lcg/families/residue_arithmetic.h"

namespace lcg {
namespace {

// The largest cyclotomic piece handed to Factorise; a larger one throws AnswerNotAvailable.
const Natural kTwoTo128 = Natural::PowerOfTwo(128);

// Drops zero coefficients from the high end, so zero becomes empty and a nonzero polynomial ends
// in its nonzero leading coefficient.
void Trim(FieldPolynomial& f) {
    while (!f.empty() && f.back() == 0) f.pop_back();
}

unsigned Degree(const FieldPolynomial& f) { return static_cast<unsigned>(f.size()) - 1; }  // f nonzero, trimmed

// f mod g, g monic and nonzero.
FieldPolynomial Remainder(const Modulus& p, FieldPolynomial f, const FieldPolynomial& g) {
    Trim(f);
    const std::size_t dg = g.size() - 1;
    // Each pass subtracts lead·z^shift·g, which cancels f's leading term because g is monic. Over
    // F_5, z^2 + 1 mod z + 3 goes {1,0,1}, then {1,2}, then empty, since 2 is a root.
    while (f.size() > dg && !f.empty()) {
        const u128 lead = f.back();
        const std::size_t shift = f.size() - 1 - dg;
        for (std::size_t i = 0; i <= dg; ++i) f[shift + i] = p.Sub(f[shift + i], p.Mul(lead, g[i]));
        Trim(f);
    }
    return f;
}

// The quotient f / g, g monic, exact or not.
FieldPolynomial Quotient(const Modulus& p, FieldPolynomial f, const FieldPolynomial& g) {
    Trim(f);
    const std::size_t dg = g.size() - 1;
    if (f.size() <= dg) return {};
    FieldPolynomial q(f.size() - dg, 0);
    while (f.size() > dg && !f.empty()) {
        const u128 lead = f.back();
        const std::size_t shift = f.size() - 1 - dg;
        // With g monic, the leading coefficient left in f is exactly the next quotient
        // coefficient.
        q[shift] = lead;
        for (std::size_t i = 0; i <= dg; ++i) f[shift + i] = p.Sub(f[shift + i], p.Mul(lead, g[i]));
        Trim(f);
    }
    return q;
}

FieldPolynomial MultiplyModulo(const Modulus& p, const FieldPolynomial& a, const FieldPolynomial& b, const FieldPolynomial& g) {
    if (a.empty() || b.empty()) return {};
    FieldPolynomial product(a.size() + b.size() - 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) product[i + j] = p.Add(product[i + j], p.Mul(a[i], b[j]));
    return Remainder(p, std::move(product), g);
}

FieldPolynomial PowerModulo(const Modulus& p, const FieldPolynomial& base, const Natural& exponent, const FieldPolynomial& g) {
    // 1 reduced mod g, which is empty when g is the constant 1.
    FieldPolynomial result = Remainder(p, {p.Reduce(Natural(1))}, g);
    // Square and multiply from the top bit: for 5 = 101b the result goes 1, base, base^2, base^5.
    for (unsigned bit = exponent.BitWidth(); bit-- > 0;) {
        result = MultiplyModulo(p, result, result, g);
        if (exponent.Bit(bit)) result = MultiplyModulo(p, result, base, g);
    }
    return result;
}

FieldPolynomial Monic(const Modulus& p, const Natural& prime, FieldPolynomial f) {
    Trim(f);
    if (f.empty()) return f;
    // The leading coefficient is nonzero after Trim and p is prime, so the inverse exists.
    const u128 inverse = p.Reduce(*InverseModulo(Natural(f.back()), prime));
    for (u128& c : f) c = p.Mul(c, inverse);
    return f;
}

FieldPolynomial Gcd(const Modulus& p, const Natural& prime, FieldPolynomial a, FieldPolynomial b) {
    a = Monic(p, prime, std::move(a));
    b = Monic(p, prime, std::move(b));
    // Euclid on monic polynomials, since Remainder needs a monic divisor; gcd(a, 0) is the monic
    // a.
    while (!b.empty()) {
        FieldPolynomial r = Monic(p, prime, Remainder(p, a, b));
        a = std::move(b);
        b = std::move(r);
    }
    return a;
}

bool IsOne(const FieldPolynomial& f) { return f.size() == 1 && f[0] == 1; }

Natural CheckedProduct(const Natural& a, const Natural& b, const char* what) {
    const auto product = CheckedMul(a, b);
    if (!product) throw AnswerNotAvailable(std::string(what) + " does not fit 256 bits");
    return *product;
}

Natural PowerOf(const Natural& p, unsigned d) {
    Natural result(1);
    for (unsigned i = 0; i < d; ++i) result = CheckedProduct(result, p, "the prime's power");
    return result;
}

// The order of z modulo e, every irreducible factor of e of degree d.
Natural OrderDividing(const Modulus& p, const Natural& prime, const FieldPolynomial& e, unsigned d,
                      PowerMinusOnePrimes& primes) {
    const FieldPolynomial z = Remainder(p, {0, p.Reduce(Natural(1))}, e);
    // E_d is squarefree with every factor of degree d, so the order divides p^d - 1.
    Natural order = PowerOf(prime, d) - Natural(1);
    // Each prime q is divided out while z^(order/q) stays 1, leaving the least exponent. For p = 5
    // and e = z - 2, the order starts at 4; z^2 = 4 is not 1, so 4 stays.
    for (const Natural& q : primes.Of(prime, d)) {
        while ((order % q).IsZero() && IsOne(PowerModulo(p, z, order / q, e))) order = order / q;
    }
    return order;
}

}  // namespace

FieldPolynomial MinimalPolynomial(const Modulus& p, const std::vector<u128>& terms) {
    // Berlekamp-Massey: C is the connection polynomial, C(0) = 1.
    const Natural prime = p.Value();
    // C and B (C as of the last length change) both start as 1. length is the linear complexity L
    // so far, and gap is the steps since B was saved.
    FieldPolynomial c = {p.Reduce(Natural(1))}, b = c;
    std::size_t length = 0, gap = 1;
    u128 lastDiscrepancy = p.Reduce(Natural(1));
    for (std::size_t n = 0; n < terms.size(); ++n) {
        u128 discrepancy = terms[n];
        // How far term n is from what C predicts from the L terms before it.
        for (std::size_t i = 1; i <= length && i < c.size(); ++i) discrepancy = p.Add(discrepancy, p.Mul(c[i], terms[n - i]));
        if (discrepancy == 0) {
            ++gap;
            continue;
        }
        // C - (d / lastDiscrepancy)·z^gap·B cancels the discrepancy, with C widened first so the
        // shifted B fits.
        const u128 factor = p.Mul(discrepancy, p.Reduce(*InverseModulo(Natural(lastDiscrepancy), prime)));
        FieldPolynomial updated = c;
        if (updated.size() < b.size() + gap) updated.resize(b.size() + gap, 0);
        for (std::size_t i = 0; i < b.size(); ++i) updated[i + gap] = p.Sub(updated[i + gap], p.Mul(factor, b[i]));
        // The complexity grows to n + 1 - L only when 2L <= n; the old C then becomes B.
        if (2 * length <= n) {
            b = c;
            length = n + 1 - length;
            lastDiscrepancy = discrepancy;
            gap = 1;
        } else {
            ++gap;
        }
        c = std::move(updated);
    }
    // Reversing C gives z^L·C(1/z), which is monic since C(0) = 1. For 1, 2, 4, 8 mod 11, C ends
    // as {1, 9}, giving z - 2. The zero sequence keeps L = 0 and gives {1}.
    c.resize(length + 1, 0);
    FieldPolynomial g(length + 1);
    for (std::size_t i = 0; i <= length; ++i) g[i] = c[length - i];
    return g;
}

std::vector<Natural> PrimesOfPowerMinusOne(const Natural& p, unsigned d) {
    std::map<unsigned, Natural> pieces;  // Phi_e(p) for e | d
    std::vector<Natural> primes;
    // Divisors e come in ascending order, so each proper divisor's piece is already known, and p^e
    // - 1 divided by those pieces leaves Phi_e(p). For p = 3, d = 2: the pieces are 2, then 8 / 2
    // = 4.
    for (unsigned e = 1; e <= d; ++e) {
        if (d % e != 0) continue;
        Natural piece = PowerOf(p, e) - Natural(1);
        for (const auto& [f, value] : pieces)
            if (e % f == 0) piece = piece / value;
        pieces[e] = piece;
        if (piece > kTwoTo128)
            throw AnswerNotAvailable("the cyclotomic factor Phi_" + std::to_string(e) + "(" + p.ToDecimal() + ") of " +
                                     std::to_string(piece.BitWidth()) + " bits is beyond the factoring (2^128)");
        for (const PrimePower& q : Factorise(piece)) primes.push_back(Natural(q.prime));
    }
    // One prime may divide several pieces (2 divides both above), hence the sort and unique.
    std::sort(primes.begin(), primes.end());
    primes.erase(std::unique(primes.begin(), primes.end()), primes.end());
    return primes;
}

const std::vector<Natural>& PowerMinusOnePrimes::Of(const Natural& p, unsigned d) {
    const auto key = std::make_pair(p, d);
    auto found = known_.find(key);
    // Each (p, d) is factored once. std::map nodes do not move on insert, so the returned
    // reference lives as long as the object.
    if (found == known_.end()) found = known_.emplace(key, PrimesOfPowerMinusOne(p, d)).first;
    return found->second;
}

Natural OrderOfZ(const Natural& prime, const FieldPolynomial& g) {
    PowerMinusOnePrimes primes;
    return OrderOfZ(prime, g, primes);
}

Natural OrderOfZ(const Natural& prime, const FieldPolynomial& g, PowerMinusOnePrimes& primes) {
    const Modulus p(prime);
    // Degree 0 gives order 1.
    if (g.size() <= 1) return Natural(1);
    const unsigned degree = Degree(g);
    const FieldPolynomial z = Remainder(p, {0, p.Reduce(Natural(1))}, g);
    std::map<unsigned, FieldPolynomial> exact;  // E_d, the factors of degree d
    Natural radicalOrder(1);
    FieldPolynomial frobenius = z;  // z^(p^d) mod g
    for (unsigned d = 1; d <= degree; ++d) {
        // z^(p^(d-1)) raised to the power p is z^(p^d).
        frobenius = PowerModulo(p, frobenius, prime, g);
        FieldPolynomial difference = frobenius;
        // Subtracting z takes one off the coefficient of z, after padding when the power reduced
        // to a constant.
        if (difference.size() < 2) difference.resize(2, 0);
        difference[1] = p.Sub(difference[1], p.Reduce(Natural(1)));
        FieldPolynomial factors = Gcd(p, prime, g, difference);
        // Only proper divisors of d are stored yet, so dividing by them leaves E_d.
        for (const auto& [e, piece] : exact)
            if (d % e == 0) factors = Quotient(p, factors, piece);
        exact[d] = factors;
        if (factors.size() > 1) {
            const Natural order = OrderDividing(p, prime, factors, d, primes);
            const Natural common = Gcd(radicalOrder, order);
            // This is lcm(radicalOrder, order), checked for overflow.
            radicalOrder = CheckedProduct(radicalOrder / common, order, "the period");
        }
    }
    // N0 gives 1 only modulo the radical; repeated factors need N0·p^s, found by multiplying by p
    // until z^order = 1 mod g.
    Natural order = radicalOrder;
    while (!IsOne(PowerModulo(p, z, order, g))) order = CheckedProduct(order, prime, "the period");
    return order;
}

}  // namespace lcg
