// Euclid's algorithm and the merging of two congruences.
#include "lcg/streams/congruence.h"

#include <stdexcept>

#include "lcg/period/modulus.h"

namespace lcg {

Natural InverseMod(const Natural& a, const Natural& m) {
    // With m = 1 every residue is 0, and this returns before any Modulus of 1 is built.
    if (m == Natural(1)) return Natural(0);
    const Modulus mod(m);
    Natural r0 = m;
    Natural r1 = a % m;
    u128 s0 = 0;  // r0 ≡ s0·a (mod m)
    u128 s1 = 1;  // r1 ≡ s1·a (mod m)
    while (!r1.IsZero()) {
        const Division step = Divide(r0, r1);
        // The next coefficient, s0 - q·s1, is kept mod m, so no sign is needed. For a = 3, m = 7:
        // r runs 7, 3, 1, 0, s runs 0, 1, 5 (0 - 2·1 ≡ 5), and 3·5 = 15 ≡ 1.
        const u128 next = mod.Sub(s0, mod.Mul(mod.Reduce(step.quotient), s1));
        r0 = r1;
        r1 = step.remainder;
        s0 = s1;
        s1 = next;
    }
    // At the end r0 is gcd(a, m).
    if (r0 != Natural(1)) throw std::domain_error("InverseMod of a number that shares a factor with the modulus");
    return Natural(s0);
}

std::optional<Congruence> Intersect(const Congruence& a, const Congruence& b) {
    const Natural g = Gcd(a.modulus, b.modulus);
    const Natural low = a.residue % g;
    if (low != b.residue % g) return std::nullopt;
    const Natural bOverG = b.modulus / g;
    const Natural lcm = a.modulus * bOverG;
    // Here L2 divides L1, and the residues already agree mod g = L2, so a alone implies b.
    if (bOverG == Natural(1)) return a;
    const Modulus mod(bOverG);
    // k = ((r2 - r1)/g)·(L1/g)^-1 mod L2/g, with r2 - r1 taken mod L2.
    const Natural r1 = a.residue % b.modulus;
    // This takes r2 - r1 mod L2 without going negative. For r1 = 1 mod 4 and r2 = 3 mod 6: g = 2,
    // difference 2, quotient 1, 2^-1 mod 3 = 2, k = 2, n = 9 mod 12.
    const Natural difference = b.residue >= r1 ? b.residue - r1 : b.residue + b.modulus - r1;
    const u128 quotient = mod.Reduce(difference / g);
    const u128 inverse = mod.Reduce(InverseMod(a.modulus / g % bOverG, bOverG));
    const u128 k = mod.Mul(quotient, inverse);
    return Congruence{(a.residue + a.modulus * Natural(k)) % lcm, lcm};
}

}  // namespace lcg
