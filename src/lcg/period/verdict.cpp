// The full-period conditions, Carmichael's function and the order of B.
#include "lcg/period/verdict.h"

#include "lcg/period/prime_power_generator.h"

namespace lcg {
namespace {

Condition GcdCondition(const Generator& g) {
    // C is reduced mod M first, so C = 0 mod M gives gcd M: a failure unless M = 1, with M as its
    // witness.
    const Natural gcd = Gcd(g.c % g.m, g.m);
    if (gcd == Natural(1)) return {ConditionName::kGcdOfCAndM, true, std::nullopt};
    return {ConditionName::kGcdOfCAndM, false, gcd};
}

// p divides B - 1 exactly when B mod p = 1 (or p = 1, which is no prime).
Condition PrimesCondition(const Generator& g, const ModulusFactors& factors) {
    for (const ModulusPrime& prime : factors.primes) {
        // Primes are tried in the order of factors.primes; the first one whose residue of B is not
        // 1 becomes the witness.
        if (g.b % Natural(prime.prime) != Natural(1))
            return {ConditionName::kPrimesOfMDivideBMinus1, false, Natural(prime.prime)};
    }
    return {ConditionName::kPrimesOfMDivideBMinus1, true, std::nullopt};
}

Condition FourCondition(const Generator& g) {
    // Met but marked as not applying, so the conjunction in Judge is unaffected.
    if (!(g.m % Natural(4)).IsZero()) return {ConditionName::kFourDividesBMinus1, true, std::nullopt, false};
    // Adding 3 instead of subtracting 1 keeps the value from going below zero: B mod 4 = 0 gives
    // 3, and 3 gives 2.
    const Natural bMinusOne = (g.b % Natural(4) + Natural(3)) % Natural(4);
    if (bMinusOne.IsZero()) return {ConditionName::kFourDividesBMinus1, true, std::nullopt};
    return {ConditionName::kFourDividesBMinus1, false, bMinusOne};
}

}  // namespace

// Example: M = 72 = 2^3·3^2 gives lambda(8) = 2 and lambda(9) = 6, so the lcm is 6; with no primes
// (M = 1) the result stays 1.
Natural Carmichael(const ModulusFactors& factors) {
    Natural lambda(1);
    for (const ModulusPrime& prime : factors.primes)
        lambda = Lcm(lambda, CarmichaelOfPrimePower(prime.prime, prime.exponent));
    return lambda;
}

Verdict Judge(const Generator& g, const ModulusFactors& factors) { return Judge(g, factors, Localise(g, factors)); }

Verdict Judge(const Generator& g, const ModulusFactors& factors, const std::vector<PrimePowerGenerator>& parts) {
    Verdict verdict{};
    verdict.conditions = {GcdCondition(g), PrimesCondition(g, factors), FourCondition(g)};
    verdict.fullPeriod = true;
    for (const Condition& condition : verdict.conditions) verdict.fullPeriod = verdict.fullPeriod && condition.met;
    verdict.multiplicative = (g.c % g.m).IsZero();
    verdict.carmichael = Carmichael(factors);
    verdict.gcdOfBAndM = Gcd(g.b % g.m, g.m);
    // gcd(B, M) = 1 means no prime of M divides B, so each part built by Localise from these
    // factors has its order set; the order mod M is the lcm of those orders.
    if (verdict.gcdOfBAndM == Natural(1)) {
        Natural order(1);
        for (const PrimePowerGenerator& part : parts) order = Lcm(order, *MultiplierOrder(part));
        verdict.multiplierOrder = order;
    }
    // A B that is not a unit has no order, so it never reaches lambda(M).
    verdict.reachesCarmichael = verdict.multiplierOrder && *verdict.multiplierOrder == verdict.carmichael;
    return verdict;
}

}  // namespace lcg
