// Trial division, then Pollard-Brent rho, below 2^64.
#include "lcg/factoring/word_factoring.h"

#include <algorithm>
#include <array>
#include <bit>

#include "lcg/arithmetic/integer_root.h"
#include "lcg/arithmetic/montgomery.h"
#include "lcg/arithmetic/word_primality.h"
#include "lcg/factoring/word_ecm.h"

namespace lcg {
namespace {

constexpr std::uint64_t kTrialBound = 1 << 11;
// The rho walk finds a prime p in about sqrt(p) steps: a short walk first,
// for the small ones, then the curves, which find primes near 2^32 sooner,
// then the walk without end.
constexpr std::uint64_t kShortWalk = 256;
constexpr unsigned kCurves = 80;
// Every prime factor left after trial division is above the bound, so a
// rest below its square is prime.
constexpr std::uint64_t kTrialBoundSquared = kTrialBound * kTrialBound;

// An odd prime p with p^-1 mod 2^64: p divides n exactly when
// n·p^-1 mod 2^64 <= (2^64 - 1)/p, and then n·p^-1 is the quotient.
struct TrialPrime {
    std::uint64_t prime;
    std::uint64_t inverse;
    std::uint64_t limit;
};

constexpr std::size_t kTrialPrimeCount = 308;  // the odd primes below 2^11

constexpr std::array<TrialPrime, kTrialPrimeCount> TrialPrimes() {
    std::array<bool, kTrialBound> composite{};
    std::array<TrialPrime, kTrialPrimeCount> primes{};
    std::size_t count = 0;
    for (std::uint64_t p = 3; p < kTrialBound; p += 2) {
        if (composite[p]) continue;
        for (std::uint64_t multiple = p * p; multiple < kTrialBound; multiple += 2 * p) composite[multiple] = true;
        std::uint64_t inverse = p;
        for (int i = 0; i < 5; ++i) inverse *= 2 - p * inverse;
        primes[count++] = {p, inverse, ~std::uint64_t{0} / p};
    }
    return primes;
}

constexpr std::array<TrialPrime, kTrialPrimeCount> kTrialPrimes = TrialPrimes();
static_assert(kTrialPrimes.back().prime == 2039, "the table holds every odd prime below 2^11");

std::uint64_t Gcd(std::uint64_t a, std::uint64_t b) {
    if (a == 0) return b;
    if (b == 0) return a;
    const int shift = std::countr_zero(a | b);
    a >>= std::countr_zero(a);
    while (b != 0) {
        b >>= std::countr_zero(b);
        if (a > b) std::swap(a, b);
        b -= a;
    }
    return a << shift;
}

// The primes found so far, unordered and with repeats.
class Primes {
public:
    void Add(std::uint64_t prime, unsigned times = 1) {
        for (unsigned i = 0; i < times; ++i) found_[count_++] = prime;
    }
    Factorisation Sorted() {
        std::sort(found_.begin(), found_.begin() + static_cast<std::ptrdiff_t>(count_));
        Factorisation result;
        for (std::size_t i = 0; i < count_; ++i) {
            if (!result.empty() && result.back().prime == found_[i])
                ++result.back().exponent;
            else
                result.push_back({found_[i], 1});
        }
        return result;
    }

private:
    std::array<std::uint64_t, 64> found_{};  // a number below 2^64 has fewer than 64 prime factors
    std::size_t count_ = 0;
};

// Fermat's method for a few steps: n = a^2 - b^2 = (a - b)(a + b) for the
// first a from ceil(sqrt(n)) up with a^2 - n a square. Step k finds two
// factors whose difference is below about sqrt(8k)·n^(1/4), which the rho
// walk, needing about sqrt(p) steps for the smaller prime p, finds slowest.
// 1 when none is found.
std::uint64_t SplitNearRoot(std::uint64_t n) {
    constexpr int kSteps = 16;
    u128 a = SquareRootFloor(n);
    if (a * a < n) ++a;
    for (int k = 0; k < kSteps; ++k, ++a) {
        const u128 rest = a * a - n;  // below 2^66: a <= 2^32 + kSteps
        if ((rest >> 64) != 0) break;
        const std::uint64_t b = SquareRootFloor(static_cast<std::uint64_t>(rest));
        if (u128{b} * b == rest) return static_cast<std::uint64_t>(a - b);
    }
    return 1;
}

// Splits n, whose primes all lie above the trial bound, into primes.
void FactoriseLarge(std::uint64_t n, unsigned times, Primes& primes) {
    if (n == 1) return;
    if (n < kTrialBoundSquared || IsPrimeWord(n)) {
        primes.Add(n, times);
        return;
    }
    const std::uint64_t square = SquareRootFloor(n);
    if (square * square == n) {
        FactoriseLarge(square, 2 * times, primes);
        return;
    }
    const std::uint64_t cube = CubeRootFloor(n);
    if (cube * cube * cube == n) {
        FactoriseLarge(cube, 3 * times, primes);
        return;
    }
    std::uint64_t d = SplitNearRoot(n);
    if (d == 1) d = SplitByRho(n, kShortWalk);
    if (d == 1) d = SplitByCurves(n, kCurves);
    if (d == 1) d = SplitComposite(n);
    FactoriseLarge(d, times, primes);
    FactoriseLarge(n / d, times, primes);
}

}  // namespace

// Brent's form of the walk x -> x^2 + c: the product of m differences
// |x - y| is taken before each gcd, and a gcd of n sends the walk back over
// those m steps one at a time.
std::uint64_t SplitByRho(std::uint64_t n, std::uint64_t steps) {
    const Montgomery mont(n);
    constexpr std::uint64_t kBatch = 128;
    std::uint64_t taken = 0;
    for (std::uint64_t c = 1;; ++c) {
        const std::uint64_t cForm = mont.ToForm(c % n);
        auto step = [&](std::uint64_t x) { return mont.Add(mont.Mul(x, x), cForm); };
        std::uint64_t y = mont.ToForm(2 % n);
        std::uint64_t x = y, saved = y, product = mont.One();
        std::uint64_t g = 1;
        for (std::uint64_t length = 1; g == 1; length <<= 1) {
            if (steps != 0 && taken >= steps) return 1;
            x = y;
            for (std::uint64_t i = 0; i < length; ++i) y = step(y);
            for (std::uint64_t done = 0; done < length && g == 1; done += kBatch) {
                saved = y;
                const std::uint64_t batch = std::min(kBatch, length - done);
                for (std::uint64_t i = 0; i < batch; ++i) {
                    y = step(y);
                    product = mont.Mul(product, x > y ? x - y : y - x);
                }
                g = Gcd(product, n);
            }
            taken += 2 * length;
        }
        if (g == n) {  // the batch closed on every prime at once: step through it
            do {
                saved = step(saved);
                g = Gcd(x > saved ? x - saved : saved - x, n);
            } while (g == 1);
        }
        if (g != n) return g;
    }
}

std::uint64_t SplitComposite(std::uint64_t n) { return SplitByRho(n, 0); }

Factorisation FactoriseWord(std::uint64_t n) {
    Primes primes;
    if (n == 0) return {};
    const unsigned twos = static_cast<unsigned>(std::countr_zero(n));
    primes.Add(2, twos);
    n >>= twos;
    for (const TrialPrime& t : kTrialPrimes) {
        if (t.prime * t.prime > n) break;
        while (n * t.inverse <= t.limit) {
            n *= t.inverse;
            primes.Add(t.prime);
        }
    }
    // A rest below the square of the last prime tried is 1 or prime.
    if (n != 1) {
        if (n < kTrialBoundSquared) {
            primes.Add(n);
        } else {
            FactoriseLarge(n, 1, primes);
        }
    }
    return primes.Sorted();
}

}  // namespace lcg
