// The verdict on a generator: the full-period conditions with their
// witnesses, and for a multiplicative generator its best possible period.
//
// For C != 0 mod M the period is M from every start (one cycle of length M)
// exactly when
//   gcd(C, M) = 1,
//   every prime factor of M divides B - 1, and
//   4 divides B - 1 if 4 divides M.
// The conditions are checked for every generator; with C = 0 mod M the
// first fails unless M = 1, since 0 is then a fixed point. A multiplicative
// generator's longest period is instead Carmichael's lambda(M), the largest
// order of a unit mod M, and it reaches it exactly when B is a unit of
// order lambda(M).
#pragma once

#include <optional>
#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/factoring/factorisation.h"
#include "lcg/period/generator.h"

namespace lcg {

enum class ConditionName { kGcdOfCAndM, kPrimesOfMDivideBMinus1, kFourDividesBMinus1 };

struct Condition {
    ConditionName name;
    bool met;
    // When it fails: gcd(C, M); the least prime of M not dividing B - 1;
    // (B - 1) mod 4.
    std::optional<Natural> witness;
    bool applies = true;  // false for the last one when 4 does not divide M (it holds then)
};

struct Verdict {
    std::vector<Condition> conditions;  // in the order of ConditionName
    bool fullPeriod;
    bool multiplicative;                      // C = 0 mod M
    Natural carmichael;                       // lambda(M)
    Natural gcdOfBAndM;
    std::optional<Natural> multiplierOrder;   // the order of B mod M, when gcd(B, M) = 1
    bool reachesCarmichael;                   // B a unit of order lambda(M)
};

Verdict Judge(const Generator& g, const ModulusFactors& factors);
// The same with the generator already split over the prime powers of M.
Verdict Judge(const Generator& g, const ModulusFactors& factors, const std::vector<PrimePowerGenerator>& parts);

// Carmichael's function: the lcm of lambda(p^e) over the prime powers.
Natural Carmichael(const ModulusFactors& factors);

}  // namespace lcg
