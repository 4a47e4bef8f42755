// The steps on each prime power, then their intersection.
#include "lcg/streams/distance.h"

#include <stdexcept>

#include "lcg/period/cycle_length.h"
#include "lcg/streams/discrete_log.h"

namespace lcg {
namespace {

// The kNever set is empty, so its first and every fields are never consulted.
PartSteps Never() { return {PartSteps::Kind::kNever, Natural(0), {Natural(0), Natural(1)}}; }
PartSteps Every(Congruence c) { return {PartSteps::Kind::kEvery, Natural(0), std::move(c)}; }

// The contracting map: walk at most e + 1 steps.
PartSteps Contracting(const PrimePowerGenerator& g, u128 x, u128 y) {
    const AffineMap map{g.b, g.c};
    for (unsigned n = 0; n <= g.exponent; ++n) {
        const u128 next = Apply(g.modulus, map, x);
        // Y is met at step n. If it is the fixed point (next == x), every later step also gives Y,
        // so kFrom n. Otherwise the run leaves and, its values before the fixed point being
        // distinct, never returns, so kOnce n. When x starts as the fixed point and equals y, this
        // is kFrom 0.
        if (x == y) return {next == x ? PartSteps::Kind::kFrom : PartSteps::Kind::kOnce, Natural(n), {Natural(0), Natural(1)}};
        if (next == x) return Never();  // at the fixed point, which is not y
        x = next;
    }
    // The run reaches its fixed point within e steps, so e + 1 iterations without settling mean
    // the part did not contract.
    throw std::logic_error("contracting map without a fixed point");
}

// x = p^v·x' mod p^e, v < e: x' mod p^(e-v).
u128 DropPower(u128 x, u128 p, unsigned v) {
    // The caller guarantees p^v divides x, so each division is exact.
    for (unsigned i = 0; i < v; ++i) x /= p;
    return x;
}

// p odd, B ≢ 1 (mod p): B^n·u ≡ w (mod p^e).
PartSteps MovedFixedPoint(const PrimePowerGenerator& g, const ModulusPrime& prime, u128 u, u128 w,
                          const Cancellation& cancellation) {
    // u = 0 means X is the fixed point: x(n) = X for every n, so Y is met at every n or at none.
    if (u == 0) return w == 0 ? Every({Natural(0), Natural(1)}) : Never();
    const unsigned v = Valuation(u, g.prime, g.exponent);
    // B^n is a unit, so B^n·u has the same p-valuation as u, and w must share it.
    if (w == 0 || Valuation(w, g.prime, g.exponent) != v) return Never();
    const unsigned k = g.exponent - v;
    const Natural qk = PrimePowerValue(g.prime, k);
    const Modulus mod(qk);
    const u128 uUnit = mod.Reduce(Natural(DropPower(u, g.prime, v)));
    const u128 wUnit = mod.Reduce(Natural(DropPower(w, g.prime, v)));
    // Dividing out p^v leaves B^n·u' ≡ w' (mod p^k), that is B^n ≡ w'·u'^-1. For p = 3, e = 3, u =
    // 6, w = 15: v = 1, k = 2, and the target is 5·2^-1 = 5·5 ≡ 7 (mod 9).
    const u128 target = mod.Mul(wUnit, InverseMod(Natural(uUnit), qk).Low());
    const std::optional<Congruence> log =
        OddPrimePowerLog(g.prime, k, mod.Reduce(Natural(g.b)), target, prime.primeMinusOne, cancellation);
    return log ? Every(*log) : Never();
}

// p odd, B ≡ 1 (mod p): S(n)·u ≡ y - x (mod p^e).
PartSteps GeometricSum(const PrimePowerGenerator& g, u128 u, u128 difference) {
    if (u == 0) return difference == 0 ? Every({Natural(0), Natural(1)}) : Never();
    const unsigned v = Valuation(u, g.prime, g.exponent);
    // S(n) takes every residue mod p^k, so the only condition is that p^v divides the difference.
    // A zero difference is checked apart and always passes.
    if (difference != 0 && Valuation(difference, g.prime, g.exponent) < v) return Never();
    const unsigned k = g.exponent - v;
    const Natural qk = PrimePowerValue(g.prime, k);
    const Modulus mod(qk);
    const u128 uUnit = mod.Reduce(Natural(DropPower(u, g.prime, v)));
    const u128 dPart = mod.Reduce(Natural(DropPower(difference, g.prime, v)));
    const u128 tau = mod.Mul(dPart, InverseMod(Natural(uUnit), qk).Low());
    // GeometricSumIndex gives the single n mod p^k, so the solutions are exactly that residue mod
    // p^k.
    return Every({GeometricSumIndex(g.prime, k, mod.Reduce(Natural(g.b)), tau), qk});
}

// p = 2, B = 1: n·C ≡ y - x (mod 2^e).
PartSteps Linear(const PrimePowerGenerator& g, u128 difference) {
    if (g.c == 0) return difference == 0 ? Every({Natural(0), Natural(1)}) : Never();
    const unsigned v = Valuation(g.c, 2, g.exponent);
    if (difference != 0 && Valuation(difference, 2, g.exponent) < v) return Never();
    const Natural qk = Natural::PowerOfTwo(g.exponent - v);
    const Modulus mod(qk);
    // n ≡ (diff/2^v)·(C/2^v)^-1 (mod 2^(e-v)). For e = 4, C = 6, diff = 10: v = 1, and n ≡ 5·3 ≡ 7
    // (mod 8). Check: 7·6 = 42 ≡ 10 (mod 16).
    const u128 n = mod.Mul(mod.Reduce(Natural(difference >> v)), InverseMod(Natural(g.c >> v), qk).Low());
    return Every({Natural(n), qk});
}

// p = 2, B odd, B ≠ 1: B^n·u(0) ≡ u_Y (mod 2^(e+d)).
PartSteps TwoAdic(const PrimePowerGenerator& g, u128 x, u128 y) {
    const Natural bMinusOne = Natural(g.b) - Natural(1);
    unsigned d = 0;
    while (!bMinusOne.Bit(d)) ++d;
    // This stays at most 255 because d < e <= 128, the range TwoAdicLog accepts.
    const unsigned k = g.exponent + d;  // at most 255
    auto reduce = [k](const Natural& value) { return k >= 256 ? value : value % Natural::PowerOfTwo(k); };
    // (B - 1)·x + C below 2^256: B - 1 and x are below 2^128.
    const Natural u = reduce(bMinusOne * Natural(x) + Natural(g.c));
    const Natural w = reduce(bMinusOne * Natural(y) + Natural(g.c));
    if (u.IsZero()) return w.IsZero() ? Every({Natural(0), Natural(1)}) : Never();
    unsigned v = 0;
    while (!u.Bit(v)) ++v;
    // B^n is odd, so w must have bit v set and every bit below it clear, as u does.
    if (w.IsZero() || w.Bit(v) == false) return Never();
    for (unsigned i = 0; i < v; ++i)
        if (w.Bit(i)) return Never();
    const unsigned kLeft = k - v;
    const Natural uUnit = u >> v;
    const Natural wUnit = w >> v;
    // wUnit·uUnit^-1 mod 2^kLeft, by the logarithm's own arithmetic: B^n
    // ≡ wUnit·uUnit^-1 is B^n·uUnit ≡ wUnit.
    const std::optional<Congruence> log = TwoAdicLog(Natural(g.b), wUnit, kLeft, uUnit);
    return log ? Every(*log) : Never();
}

}  // namespace

StreamGenerator PrepareStreams(const Generator& g, const ModulusFactors& factors) {
    const Generator reduced{g.b % g.m, g.c % g.m, g.m};
    // b and c are reduced mod m before Localise, so every part is built from reduced constants.
    return {reduced, factors, Localise(reduced, factors)};
}

PartSteps StepsOnPart(const PrimePowerGenerator& g, const ModulusPrime& prime, u128 x, u128 y,
                      const Cancellation& cancellation) {
    // p | B is handled first, since the logarithm cases need B to be a unit mod p.
    if (Contracts(g)) return Contracting(g, x, y);
    const Modulus& q = g.modulus;
    const u128 one = q.Reduce(Natural(1));
    const u128 bMinusOne = q.Sub(g.b, one);
    if (g.prime == 2) {
        // B ≡ 1 mod 2^e leaves B - 1 = 0, which has no valuation, so the step is linear.
        if (bMinusOne == 0) return Linear(g, q.Sub(y, x));
        return TwoAdic(g, x, y);
    }
    const u128 u = q.Add(q.Mul(bMinusOne, x), g.c);
    // B - 1 is not a unit mod p here, so the fixed point cannot be moved to 0, and the sum form is
    // used instead.
    if (bMinusOne % g.prime == 0) return GeometricSum(g, u, q.Sub(y, x));
    return MovedFixedPoint(g, prime, u, q.Add(q.Mul(bMinusOne, y), g.c), cancellation);
}

bool OnCycle(const StreamGenerator& g, const Natural& y) {
    for (const PrimePowerGenerator& part : g.parts) {
        if (!Contracts(part)) continue;
        const u128 r = part.modulus.Reduce(y);
        // Only a contracting part has tails; its one cycle is its fixed point, so y must be fixed
        // there.
        if (Apply(part.modulus, {part.b, part.c}, r) != r) return false;
    }
    return true;
}

Distance StepsBetween(const StreamGenerator& g, const Natural& x, const Natural& y,
                      const Cancellation& cancellation) {
    Congruence every{Natural(0), Natural(1)};
    std::optional<Natural> once;
    Natural from(0);
    bool reachable = true;
    // The loop stops at the first part with no n, skipping the remaining logarithms.
    for (std::size_t i = 0; i < g.parts.size() && reachable; ++i) {
        const PrimePowerGenerator& part = g.parts[i];
        const PartSteps steps = StepsOnPart(part, g.factors.primes[i], part.modulus.Reduce(x), part.modulus.Reduce(y),
                                            cancellation);
        switch (steps.kind) {
            case PartSteps::Kind::kNever: reachable = false; break;
            case PartSteps::Kind::kOnce:
                // Two parts that each allow a single, different n share no step.
                if (once && *once != steps.first) reachable = false;
                once = steps.first;
                break;
            case PartSteps::Kind::kFrom:
                // kFrom sets intersect into the one starting at the latest step.
                if (steps.first > from) from = steps.first;
                break;
            case PartSteps::Kind::kEvery: {
                const std::optional<Congruence> both = Intersect(every, steps.every);
                if (!both) reachable = false;
                else every = *both;
                break;
            }
        }
    }
    if (reachable) {
        if (once) {
            // If the single step fails either condition, control falls through to report no n.
            if (*once >= from && *once % every.modulus == every.residue) return {*once, Unreached::kAnotherCycle};
        } else {
            Natural n = every.residue;
            // This adds ceil((from - n)/L)·L. For residue 3, L = 5, from = 11: the quotient is (11
            // - 3 + 4)/5 = 2, giving n = 13.
            if (n < from) n += Divide(from - n + every.modulus - Natural(1), every.modulus).quotient * every.modulus;
            return {n, Unreached::kAnotherCycle};
        }
    }
    return {std::nullopt, OnCycle(g, y) ? Unreached::kAnotherCycle : Unreached::kTailNotPassed};
}

}  // namespace lcg
