// The module's exported functions over FactoriseWide and DiscreteLogWide.
#include "engines/wire/pari_module.h"

#include <cstring>
#include <exception>
#include <optional>

#include "lcg/factoring/wide_factoring.h"
#include "lcg/streams/wide_discrete_log.h"

namespace {

// Copies at most size - 1 characters and always ends the message with NUL. With size 0 it writes
// nothing.
void Tell(const char* text, char* message, std::size_t size) {
    if (size == 0) return;
    std::strncpy(message, text, size - 1);
    message[size - 1] = '\0';
}

}  // namespace

extern "C" {

// The client calls this first and uses the other two functions only when the number equals its own
// kLcgPariModuleVersion.
__attribute__((visibility("default"))) unsigned lcg_pari_module_version() { return kLcgPariModuleVersion; }

// Returns 0 with count set and primes filled, each prime split into high and low words. Returns 1
// with message set, leaving count and primes untouched. The capacity is checked before any entry
// is written.
__attribute__((visibility("default"))) int lcg_pari_factor(std::uint64_t high, std::uint64_t low, LcgPariPrime* primes,
                                                          std::size_t capacity, std::size_t* count, char* message,
                                                          std::size_t size) {
    try {
        const lcg::Factorisation factors = lcg::FactoriseWide((lcg::u128{high} << 64) | low);
        if (factors.size() > capacity) {
            Tell("more primes than the caller has room for", message, size);
            return 1;
        }
        for (std::size_t i = 0; i < factors.size(); ++i)
            primes[i] = {static_cast<std::uint64_t>(factors[i].prime >> 64), static_cast<std::uint64_t>(factors[i].prime),
                         factors[i].exponent};
        *count = factors.size();
        return 0;
    } catch (const std::exception& fault) {
        Tell(fault.what(), message, size);
    } catch (...) {
        Tell("unknown fault", message, size);
    }
    return 1;
}

namespace {
// Reads the high word first, the inverse of the client's Split.
lcg::u128 Join(const std::uint64_t* words) { return (lcg::u128{words[0]} << 64) | words[1]; }
}  // namespace

// Returns 0 with log set high word first, and 2 when DiscreteLogWide finds no logarithm. Returns 1
// with message set; log is written only on 0.
__attribute__((visibility("default"))) int lcg_pari_discrete_log(const std::uint64_t* prime, const std::uint64_t* base,
                                                                const std::uint64_t* target, const std::uint64_t* order,
                                                                std::uint64_t* log, char* message, std::size_t size) {
    try {
        const std::optional<lcg::u128> n = lcg::DiscreteLogWide(Join(prime), Join(base), Join(target), Join(order));
        if (!n) return 2;
        log[0] = static_cast<std::uint64_t>(*n >> 64);
        log[1] = static_cast<std::uint64_t>(*n);
        return 0;
    } catch (const std::exception& fault) {
        Tell(fault.what(), message, size);
    } catch (...) {
        Tell("unknown fault", message, size);
    }
    return 1;
}

}  // extern "C"
