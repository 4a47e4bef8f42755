// The full-period test on the full-period theorem for an increment c > 0:
// the period is m exactly when gcd(c, m) = 1, every prime factor of m
// divides b - 1, and 4 divides b - 1 when 4 divides m.
#include "tavelmirdon/generator/full_period.h"

#include "tavelmirdon/generator/generator_state.h"
#include "tavelmirdon/screen/console.h"

namespace generator {
namespace {

constexpr const char* kLeadIn = "A param\xE9terek az \xE1ll\xEDt\xE1s elv\xE1r\xE1sait ";
constexpr const char* kMet = "teljes\xEDti. A peri\xF3" "dushossz:";
constexpr const char* kMetTail = " kell legyen!";
constexpr const char* kNotMet = "nem teljes\xEDti. A peri\xF3" "dushossz<";
constexpr const char* kNotMetTail = " lesz.";

// Euclid's algorithm; a shared factor of c and m shortens the period.
std::int32_t Gcd(std::int32_t a, std::int32_t b) {
    while (b != 0) {
        const std::int32_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// True when every prime factor of x divides d: trial division strips each
// prime of x in turn, so only primes are ever tested against d.
bool EveryPrimeFactorDivides(std::int32_t x, std::int32_t d) {
    for (std::int32_t p = 2; p * p <= x; ++p) {
        if (x % p != 0) continue;
        if (d % p != 0) return false;
        while (x % p == 0) x /= p;
    }
    return x == 1 || d % x == 0;
}

}  // namespace

// The three conditions of the theorem, in 32-bit arithmetic.
bool FullPeriodVerdict(std::int16_t b, std::int16_t c, std::int16_t m) {
    const std::int32_t bMinus1 = std::int32_t{b} - 1;
    return Gcd(c, m) == 1 && EveryPrimeFactorDivides(m, bMinus1) &&
           (m % 4 != 0 || bMinus1 % 4 == 0);
}

// One row: the lead-in, then what the parameters say of the period.
void WriteVerdict() {
    const GeneratorState& s = State;
    console::WriteText(kLeadIn, 0);
    if (FullPeriodVerdict(s.b, s.c, s.m)) {
        console::WriteText(kMet, 0);
        console::WriteInt(s.m, 0);
        console::WriteText(kMetTail, 0);
    } else {
        console::WriteText(kNotMet, 0);
        console::WriteInt(s.m, 0);
        console::WriteText(kNotMetTail, 0);
    }
    console::EndLine();
}

}  // namespace generator
