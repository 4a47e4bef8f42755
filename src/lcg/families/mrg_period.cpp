// Periods prime by prime, combined by lcm.
#include "lcg/families/mrg_period.h"

#include <string>

#include "lcg/factoring/factorisation.h"
#include "lcg/families/family_error.h"
#include "lcg/families/polynomial_order.h"

namespace lcg {
namespace {

// The primes of m, each once; AnswerNotAvailable for a repeated prime or
// an ak that one of them divides.
std::vector<Natural> DistinctPrimes(const Mrg& g) {
    std::vector<Natural> primes;
    for (const PrimePower& q : Factorise(g.m)) {
        const Natural prime(q.prime);
        if (q.exponent > 1)
            throw AnswerNotAvailable("the modulus is divisible by " + prime.ToDecimal() +
                                     "^2: the period of an MRG modulo a prime power is not computed");
        // ak is nonzero mod m yet can still be zero mod one prime of m. Example: m = 15 and ak =
        // 5.
        if ((g.a.back() % prime).IsZero())
            throw AnswerNotAvailable("the last coefficient is divisible by the prime " + prime.ToDecimal() +
                                     " of the modulus: the run has a tail there");
        primes.push_back(prime);
    }
    return primes;
}

// P(z) mod the prime, monic, lowest degree first.
FieldPolynomial CharacteristicPolynomial(const Mrg& g, const Natural& prime) {
    const Modulus p(prime);
    const std::size_t k = g.a.size();
    FieldPolynomial poly(k + 1);
    poly[k] = p.Reduce(Natural(1));
    // Example: for k = 2 the vector becomes (-a2, -a1, 1), which is z^2 - a1·z - a2.
    for (std::size_t i = 0; i < k; ++i) poly[k - 1 - i] = p.Sub(0, p.Reduce(g.a[i]));  // -a(i+1) z^(k-1-i)
    return poly;
}

// The minimal polynomial mod the prime of the state's sequence.
FieldPolynomial MinimalPolynomialModulo(const Mrg& g, const MrgState& state, const Natural& prime) {
    // The coefficients and the state are reduced mod the prime, so the sequence is that of the MRG
    // over the field.
    Mrg local{prime, {}};
    for (const Natural& a : g.a) local.a.push_back(a % prime);
    MrgState s;
    for (const Natural& x : state) s.push_back(x % prime);
    const Modulus p(prime);
    std::vector<u128> terms;
    for (const Natural& x : s) terms.push_back(p.Reduce(x));
    // 2k terms are generated, enough to fix a linear recurrence of degree at most k.
    while (terms.size() < 2 * s.size()) {
        s = Step(local, s);
        terms.push_back(p.Reduce(s.back()));
    }
    return MinimalPolynomial(p, terms);
}

}  // namespace

Natural MrgPeriod(const Mrg& g, const MrgState& state) { return MrgPeriodFinder(g).PeriodOf(state); }

MrgPeriodFinder::MrgPeriodFinder(Mrg g) : g_(std::move(g)), primes_(DistinctPrimes(g_)) {}

Natural MrgPeriodFinder::PeriodOf(const MrgState& state) {
    Natural period(1);
    for (const Natural& prime : primes_) {
        // The cache key is the pair of prime and minimal polynomial. States whose sequences share
        // a minimal polynomial mod a prime reuse one order computation.
        auto key = std::make_pair(prime, MinimalPolynomialModulo(g_, state, prime));
        auto found = orders_.find(key);
        // powerPrimes_ is kept across calls, so the factorings of p^d - 1 are shared by every
        // order the object computes.
        if (found == orders_.end()) found = orders_.emplace(key, OrderOfZ(prime, key.second, powerPrimes_)).first;
        // The periods mod each prime are joined by lcm, starting from 1. A zero state therefore
        // yields 1.
        period = Lcm(period, found->second);
    }
    return period;
}

Natural MrgLargestPeriod(const Mrg& g) {
    Natural period(1);
    // Each prime uses P itself, the polynomial the impulse state sees, so its order is the largest
    // period mod that prime.
    for (const Natural& prime : DistinctPrimes(g)) period = Lcm(period, OrderOfZ(prime, CharacteristicPolynomial(g, prime)));
    return period;
}

std::optional<bool> MrgFullPeriod(const Mrg& g) {
    const Factorisation primes = Factorise(g.m);
    // Only a prime m gets a verdict. Composites and prime powers get nothing.
    if (primes.size() != 1 || primes[0].exponent != 1) return std::nullopt;
    Natural full(1);
    for (std::size_t i = 0; i < g.a.size(); ++i) {
        // m^k is built with checked products, because it can exceed 256 bits. Example: m >= 2^64
        // with k = 5.
        const auto next = CheckedMul(full, g.m);
        if (!next) throw AnswerNotAvailable("m^k does not fit 256 bits");
        full = *next;
    }
    // The order of z modulo P equals m^k - 1 exactly when P is primitive.
    return OrderOfZ(g.m, CharacteristicPolynomial(g, g.m)) == full - Natural(1);
}

}  // namespace lcg
