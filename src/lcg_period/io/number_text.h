// Numbers as the reports write them.
#pragma once

#include <string>

#include "lcg/arithmetic/natural.h"
#include "lcg/factoring/factorisation.h"

namespace lcgperiod {

// Decimal, with the power of two beside it where the value is exactly one
// from 2^4 up: "18446744073709551616 (2^64)".
std::string WithPowerOfTwo(const lcg::Natural& n);

// "2^4 * 3 * 5^2"; "1" for M = 1.
std::string FactorisationText(const lcg::ModulusFactors& factors);

// A count as gettext's plural choice takes it: large counts keep their last
// digits, which is what plural rules look at.
unsigned long PluralCount(const lcg::Natural& n);

}  // namespace lcgperiod
