// Multiplication modulo an odd word-size number in Montgomery's form.
//
// A residue a mod n is held as a·R mod n with R = 2^64. The product of two
// such forms is reduced without a division: for T = x·y < n·2^64, with
// m = T·n^-1 mod 2^64, T - m·n is a multiple of 2^64 whose quotient,
// high(T) - high(m·n), lies in (-n, n). That takes two 64 x 64 -> 128 bit
// multiplications and one 64-bit one, against the division of 128 by 64 bits
// of a plain (a·b) mod n, and no step overflows for any odd n < 2^64.
//
// Every value passed in and returned is a form below n. The forms of 0 and
// of 1 are 0 and R mod n; two forms are equal exactly when their residues
// are.
#pragma once

#include <cstdint>

namespace lcg {

class Montgomery {
public:
    // n odd, 3 <= n < 2^64.
    explicit constexpr Montgomery(std::uint64_t n) : n_(n), inverse_(Inverse(n)), one_(-n % n), rSquared_(RSquared(n)) {}

    constexpr std::uint64_t Modulus() const { return n_; }

    // a < n in, its form out; and back.
    constexpr std::uint64_t ToForm(std::uint64_t a) const { return Mul(a, rSquared_); }
    constexpr std::uint64_t FromForm(std::uint64_t x) const { return Reduce(0, x); }

    constexpr std::uint64_t One() const { return one_; }

    constexpr std::uint64_t Mul(std::uint64_t x, std::uint64_t y) const {
        const U128 t = U128{x} * y;
        return Reduce(static_cast<std::uint64_t>(t >> 64), static_cast<std::uint64_t>(t));
    }
    constexpr std::uint64_t Add(std::uint64_t x, std::uint64_t y) const {
        const std::uint64_t room = n_ - x;  // x + y >= n exactly when y >= n - x
        return y >= room ? y - room : x + y;
    }
    constexpr std::uint64_t Sub(std::uint64_t x, std::uint64_t y) const { return x >= y ? x - y : x + (n_ - y); }

    // x^e in form, by squaring; x^0 is One().
    constexpr std::uint64_t Pow(std::uint64_t x, std::uint64_t e) const {
        std::uint64_t result = one_;
        for (; e != 0; e >>= 1) {
            if ((e & 1) != 0) result = Mul(result, x);
            x = Mul(x, x);
        }
        return result;
    }

private:
    __extension__ typedef unsigned __int128 U128;

    // n^-1 mod 2^64 by Newton's iteration: each step doubles the correct
    // low bits, and n itself is right in the low three bits of an odd n.
    static constexpr std::uint64_t Inverse(std::uint64_t n) {
        std::uint64_t x = n;
        for (int i = 0; i < 5; ++i) x *= 2 - n * x;
        return x;
    }
    static constexpr std::uint64_t RSquared(std::uint64_t n) {
        const U128 r = (U128{1} << 64) % n;
        return static_cast<std::uint64_t>(r * r % n);
    }

    // (high·2^64 + low)·R^-1 mod n, for high < n.
    constexpr std::uint64_t Reduce(std::uint64_t high, std::uint64_t low) const {
        const std::uint64_t m = low * inverse_;
        const std::uint64_t mnHigh = static_cast<std::uint64_t>((U128{m} * n_) >> 64);
        return high >= mnHigh ? high - mnHigh : high + (n_ - mnHigh);
    }

    std::uint64_t n_;
    std::uint64_t inverse_;   // n^-1 mod 2^64
    std::uint64_t one_;       // R mod n
    std::uint64_t rSquared_;  // R^2 mod n
};

}  // namespace lcg
