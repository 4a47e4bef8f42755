// PARI's factoring and multiplicative order, timed in process.
#include <pari/pari.h>

#include <chrono>

#include "lcg/factoring/lcg_factor_libraries.h"

namespace lcgbench {

void StartPari() { pari_init(1 << 24, 1 << 16); }

Factored PariFactor(const std::string& decimal) {
    const pari_sp top = avma;
    GEN n = strtoi(decimal.c_str());
    const auto start = std::chrono::steady_clock::now();
    GEN matrix = Z_factor(n);
    const auto end = std::chrono::steady_clock::now();
    Factored result;
    result.ms = std::chrono::duration<double, std::milli>(end - start).count();
    GEN primes = gel(matrix, 1);
    for (long i = 1; i < lg(primes); ++i) {
        char* text = GENtostr(gel(primes, i));
        result.primes.emplace_back(text);
        pari_free(text);
    }
    set_avma(top);
    return result;
}

double PariOrderMs(const std::string& b, const std::string& m) {
    const pari_sp top = avma;
    GEN modulus = strtoi(m.c_str());
    GEN unit = gmodulo(strtoi(b.c_str()), modulus);
    const auto start = std::chrono::steady_clock::now();
    znorder(unit, nullptr);
    const auto end = std::chrono::steady_clock::now();
    set_avma(top);
    return std::chrono::duration<double, std::milli>(end - start).count();
}

std::string PariRandomPrime(unsigned bits, unsigned long seed) {
    const pari_sp top = avma;
    setrand(utoi(seed));
    GEN low = int2n(bits - 1);
    GEN high = subiu(int2n(bits), 1);
    char* text = GENtostr(randomprime(mkvec2(low, high)));
    std::string prime(text);
    pari_free(text);
    set_avma(top);
    return prime;
}

}  // namespace lcgbench
