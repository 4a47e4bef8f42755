// Discrete logarithms modulo primes whose group order has a prime factor
// beyond the reach of baby-step giant-step in memory.
//
// The analysis library declares this function and does not define it, as
// it does FactoriseWide (lcg/factoring/wide_factoring.h): tests and
// benchmarks link src/engines/pari/pari_discrete_log.cpp, which calls PARI's
// znlog directly; lcg-period links its PARI module client, which loads the
// module at the first call and gives each logarithm a time limit.
#pragma once

#include <optional>
#include <stdexcept>

#include "lcg/arithmetic/natural.h"
#include "lcg/streams/cancellation.h"

namespace lcg {

// The logarithm cannot be computed at all: its module is missing or broken.
class DiscreteLogUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The logarithm did not finish within the time the program allows it.
class DiscreteLogTimedOut : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The least n with 0 <= n < order and base^n ≡ target (mod prime), or
// nothing when target is no power of base. prime is an odd prime, base and
// target are below it and not 0, order is the multiplicative order of base.
// Throws DiscreteLogUnavailable or DiscreteLogTimedOut (the deadline of
// `cancellation` passed) as above, Stopped when it was stopped, and
// std::runtime_error when the computation fails. A definition that cannot
// give up midway (PARI linked into the program) may ignore `cancellation`.
std::optional<u128> DiscreteLogWide(u128 prime, u128 base, u128 target, u128 order,
                                    const Cancellation& cancellation = {});

}  // namespace lcg
