// FLINT's factoring, timed in process: fmpz_factor, which hands numbers of
// one word to n_factor.
#include <flint/fmpz.h>
#include <flint/fmpz_factor.h>

#include <chrono>

#include "lcg/factoring/lcg_factor_libraries.h"

namespace lcgbench {

Factored FlintFactor(const std::string& decimal) {
    fmpz_t n;
    fmpz_init(n);
    fmpz_set_str(n, decimal.c_str(), 10);
    fmpz_factor_t factors;
    fmpz_factor_init(factors);
    const auto start = std::chrono::steady_clock::now();
    fmpz_factor(factors, n);
    const auto end = std::chrono::steady_clock::now();
    Factored result;
    result.ms = std::chrono::duration<double, std::milli>(end - start).count();
    for (slong i = 0; i < factors->num; ++i) {
        char* text = fmpz_get_str(nullptr, 10, factors->p + i);
        result.primes.emplace_back(text);
        flint_free(text);
    }
    fmpz_factor_clear(factors);
    fmpz_clear(n);
    return result;
}

}  // namespace lcgbench
