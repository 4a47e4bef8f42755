// Runs, cycles and orders modulo one prime power.
#include "lcg/period/prime_power_generator.h"

#include <algorithm>
#include <stdexcept>

namespace lcg {
namespace {

// (p - 1)·p^e with its primes in ascending order, or 2^e for p = 2.
Factorisation CycleMultiple(const ModulusPrime& prime) {
    Factorisation multiple = prime.primeMinusOne;
    multiple.push_back({prime.prime, prime.exponent});
    std::sort(multiple.begin(), multiple.end(),
              [](const PrimePower& a, const PrimePower& b) { return a.prime < b.prime; });
    return multiple;
}

// p^k as a residue mod p^e (0 when k = e).
u128 PrimePowerResidue(const PrimePowerGenerator& g, unsigned k) {
    return g.modulus.Reduce(PrimePowerValue(g.prime, k));
}

}  // namespace

PrimePowerGenerator Localise(const ModulusPrime& prime, const Natural& b, const Natural& c) {
    Modulus modulus(PrimePowerValue(prime.prime, prime.exponent));
    PrimePowerGenerator g{prime.prime,           prime.exponent, modulus, modulus.Reduce(b), modulus.Reduce(c),
                          CycleMultiple(prime), std::nullopt};
    if (!Contracts(g)) g.multiplierOrder = CycleLength(g.modulus, {g.b, 0}, modulus.Reduce(Natural(1)), g.cycleMultiple);
    return g;
}

bool Contracts(const PrimePowerGenerator& g) { return g.b % g.prime == 0; }

unsigned Valuation(u128 x, u128 prime, unsigned exponent) {
    unsigned v = 0;
    while (v < exponent && x % prime == 0) {
        if (x == 0) return exponent;
        x /= prime;
        ++v;
    }
    return v;
}

// A contracting map reaches its fixed point within e steps: step until the
// next value equals the current one.
PrimePowerRun RunFrom(const PrimePowerGenerator& g, u128 x) {
    const AffineMap map{g.b, g.c};
    if (!Contracts(g)) {
        if (g.c == 0 && x % g.prime != 0) return {0, *g.multiplierOrder};  // B^n·x = x exactly when B^n = 1
        // map^n(x) - x = S(n)·w with w = (B - 1)·x + C. When p divides
        // neither B - 1 nor w, that is 0 exactly when B^n = 1: the period is
        // the order of B, known already.
        const u128 bMinusOne = g.modulus.Sub(g.b, g.modulus.Reduce(Natural(1)));
        if (bMinusOne % g.prime != 0 && g.modulus.Add(g.modulus.Mul(bMinusOne, x), g.c) % g.prime != 0)
            return {0, *g.multiplierOrder};
        return {0, CycleLength(g.modulus, map, x, g.cycleMultiple)};
    }
    unsigned tail = 0;
    for (u128 next = Apply(g.modulus, map, x); next != x; next = Apply(g.modulus, map, x)) {
        if (tail == g.exponent) throw std::logic_error("contracting map without a fixed point");
        x = next;
        ++tail;
    }
    return {tail, Natural(1)};
}

std::vector<CycleCount> PrimePowerCycles(const PrimePowerGenerator& g) {
    if (Contracts(g)) return {{Natural(1), Natural(1)}};
    const Natural q = g.modulus.Value();
    const unsigned e = g.exponent;
    const unsigned d = Valuation(g.modulus.Sub(g.b, g.modulus.Reduce(Natural(1))), g.prime, e);
    const unsigned cv = Valuation(g.c, g.prime, e);
    // Each class: its points and the cycle length of 0 under x -> B·x + p^v.
    // When p does not divide B - 1 (d = 0), map^n(0) = p^v·(B^n - 1)/(B - 1)
    // is 0 exactly when B^n = 1 mod p^(e - v): for v = 0 that is the order
    // of B, known already.
    std::vector<CycleCount> classes;
    auto addClass = [&](unsigned v, const Natural& points) {
        const Natural length = d == 0 && v == 0 ? *g.multiplierOrder
                                                : CycleLength(g.modulus, {g.b, PrimePowerResidue(g, v)}, 0, g.cycleMultiple);
        const Division cycles = Divide(points, length);
        if (!cycles.remainder.IsZero()) throw std::logic_error("a class is not a union of cycles");
        if (!classes.empty() && classes.back().length == length)
            classes.back().count += cycles.quotient;
        else
            classes.push_back({length, cycles.quotient});
    };
    if (cv < d) {
        addClass(cv, q);
    } else {
        const Natural pd = PrimePowerValue(g.prime, d);
        for (unsigned v = e; v >= d && v <= e; --v) {  // v = e first: the shortest cycles
            const Natural points =
                v == e ? pd : pd * Natural(g.prime - 1) * PrimePowerValue(g.prime, e - v - 1);
            addClass(v, points);
            if (v == 0) break;
        }
    }
    return classes;
}

std::optional<Natural> MultiplierOrder(const PrimePowerGenerator& g) { return g.multiplierOrder; }

Natural CarmichaelOfPrimePower(u128 prime, unsigned exponent) {
    if (prime == 2) return exponent <= 2 ? Natural(exponent) : Natural::PowerOfTwo(exponent - 2);
    return PrimePowerValue(prime, exponent - 1) * Natural(prime - 1);
}

}  // namespace lcg
