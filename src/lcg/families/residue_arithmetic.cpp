// Extended Euclid with the coefficient kept modulo m.
#include "lcg/families/residue_arithmetic.h"

#include <stdexcept>

namespace lcg {

std::optional<Natural> InverseModulo(const Natural& a, const Natural& m) {
    const Modulus modulus(m);
    // Only the coefficient of a is kept, and it is kept mod m, so it neither goes negative nor
    // grows.
    Natural r0 = m, r1 = a % m;
    u128 s0 = 0, s1 = modulus.Reduce(Natural(1));  // r_i = s_i·a (mod m)
    while (!r1.IsZero()) {
        const Division d = Divide(r0, r1);
        // s(i+1) = s(i-1) - q·s(i). For 3 mod 7 the remainders are 7, 3, 1, 0 with s values 0, 1,
        // 5, so 3^-1 = 5.
        const u128 next = modulus.Sub(s0, modulus.Mul(modulus.Reduce(d.quotient), s1));
        r0 = r1;
        r1 = d.remainder;
        s0 = s1;
        s1 = next;
    }
    // r0 is now gcd(a mod m, m); an a that is 0 mod m > 1 leaves r0 = m, so there is no inverse.
    if (r0 != Natural(1)) {
        if (m == Natural(1)) return Natural(0);
        return std::nullopt;
    }
    return Natural(s0);
}

u128 PowerModulo(const Modulus& modulus, u128 base, const Natural& exponent) {
    // Square and multiply from the top bit; an exponent of 0 gives 1 mod m.
    u128 result = modulus.Reduce(Natural(1));
    for (unsigned bit = exponent.BitWidth(); bit-- > 0;) {
        result = modulus.Mul(result, result);
        if (exponent.Bit(bit)) result = modulus.Mul(result, base);
    }
    return result;
}

std::vector<Natural> CrtIdempotents(const std::vector<Natural>& moduli) {
    Natural product(1);
    for (const Natural& m : moduli) product = product * m;
    std::vector<Natural> idempotents;
    for (const Natural& m : moduli) {
        // others is 0 mod every other m_i, so others·(others^-1 mod m_j) is 1 mod m_j and 0 mod
        // the rest. For {3, 5} this gives 10 and 6.
        const Natural others = product / m;
        const auto inverse = InverseModulo(others, m);
        if (!inverse) throw std::invalid_argument("CrtIdempotents: moduli not coprime");
        idempotents.push_back(Natural(Modulus(product).Mul(Modulus(product).Reduce(others), Modulus(product).Reduce(*inverse))));
    }
    return idempotents;
}

}  // namespace lcg
