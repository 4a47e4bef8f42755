// The PARI module, lcg-period-pari.so: FactoriseWide and DiscreteLogWide behind a C interface
// of plain types, so that lcg-period loads PARI (13 MB, and a start of its
// own) only for a case that needs it. See engines/loader/optional_module.h for
// where the program finds it.
//
// No C++ exception crosses this interface: a failure is a status and a
// message.
#pragma once

#include <cstddef>
#include <cstdint>

#define LCG_PARI_MODULE_FILE "lcg-period-pari.so"
#define LCG_PARI_MODULE_VERSION_SYMBOL "lcg_pari_module_version"
#define LCG_PARI_FACTOR_SYMBOL "lcg_pari_factor"
#define LCG_PARI_DISCRETE_LOG_SYMBOL "lcg_pari_discrete_log"

extern "C" {

// Raised with every change to the interface below; the program refuses a
// module of another version.
enum { kLcgPariModuleVersion = 2 };

struct LcgPariPrime {
    std::uint64_t high;  // the prime is high·2^64 + low
    std::uint64_t low;
    unsigned exponent;
};

// lcg_pari_module_version(): the kLcgPariModuleVersion the module was
// built with.
typedef unsigned LcgPariModuleVersion();

// lcg_pari_factor(high, low, primes, capacity, count, message, size):
// factors the odd n = high·2^64 + low, 2^64 < n < 2^128. On success it
// writes the primes of n ascending to primes[0 .. *count), *count <=
// capacity (40 is always enough), and returns 0. On failure it returns 1
// with a NUL-terminated reason in message[0 .. size).
typedef int LcgPariFactor(std::uint64_t high, std::uint64_t low, LcgPariPrime* primes, std::size_t capacity,
                          std::size_t* count, char* message, std::size_t size);

// lcg_pari_discrete_log(prime, base, target, order, log, message, size),
// each number as two words (high, low): DiscreteLogWide. Returns 0 with the
// logarithm in log[0] (high) and log[1] (low), 2 when target is no power of
// base, 1 on failure with a NUL-terminated reason in message[0 .. size).
typedef int LcgPariDiscreteLog(const std::uint64_t* prime, const std::uint64_t* base, const std::uint64_t* target,
                               const std::uint64_t* order, std::uint64_t* log, char* message, std::size_t size);

}  // extern "C"
