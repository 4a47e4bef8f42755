// Factoring odd numbers above 2^64, beyond the reach of machine words.
//
// The analysis library declares this function and does not define it: each
// program links one definition. Tests, benchmarks and the PARI module link
// src/engines/pari/pari_factoring.cpp, which calls PARI directly; lcg-period
// links src/engines/choice/pari_module_client.cpp, which loads that module at
// its first call, so that a run that never needs it never loads PARI.
#pragma once

#include <stdexcept>

#include "lcg/factoring/factorisation.h"

namespace lcg {

// The factoring cannot run at all: its module is missing or broken. The
// message says what was looked for and why it failed.
class FactoringUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The primes of an odd n with 2^64 < n < 2^128, ascending. Above 2^64 a
// prime is one that passes the Baillie-PSW test, to which no composite is
// known. Throws FactoringUnavailable as above, std::runtime_error when the
// factoring fails (it runs out of memory, say).
Factorisation FactoriseWide(u128 odd);

}  // namespace lcg
