// Discrete logarithms in the unit groups modulo prime powers, the
// arithmetic behind the distance between two states.
//
// Every answer is a congruence: the n with base^n ≡ target are exactly
// n ≡ r (mod L) with L the order of base (congruence.h), or there is none.
//
// Modulo an odd prime p: Pohlig and Hellman's reduction over the primes r
// of the order of base (a divisor of p - 1, whose primes are given), with
// each digit mod r found by baby-step giant-step: O(sqrt r) products and
// as many table entries, or for larger r by Pollard's rho, O(sqrt r)
// products without a table. In Montgomery's form for p < 2^64. When some r
// is above kOwnLogLimit neither finishes soon; the logarithm goes to
// DiscreteLogWide (wide_discrete_log.h), and a time limit that passes there
// is reported as LogOutOfReach with the largest such r: no answer is made up.
//
// Modulo p^k, p odd: the logarithm mod p gives n mod ord_p(base); what is
// left lies in the group 1 + pZ, of order a power of p, where base' =
// base^ord ≡ 1 + p^d·u and (base')^(p^j) ≡ 1 + p^(d+j)·u_j with u, u_j
// units (the lifting of the exponent, p odd): the digits of n in base p
// come one at a time, each from one congruence mod p.
//
// Modulo 2^k: a base ≡ 3 (mod 4) fixes the lowest bit of n by the target
// mod 4 and leaves base^2 ≡ 1 (mod 8); for a base ≡ 1 + 2^a·u (mod 2^(a+1)),
// a >= 2, base^(2^j) ≡ 1 + 2^(a+j)·u_j, so bit j of n is bit a + j of what
// is left of the target: O(k) products, for k up to 255 (the distance takes
// logarithms mod 2^(e + d), d = v_2(B - 1) < e <= 128).
//
// Sums: S(n) = 1 + b + ... + b^(n-1) mod p^k for p odd and b ≡ 1 (mod p)
// is a bijection of Z/p^k with period p^k: S(n + p^j·m) ≡ S(n) +
// b^n·S(p^j)·m (mod p^(j+1)) and S(p^j) = p^j·unit, so again one digit of n
// at a time.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "lcg/arithmetic/natural.h"
#include "lcg/factoring/factorisation.h"
#include "lcg/streams/cancellation.h"
#include "lcg/streams/congruence.h"

namespace lcg {

// Baby-step giant-step takes primes of the order up to kBabyStepLimit (a
// table of 2^20 entries at most), Pollard's rho those up to kOwnLogLimit
// (about 2^25 products, no table); PARI the rest.
inline constexpr u128 kBabyStepLimit = u128{1} << 40;
inline constexpr u128 kOwnLogLimit = u128{1} << 50;

// A logarithm mod a prime that no method finished within its time.
class LogOutOfReach : public std::runtime_error {
public:
    LogOutOfReach(u128 prime, u128 largestFactor)
        : std::runtime_error("discrete logarithm out of reach"), prime_(prime), largestFactor_(largestFactor) {}
    u128 Prime() const { return prime_; }
    u128 LargestFactor() const { return largestFactor_; }  // the largest prime of the group order

private:
    u128 prime_;
    u128 largestFactor_;
};

// n with base^n ≡ target mod the odd prime p; base and target units mod p,
// primeMinusOne the primes of p - 1.
// `cancellation` reaches DiscreteLogWide.
std::optional<Congruence> PrimeLog(u128 p, u128 base, u128 target, const Factorisation& primeMinusOne,
                                   const Cancellation& cancellation = {});

// The same mod p^k < 2^128, p odd, k >= 1; base and target units mod p^k.
std::optional<Congruence> OddPrimePowerLog(u128 p, unsigned k, u128 base, u128 target,
                                           const Factorisation& primeMinusOne, const Cancellation& cancellation = {});

// n with base^n·divisor ≡ target mod 2^k, 0 <= k <= 255; base, target and
// divisor odd and below 2^256.
std::optional<Congruence> TwoAdicLog(const Natural& base, const Natural& target, unsigned k,
                                     const Natural& divisor = Natural(1));

// The n mod p^k with S(n) ≡ tau (mod p^k), p odd, b ≡ 1 (mod p), p^k < 2^128,
// b and tau below p^k: always exactly one.
Natural GeometricSumIndex(u128 p, unsigned k, u128 b, u128 tau);

}  // namespace lcg
