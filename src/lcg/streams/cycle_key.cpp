// The invariant of each part's cycle, then the class of the steps from each
// part's first point.
#include "lcg/streams/cycle_key.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "lcg/period/cycle_length.h"

namespace lcg {
namespace {

// a must be nonzero, because the loop stops only at a set bit. The callers pass B - 1 with B ≠ 1,
// a u already tested against zero, and B² - 1 with B ≡ 3 (mod 4).
unsigned TrailingZeros(const Natural& a) {
    unsigned v = 0;
    while (!a.Bit(v)) ++v;
    return v;
}

// For 256 bits or more, a is returned unchanged.
Natural LowBits(const Natural& a, unsigned bits) { return bits >= 256 ? a : a % Natural::PowerOfTwo(bits); }

// a·b mod 2^bits, a and b below 2^bits, bits <= 255.
Natural MultiplyLowBits(const Natural& a, const Natural& b, unsigned bits) {
    // When both factors fit 128 bits, the product is reduced once. Otherwise it shifts and adds,
    // reducing each partial sum so it stays below 2^(bits+1).
    if (a.FitsU128() && b.FitsU128()) return LowBits(a * b, bits);
    Natural sum(0);
    for (unsigned i = 0; i < b.BitWidth(); ++i)
        if (b.Bit(i)) sum = LowBits(sum + LowBits(a << i, bits), bits);
    return sum;
}

// The invariant of the cycle through x on a part that does not contract
// (cycle_key.h); length is that cycle's length.
std::pair<Natural, Natural> PartInvariant(const PrimePowerGenerator& g, u128 x, const Natural& length) {
    const Modulus& q = g.modulus;
    const u128 one = q.Reduce(Natural(1));
    const u128 bMinusOne = q.Sub(g.b, one);
    if (g.prime != 2) {
        // u = (B - 1)·x + C mod q, the quantity that moves as u -> B·u.
        const u128 u = q.Add(q.Mul(bMinusOne, x), g.c);
        const unsigned v = Valuation(u, g.prime, g.exponent);
        if (bMinusOne % g.prime == 0) return {Natural(v), Natural(x) % PrimePowerValue(g.prime, v)};
        // u ≡ 0 (mod p^e) means x is the fixed point, which is keyed (e, 0).
        if (v == g.exponent) return {Natural(v), Natural(0)};
        const Natural qk = PrimePowerValue(g.prime, g.exponent - v);
        const Modulus unitsMod(qk);
        const u128 w = unitsMod.Reduce(Natural(u) / PrimePowerValue(g.prime, v));
        // This is w raised to the cycle length, reduced mod p^(e-v). The exponent uses only the
        // low 128 bits of length.
        return {Natural(v), Natural(Power(unitsMod, {w, 0}, length.Low()).multiplier)};
    }
    if (bMinusOne == 0) {
        const unsigned v = Valuation(g.c, 2, g.exponent);
        return {Natural(v), Natural(x) % Natural::PowerOfTwo(v)};
    }
    const Natural b(g.b);
    const Natural bLess = b - Natural(1);
    const unsigned d = TrailingZeros(bLess);
    // Taking u mod 2^(e+d) keeps all of x mod 2^e, because B - 1 carries d factors of two.
    const unsigned k = g.exponent + d;  // at most 255
    const Natural u = LowBits(bLess * Natural(x) + Natural(g.c), k);
    // A zero u is the fixed point, keyed (k, 0).
    if (u.IsZero()) return {Natural(k), Natural(0)};
    const unsigned v = TrailingZeros(u);
    const unsigned j = k - v;
    const Natural w = u >> v;  // a unit mod 2^j
    // B ≡ 1 (mod 4), because bit 1 of B is clear.
    if (!b.Bit(1)) return {Natural(v), LowBits(w, std::min(d, j))};
    const unsigned a = TrailingZeros(b * b - Natural(1));  // B ≡ 3 (mod 4): B² ≡ 1 (mod 8)
    const unsigned t = std::min(a, j);
    const Natural low = LowBits(w, t);
    // The lesser of w and w·B picks one member of the coset. For B = 3: a = 3 and t = 3, so w = 5
    // gives min(5, 15 mod 8 = 7) = 5 and w = 7 gives min(7, 21 mod 8 = 5) = 5, one key for both.
    return {Natural(v), std::min(low, MultiplyLowBits(low, LowBits(b, t), t))};
}

}  // namespace

// g is held by reference and must outlive this object. There is one map of cycles per part.
CycleKeys::CycleKeys(const StreamGenerator& g, const Cancellation& cancellation)
    : g_(g), cancellation_(cancellation), firstOnCycle_(g.parts.size()) {}

CyclePlace CycleKeys::PlaceOf(const Natural& point) {
    CyclePlace place;
    std::vector<Natural>& key = place.key;
    Congruence shift{Natural(0), Natural(1)};  // the t that keep every part's least steps so far
    for (std::size_t i = 0; i < g_.parts.size(); ++i) {
        const PrimePowerGenerator& part = g_.parts[i];
        // A contracting part adds nothing to the key or to steps, so both hold only the parts that
        // do not contract.
        if (Contracts(part)) continue;  // the fixed point
        const u128 x = part.modulus.Reduce(point);
        const Natural length = RunFrom(part, x).period;
        const std::pair<Natural, Natural> invariant = PartInvariant(part, x, length);
        // The first point met on a cycle is stored and keeps steps 0, so it costs no discrete
        // logarithm.
        const auto [first, fresh] = firstOnCycle_[i].try_emplace(invariant, x);
        Natural steps(0);
        if (!fresh && first->second != x) {
            // The steps from the stored point to x must come back as one class mod the cycle
            // length.
            const PartSteps found = StepsOnPart(part, g_.factors.primes[i], first->second, x, cancellation_);
            if (found.kind != PartSteps::Kind::kEvery || found.every.modulus != length)
                throw std::logic_error("two points of one cycle of a part without their distance");
            steps = found.every.residue;
        }
        // The least (steps + t) mod length over the t left, and the t that give it.
        const Natural least = (steps + shift.residue) % Gcd(shift.modulus, length);
        // This restricts t to t ≡ least - steps (mod length). For shift t ≡ 1 (mod 2), length 4,
        // steps 2: least = 3 mod 2 = 1, and t ≡ 3 (mod 4) gives (2 + 3) mod 4 = 1.
        const std::optional<Congruence> narrowed = Intersect(shift, {(least + length - steps) % length, length});
        if (!narrowed) throw std::logic_error("the shift of a cycle's steps without a solution");
        shift = *narrowed;
        // The key grows by three entries per part that does not contract.
        key.push_back(invariant.first);
        key.push_back(invariant.second);
        key.push_back(least);
        place.steps.push_back({steps, length});
    }
    return place;
}

Natural CycleKeys::StepsAlong(const CyclePlace& from, const CyclePlace& to) {
    Congruence along{Natural(0), Natural(1)};
    // Both places must come from one generator with equal keys, so their steps line up part by
    // part.
    for (std::size_t i = 0; i < from.steps.size(); ++i) {
        const Natural& length = from.steps[i].modulus;
        const Natural difference = (to.steps[i].residue + length - from.steps[i].residue) % length;
        const std::optional<Congruence> both = Intersect(along, {difference, length});
        if (!both) throw std::logic_error("two points of one cycle without the steps between them");
        along = *both;
    }
    // This is the least t, the residue below the lcm of the cycle lengths.
    return along.residue;
}

}  // namespace lcg
