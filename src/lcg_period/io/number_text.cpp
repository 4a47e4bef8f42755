// Decimal text, power-of-two forms and factorisations.
#include "lcg_period/io/number_text.h"

namespace lcgperiod {

// Decimal text always comes first, and the power-of-two note is added only when PowerOfTwoExponent
// yields a value.
std::string WithPowerOfTwo(const lcg::Natural& n) {
    std::string text = n.ToDecimal();
    const auto exponent = n.PowerOfTwoExponent();
    // Exponents below 4 are left out, so 8 stays "8" while 16 becomes "16 (2^4)".
    if (exponent && *exponent >= 4) text.append(" (2^").append(std::to_string(*exponent)).append(")");
    return text;
}

std::string FactorisationText(const lcg::ModulusFactors& factors) {
    // An empty prime list is M = 1, which is written "1".
    if (factors.primes.empty()) return "1";
    std::string text;
    for (const lcg::ModulusPrime& prime : factors.primes) {
        // Primes are joined by " * " and an exponent is shown only above 1, so 2^4, 3^1 and 5^2
        // give "2^4 * 3 * 5^2".
        if (!text.empty()) text += " * ";
        text += lcg::Natural(prime.prime).ToDecimal();
        if (prime.exponent > 1) text.append("^").append(std::to_string(prime.exponent));
    }
    return text;
}

unsigned long PluralCount(const lcg::Natural& n) {
    if (n < lcg::Natural(1'000'000)) return static_cast<unsigned long>(n.Low());
    // The last six digits are kept and a million is added, so the value stays between 1,000,000
    // and 1,999,999 and fits any unsigned long. For example, 12,345,678 gives 1,345,678, and
    // 2,000,001 gives 1,000,001 rather than 1, so the singular form is never chosen for a large
    // count.
    return static_cast<unsigned long>((n % lcg::Natural(1'000'000)).Low()) + 1'000'000;
}

}  // namespace lcgperiod
