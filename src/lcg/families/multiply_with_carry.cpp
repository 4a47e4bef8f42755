// The state of an MWC as one number in mixed radix.
#include "lcg/families/multiply_with_carry.h"

#include <string>

#include "lcg/factoring/factorisation.h"
#include "lcg/families/family_error.h"
#include "lcg/period/generator.h"
#include "lcg/period/run_from_start.h"

namespace lcg {

Mwc CheckedMwc(const Natural& a, const Natural& b, unsigned lag) {
    if (a < Natural(1)) throw FamilyInputError("the multiplier a = " + a.ToDecimal() + " is below 1");
    if (b < Natural(2)) throw FamilyInputError("the base b = " + b.ToDecimal() + " is below 2");
    if (lag < 1 || lag > kMaxMwcLag)
        throw FamilyInputError("the lag " + std::to_string(lag) + " is not between 1 and " + std::to_string(kMaxMwcLag));
    // m = a·b^r - 1 <= 2^128 means a·b^r <= 2^128 + 1. Every factor is bounded first, so the first
    // checked product stays small.
    const Natural limit = Natural::PowerOfTwo(128) + Natural(1);
    if (a > limit || b > limit) throw FamilyInputError("a·b^r - 1 is above 2^128");
    Natural m = a;
    // a is multiplied by b lag times. The loop stops as soon as the product passes the limit, so
    // it never grows unbounded.
    for (unsigned i = 0; i < lag; ++i) {
        const auto next = CheckedMul(m, b);
        if (!next || *next > limit) throw FamilyInputError("a·b^r - 1 is above 2^128");
        m = *next;
    }
    // m itself is not stored, and MwcModulus recomputes it.
    return {a, b, lag};
}

void CheckMwcState(const Mwc& g, const MwcState& state) {
    if (state.x.size() != g.lag)
        throw FamilyInputError("the state has " + std::to_string(state.x.size()) + " values and a carry, the lag is " +
                               std::to_string(g.lag));
    for (const Natural& x : state.x)
        if (x >= g.b) throw FamilyInputError("the state value " + x.ToDecimal() + " is not below b = " + g.b.ToDecimal());
    // A valid state has every digit below b and a carry below a.
    if (state.carry >= g.a)
        throw FamilyInputError("the carry " + state.carry.ToDecimal() + " is not below a = " + g.a.ToDecimal());
}

Natural MwcModulus(const Mwc& g) {
    Natural m = g.a;
    for (unsigned i = 0; i < g.lag; ++i) m = m * g.b;
    return m - Natural(1);
}

Natural MwcMultiplier(const Mwc& g) {
    const Natural m = MwcModulus(g);
    // m = 1 occurs only for a = 1, b = 2, r = 1. Every residue mod 1 is 0.
    if (m == Natural(1)) return Natural(0);
    // a·b^(r-1) is the inverse of b mod m, because b·a·b^(r-1) = m + 1. Example: a = 3, b = 10, r
    // = 1 gives m = 29 and multiplier 3, since 10·3 = 30 = 1 mod 29.
    Natural inverse = g.a;  // b·(a·b^(r-1)) = m + 1
    for (unsigned i = 1; i < g.lag; ++i) inverse = inverse * g.b;
    return inverse % m;
}

// CheckedMrg throws FamilyInputError for m = 1, since that modulus is below 2.
Mrg EquivalentMcg(const Mwc& g) { return CheckedMrg(MwcModulus(g), {MwcMultiplier(g)}); }

MwcState Step(const Mwc& g, const MwcState& state) {
    // The new digit is (a·oldest digit + carry) mod b, and the new carry is the quotient. Example:
    // a = 3, b = 10 with x = 7, c = 2 gives 23, so x = 3, c = 2.
    const Natural sum = g.a * state.x.front() + state.carry;
    const Division d = Divide(sum, g.b);
    MwcState next;
    next.x.assign(state.x.begin() + 1, state.x.end());
    next.x.push_back(d.remainder);
    next.carry = d.quotient;
    return next;
}

Natural McgValueOf(const Mwc& g, const MwcState& state) {
    Natural digits;
    // The last digit is the most significant, so z = c + a·(digits in base b). Example: x = 7, c =
    // 2 with a = 3, b = 10 gives z = 23. One step gives z = 11, and 23·3 = 69 = 11 mod 29.
    for (std::size_t i = state.x.size(); i-- > 0;) digits = digits * g.b + state.x[i];
    return state.carry + g.a * digits;
}

MwcState MwcStateOf(const Mwc& g, const Natural& z) {
    // This inverts McgValueOf: the carry is z mod a, and the quotient is split into lag base-b
    // digits, least significant first. Example: z = 23 gives c = 2, x = 7.
    Division d = Divide(z, g.a);
    MwcState state;
    state.carry = d.remainder;
    Natural digits = d.quotient;
    for (unsigned i = 0; i < g.lag; ++i) {
        const Division digit = Divide(digits, g.b);
        state.x.push_back(digit.remainder);
        digits = digit.quotient;
    }
    return state;
}

Natural MwcPeriod(const Mwc& g, const MwcState& state) {
    const Natural m = MwcModulus(g);
    const Generator mcg{MwcMultiplier(g), Natural(0), m};
    // z can equal m, which is congruent to 0, and the reduction handles that. Example: x = 9, c =
    // 2 gives 2 + 27 = 29.
    return RunFromStart(mcg, FactoriseModulus(m), McgValueOf(g, state) % m).period;
}

}  // namespace lcg
