// The generator x -> B·x + C reduced modulo one prime power q = p^e of M.
//
// If p divides B the map contracts: B^e = 0 mod q, so every run reaches the
// one fixed point within e steps, and that point is the only cycle.
//
// Otherwise the map is a bijection: no tail, every point on a cycle. With
// S(n) = 1 + B + ... + B^(n-1), map^n(x) - x = S(n)·((B - 1)·x + C), so the
// cycle length of x depends only on v = v_p((B - 1)·x + C): it is the least
// n with p^(e - v) dividing S(n), which is also the cycle length of 0 under
// x -> B·x + p^v. Every cycle length divides (p - 1)·p^e (2^e for p = 2):
// its p-part is at most q, and the rest divides the order of B.
//
// Counting the points of each class: with d = v_p(B - 1) and c = v_p(C),
// both at most e, (B - 1)·x + C takes each value of C + p^d·Z/q exactly p^d
// times. If c < d all q points have v = c. Otherwise v runs from d to e,
// with p^d·(p - 1)·p^(e - v - 1) points for v < e and p^d points for v = e.
#pragma once

#include <optional>
#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/factoring/factorisation.h"
#include "lcg/period/cycle_length.h"
#include "lcg/period/modulus.h"

namespace lcg {

struct CycleCount {
    Natural length;
    Natural count;  // cycles of that length

    friend bool operator==(const CycleCount&, const CycleCount&) = default;
};

struct PrimePowerGenerator {
    u128 prime;
    unsigned exponent;
    Modulus modulus;  // p^e
    u128 b;           // B mod p^e
    u128 c;           // C mod p^e
    Factorisation cycleMultiple;  // (p - 1)·p^e, or 2^e
    std::optional<Natural> multiplierOrder;  // the order of B mod p^e; none when p divides B
};

// The generator mod p^e, with the order of B found once for all its uses.
PrimePowerGenerator Localise(const ModulusPrime& prime, const Natural& b, const Natural& c);

bool Contracts(const PrimePowerGenerator& g);  // p divides B

struct PrimePowerRun {
    unsigned tail;   // at most e
    Natural period;  // divides (p - 1)·p^e
};

// The run from a residue x < p^e. With C = 0 and x a unit the period is the
// order of B.
PrimePowerRun RunFrom(const PrimePowerGenerator& g, u128 x);

// Every cycle length mod p^e with its number of cycles, shortest first.
std::vector<CycleCount> PrimePowerCycles(const PrimePowerGenerator& g);

// The multiplicative order of B mod p^e; none when p divides B.
std::optional<Natural> MultiplierOrder(const PrimePowerGenerator& g);

// Carmichael's function of p^e: the largest order of a unit mod p^e.
Natural CarmichaelOfPrimePower(u128 prime, unsigned exponent);

// v_p(x) for a residue x mod p^e, with v_p(0) = e.
unsigned Valuation(u128 x, u128 prime, unsigned exponent);

}  // namespace lcg
