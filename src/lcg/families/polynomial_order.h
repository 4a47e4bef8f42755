// The period of a linear recurring sequence over the prime field F_p.
//
// A sequence that satisfies an MRG's recurrence modulo a prime p has a
// minimal polynomial g, the monic divisor of
//   P(z) = z^k - a1·z^(k-1) - ... - ak
// of least degree that it satisfies; Berlekamp and Massey's algorithm finds
// it from 2k terms. With ak != 0 (so g(0) != 0) the sequence is purely
// periodic and its period is the order of z in (F_p[z]/g)^*: the least
// N >= 1 with z^N = 1 (mod g) (Lidl and Niederreiter, "Finite Fields",
// th. 8.44).
//
// That order is found without splitting g into its irreducible factors:
//   - gcd(g, z^(p^d) - z) is the product of the distinct irreducible
//     factors of g whose degree divides d; dividing out those of the
//     proper divisors of d leaves E_d, those of degree exactly d;
//   - the order of z modulo E_d divides p^d - 1 (each factor is a field of
//     p^d elements), and is found from the primes of p^d - 1, which are
//     those of its cyclotomic pieces Phi_e(p), e | d, each factored by
//     Factorise (factorisation.h; PARI above 2^64);
//   - the order modulo the radical of g is the lcm N0 of those orders, and
//     the order modulo g is N0·p^s for the least s with z^(N0·p^s) = 1
//     (z^N0 = 1 + h with h divisible by the radical; raising to p^s gives
//     1 + h^(p^s), which vanishes once p^s reaches the largest
//     multiplicity, at most deg g).
//
// A piece Phi_e(p) above 2^128 cannot be factored here, and an order that
// does not fit 256 bits cannot be held: both throw AnswerNotAvailable
// (family_error.h).
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/period/modulus.h"

namespace lcg {

// Coefficients over F_p, lowest degree first, residues below p.
using FieldPolynomial = std::vector<u128>;

// The minimal polynomial, monic, of the sequence's first terms (at least
// twice its linear complexity); {1} for the zero sequence.
FieldPolynomial MinimalPolynomial(const Modulus& p, const std::vector<u128>& terms);

// The primes of p^d - 1, ascending, from its cyclotomic pieces.
std::vector<Natural> PrimesOfPowerMinusOne(const Natural& p, unsigned d);

// The same, each (p, d) factored once: for the many states of one
// generator. One object per thread.
class PowerMinusOnePrimes {
public:
    const std::vector<Natural>& Of(const Natural& p, unsigned d);

private:
    std::map<std::pair<Natural, unsigned>, std::vector<Natural>> known_;
};

// The order of z modulo g: g monic, of degree >= 0, g(0) != 0, p prime.
// 1 for g = 1.
Natural OrderOfZ(const Natural& p, const FieldPolynomial& g, PowerMinusOnePrimes& primes);
Natural OrderOfZ(const Natural& p, const FieldPolynomial& g);

}  // namespace lcg
