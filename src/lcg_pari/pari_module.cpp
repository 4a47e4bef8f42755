// The module's two exported functions over FactoriseWide.
#include "lcg_pari/pari_module.h"

#include <cstring>
#include <exception>

#include "lcg/factoring/wide_factoring.h"

namespace {

void Tell(const char* text, char* message, std::size_t size) {
    if (size == 0) return;
    std::strncpy(message, text, size - 1);
    message[size - 1] = '\0';
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) unsigned lcg_pari_module_version() { return kLcgPariModuleVersion; }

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

}  // extern "C"
