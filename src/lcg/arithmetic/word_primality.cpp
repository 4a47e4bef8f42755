// Baillie-PSW below 2^64, in Montgomery's form.
#include "lcg/arithmetic/word_primality.h"

#include <bit>
#include <utility>

#include "lcg/arithmetic/integer_root.h"
#include "lcg/arithmetic/montgomery.h"

namespace lcg {
namespace {

constexpr std::uint64_t kSmallPrimes[] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61};

// n - 1 = d·2^s: 2^d = 1, or 2^(d·2^r) = -1 for some r < s.
bool StrongProbablePrimeBase2(const Montgomery& mont, std::uint64_t n) {
    const unsigned s = static_cast<unsigned>(std::countr_zero(n - 1));
    const std::uint64_t d = (n - 1) >> s;
    const std::uint64_t one = mont.One();
    const std::uint64_t minusOne = n - one;
    std::uint64_t x = mont.Pow(mont.Add(one, one), d);
    if (x == one || x == minusOne) return true;
    for (unsigned r = 1; r < s; ++r) {
        x = mont.Mul(x, x);
        if (x == minusOne) return true;
        if (x == one) return false;
    }
    return false;
}

// x/2 mod odd n: halving commutes with Montgomery's form.
std::uint64_t Half(std::uint64_t x, std::uint64_t n) {
    return (x & 1) == 0 ? x >> 1 : (x >> 1) + (n >> 1) + 1;  // (x + n)/2 without overflow
}

// A residue of a small signed number, in form.
std::uint64_t FormOf(const Montgomery& mont, std::int64_t a) {
    const std::uint64_t n = mont.Modulus();
    const std::uint64_t magnitude = a < 0 ? 0 - static_cast<std::uint64_t>(a) : static_cast<std::uint64_t>(a);
    const std::uint64_t residue = magnitude % n;
    return mont.ToForm(a < 0 && residue != 0 ? n - residue : residue);
}

// n + 1 = d·2^s: U(d) = 0, or V(d·2^r) = 0 for some r < s, for the Lucas
// sequences of P = 1 and Q = (1 - D)/4. The index runs over the bits of d
// from the top: k -> 2k by U(2k) = U·V, V(2k) = V^2 - 2Q^k, and k -> k + 1
// by U(k+1) = (U + V)/2, V(k+1) = (D·U + V)/2.
bool StrongLucasProbablePrime(const Montgomery& mont, std::uint64_t n, std::int64_t d) {
    const std::uint64_t np1 = n + 1;  // n < 2^64 - 1 here: 2^64 - 1 is divisible by 3
    const unsigned s = static_cast<unsigned>(std::countr_zero(np1));
    const std::uint64_t index = np1 >> s;
    const std::uint64_t dForm = FormOf(mont, d);
    const std::uint64_t qForm = FormOf(mont, (1 - d) / 4);
    std::uint64_t u = mont.One();  // k = 1: U = 1, V = P = 1, Q^k = Q
    std::uint64_t v = mont.One();
    std::uint64_t qk = qForm;
    for (int bit = std::bit_width(index) - 2; bit >= 0; --bit) {
        u = mont.Mul(u, v);
        v = mont.Sub(mont.Mul(v, v), mont.Add(qk, qk));
        qk = mont.Mul(qk, qk);
        if (((index >> bit) & 1) != 0) {
            const std::uint64_t nextU = Half(mont.Add(u, v), n);
            v = Half(mont.Add(mont.Mul(dForm, u), v), n);
            u = nextU;
            qk = mont.Mul(qk, qForm);
        }
    }
    if (u == 0 || v == 0) return true;
    for (unsigned r = 1; r < s; ++r) {
        v = mont.Sub(mont.Mul(v, v), mont.Add(qk, qk));
        if (v == 0) return true;
        qk = mont.Mul(qk, qk);
    }
    return false;
}

}  // namespace

int Jacobi(std::int64_t a, std::uint64_t n) {
    std::uint64_t x = static_cast<std::uint64_t>(a < 0 ? -(a + 1) : a) % n;  // |a| - 1 for a negative a
    if (a < 0) x = x == n - 1 ? 0 : n - 1 - x;                                 // -|a| mod n
    int sign = 1;
    while (x != 0) {
        const int twos = std::countr_zero(x);
        x >>= twos;
        if ((twos & 1) != 0 && ((n & 7) == 3 || (n & 7) == 5)) sign = -sign;
        if ((x & 3) == 3 && (n & 3) == 3) sign = -sign;
        std::swap(x, n);
        x %= n;
    }
    return n == 1 ? sign : 0;
}

bool IsPrimeWord(std::uint64_t n) {
    if (n < 2) return false;
    if ((n & 1) == 0) return n == 2;
    for (std::uint64_t p : kSmallPrimes) {
        if (n == p) return true;
        if (n % p == 0) return false;
    }
    if (n < 67 * 67) return true;
    const Montgomery mont(n);
    if (!StrongProbablePrimeBase2(mont, n)) return false;
    // A square has no D with (D/n) = -1; the search would not end.
    const std::uint64_t root = SquareRootFloor(n);
    if (root * root == n) return false;
    std::int64_t d = 5;
    for (;;) {
        const int symbol = Jacobi(d, n);
        if (symbol == -1) break;
        if (symbol == 0 && static_cast<std::uint64_t>(d < 0 ? -d : d) != n) return false;
        d = d > 0 ? -(d + 2) : -d + 2;
    }
    return StrongLucasProbablePrime(mont, n, d);
}

}  // namespace lcg
