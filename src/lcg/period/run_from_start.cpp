// Tail and period from the prime powers; values by stepping.
#include "lcg/period/run_from_start.h"

#include <algorithm>

#include "lcg/period/modulus.h"
#include "lcg/period/prime_power_generator.h"

namespace lcg {

// Localise splits g over the prime powers of M on every call; the overload below takes a split
// already made, so several starts of one generator can share it.
RunFacts RunFromStart(const Generator& g, const ModulusFactors& factors, const Natural& x0) {
    return RunFromStart(g, Localise(g, factors), x0);
}

RunFacts RunFromStart(const Generator& g, const std::vector<PrimePowerGenerator>& parts, const Natural& x0) {
    const Modulus modulus(g.m);
    unsigned extra = 0;
    Natural x = x0;
    // A start of M or more is stepped once by hand: x(1) = (B·x0 + C) mod M is below M, the
    // prime-power runs are taken from it, and that one step is added to the tail below.
    if (x0 >= g.m) {
        x = Natural(modulus.Add(modulus.Mul(modulus.Reduce(g.b), modulus.Reduce(x0)), modulus.Reduce(g.c)));
        extra = 1;
    }
    unsigned tail = 0;
    Natural period(1);
    for (const PrimePowerGenerator& part : parts) {
        const PrimePowerRun run = RunFrom(part, part.modulus.Reduce(x));
        tail = std::max(tail, run.tail);
        // A value repeats only when it repeats mod every prime power, so the periods combine by
        // lcm: periods 2 mod 8 and 6 mod 9 give 6.
        period = Lcm(period, run.period);
    }
    const Natural fullTail(tail + extra);
    return {fullTail, period, fullTail + period};
}

std::vector<Natural> RunValues(const Generator& g, const Natural& x0, std::size_t count) {
    std::vector<Natural> values;
    if (count == 0) return values;
    values.reserve(count);
    values.push_back(x0);
    const Modulus modulus(g.m);
    const u128 b = modulus.Reduce(g.b);
    const u128 c = modulus.Reduce(g.c);
    // Only index 0 holds x0 as given; stepping starts from its residue, so a start of M or more
    // appears unreduced just once.
    u128 x = modulus.Reduce(x0);
    while (values.size() < count) {
        x = modulus.Add(modulus.Mul(b, x), c);
        values.emplace_back(x);
    }
    return values;
}

}  // namespace lcg
