// The period of an MRG from a state, and its full-period verdict.
//
// Modulo a prime p (ak != 0 mod p) the run from a state is purely
// periodic; its period is the order of z modulo the minimal polynomial of
// the state's sequence, the factor of P(z) = z^k - a1·z^(k-1) - ... - ak
// that the state sees (polynomial_order.h). The zero state has period 1.
// The largest period is p^k - 1, reached from every nonzero state exactly
// when P is primitive, that is when the order of z modulo P is p^k - 1
// (Knuth, TAOCP vol. 2, 3.2.2): the impulse state (0, ..., 0, 1) has P
// itself as its minimal polynomial.
//
// Modulo a product of distinct primes, by the Chinese remainder theorem
// the period is the lcm of the periods modulo each prime, provided ak is
// nonzero modulo each (otherwise the run has a tail). For a modulus with a
// repeated prime, or an ak sharing a prime with m, the period is not given
// here: AnswerNotAvailable names the reason. So does a factoring beyond
// reach (polynomial_order.h).
#pragma once

#include <map>
#include <optional>
#include <utility>

#include "lcg/arithmetic/natural.h"
#include "lcg/families/multiple_recursive.h"
#include "lcg/families/polynomial_order.h"

namespace lcg {

// The period of the run from the state (a valid state of g, zero allowed).
Natural MrgPeriod(const Mrg& g, const MrgState& state);

// The same for many states of one generator: m and the numbers p^d - 1
// are factored once, and the order of z is found once for each minimal
// polynomial (a divisor of P, so few). One object per thread.
class MrgPeriodFinder {
public:
    explicit MrgPeriodFinder(Mrg g);
    Natural PeriodOf(const MrgState& state);

private:
    Mrg g_;
    std::vector<Natural> primes_;
    PowerMinusOnePrimes powerPrimes_;
    std::map<std::pair<Natural, FieldPolynomial>, Natural> orders_;  // (p, minimal polynomial) -> order of z
};

// The largest period over all states (the lcm over the primes of m of the
// order of z modulo P).
Natural MrgLargestPeriod(const Mrg& g);

// Whether every nonzero state has period m^k - 1, for a prime m; nothing
// for a composite m, where no MRG reaches m^k - 1.
std::optional<bool> MrgFullPeriod(const Mrg& g);

}  // namespace lcg
