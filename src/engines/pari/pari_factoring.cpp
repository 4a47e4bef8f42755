// FactoriseWide through PARI's integer factoring, and PARI's start.
#include <pari/pari.h>

#include <cstdint>
#include <mutex>
#include <stdexcept>

#include "lcg/factoring/wide_factoring.h"
#include "engines/pari/pari_session.h"

namespace lcgpari {
namespace {

constexpr std::size_t kStackBytes = std::size_t{1} << 23;
constexpr std::size_t kStackLimitBytes = std::size_t{1} << 30;
constexpr ulong kFirstPrimeTable = 1 << 16;
constexpr ulong kLargePrimeTable = 1 << 19;
constexpr int kFactoringsBeforeGrowth = 64;

void Discard(char) {}
void Discard(const char*) {}
void DiscardFlush() {}

// Where PARI's own printing goes: nowhere. Its warnings (an index calculus
// that restarts its sieve, a stack that grows) and any text it prints
// would reach the user's terminal between the program's own lines; an
// error is caught (pari_CATCH) and told in the program's words.
PariOUT silence{Discard, Discard, DiscardFlush};

}  // namespace

// PARI's full set-up of primes takes longer than a whole small case, so the
// table starts small.
void StartPari() {
    static std::once_flag started;
    std::call_once(started, [] {
        pari_init_opts(kStackBytes, 0, INIT_DFTm | INIT_noIMTm | INIT_noPRIMEm);
        pariOut = &silence;
        pariErr = &silence;
        DEBUGLEVEL = 0;
        DEBUGMEM = 0;
        initprimetable(kFirstPrimeTable);
        paristack_setsize(kStackBytes, kStackLimitBytes);
    });
}

void CountFactoring() {
    static int factorings = 0;
    if (++factorings == kFactoringsBeforeGrowth) pari_init_primes(kLargePrimeTable);
}

}  // namespace lcgpari

namespace lcg {
namespace {

u128 ToU128(GEN integer) {
    const long words = lgefint(integer) - 2;
    if (words > 2) throw std::logic_error("PARI returned a prime above 2^128");
    u128 value = 0;
    for (long i = words - 1; i >= 0; --i) value = (value << 64) | static_cast<ulong>(*int_W(integer, i));
    return value;
}

}  // namespace

// A PARI error comes back through its own long jump; only C values live in
// between.
Factorisation FactoriseWide(u128 odd) {
    if ((odd & 1) == 0 || (odd >> 64) == 0) throw std::domain_error("FactoriseWide takes odd numbers above 2^64");
    lcgpari::StartPari();
    lcgpari::CountFactoring();
    constexpr std::size_t kMaxPrimes = 40;  // an odd number below 2^128 has at most 30 distinct primes
    PrimePower found[kMaxPrimes];
    long count = 0;
    bool failed = false;
    const pari_sp top = avma;
    pari_CATCH(CATCH_ALL) { failed = true; }
    pari_TRY {
        GEN matrix = Z_factor(uutoi(static_cast<ulong>(odd >> 64), static_cast<ulong>(odd)));
        GEN primes = gel(matrix, 1);
        GEN exponents = gel(matrix, 2);
        count = lg(primes) - 1;
        for (long i = 0; i < count && i < static_cast<long>(kMaxPrimes); ++i)
            found[i] = {ToU128(gel(primes, i + 1)), static_cast<unsigned>(itou(gel(exponents, i + 1)))};
    }
    pari_ENDCATCH;
    set_avma(top);
    if (failed) throw std::runtime_error("PARI could not factor the number");
    if (count > static_cast<long>(kMaxPrimes)) throw std::logic_error("too many primes from PARI");
    return Factorisation(found, found + count);
}

}  // namespace lcg
