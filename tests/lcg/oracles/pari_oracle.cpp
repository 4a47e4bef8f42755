// The oracle's questions put to PARI. Every function leaves PARI's stack as
// it found it.
#include "pari_oracle.h"

#include <pari/pari.h>

#include <map>
#include <stdexcept>

#include "engines/pari/pari_session.h"

namespace pari_oracle {
namespace {

// PARI's stack set back on every way out.
class StackMark {
public:
    StackMark() : top_((lcgpari::StartPari(), avma)) {}
    ~StackMark() { set_avma(top_); }

private:
    pari_sp top_;
};

lcg::u128 ToU128(GEN n) {
    if (signe(n) < 0 || lgefint(n) > 4) throw std::logic_error("PARI's answer is not below 2^128");
    lcg::u128 value = 0;
    for (long i = lgefint(n) - 3; i >= 0; --i) value = (value << 64) | static_cast<ulong>(*int_W(n, i));
    return value;
}

lcg::Natural ToNatural(GEN n) { return lcg::Natural(ToU128(n)); }

// prime -> exponent
using PrimeMap = std::map<std::uint64_t, unsigned>;

void AddFactors(PrimeMap& primes, std::uint64_t n) {
    for (const lcg::PrimePower& pe : Factor(n)) primes[static_cast<std::uint64_t>(pe.prime)] += pe.exponent;
}

GEN FactorMatrix(const PrimeMap& primes) {
    GEN p = cgetg(static_cast<long>(primes.size()) + 1, t_COL);
    GEN e = cgetg(static_cast<long>(primes.size()) + 1, t_COL);
    long i = 1;
    for (const auto& [prime, exponent] : primes) {
        gel(p, i) = utoi(prime);
        gel(e, i) = utoi(exponent);
        ++i;
    }
    return mkmat2(p, e);
}

}  // namespace

bool IsPrime(std::uint64_t n) {
    StackMark mark;
    return uisprime(n) != 0;
}

lcg::Factorisation Factor(std::uint64_t n) {
    StackMark mark;
    GEN pair = factoru(n);
    GEN primes = gel(pair, 1);
    GEN exponents = gel(pair, 2);
    lcg::Factorisation result;
    for (long i = 1; i < lg(primes); ++i)
        result.push_back({static_cast<ulong>(primes[i]), static_cast<unsigned>(exponents[i])});
    return result;
}

std::uint64_t NextPrime(std::uint64_t n) {
    StackMark mark;
    const ulong p = unextprime(n);
    if (p == 0) throw std::domain_error("no prime from there below 2^64");
    return p;
}

lcg::ModulusFactors FactorModulus(std::uint64_t m) {
    lcg::ModulusFactors factors;
    for (const lcg::PrimePower& pe : Factor(m)) {
        lcg::ModulusPrime prime{pe.prime, pe.exponent, {}};
        if (pe.prime != 2) prime.primeMinusOne = Factor(static_cast<std::uint64_t>(pe.prime) - 1);
        factors.primes.push_back(prime);
    }
    return factors;
}

lcg::u128 Order(std::uint64_t b, std::uint64_t m) {
    StackMark mark;
    return ToU128(znorder(gmodulo(utoi(b), utoi(m)), nullptr));
}

Run RunFrom(std::uint64_t b, std::uint64_t c, std::uint64_t m, std::uint64_t x0) {
    if (x0 >= m) throw std::domain_error("the oracle takes x0 < m");
    b %= m;
    c %= m;
    if (m == 1) return {lcg::Natural(0), lcg::Natural(1)};
    if (b == 0) return {lcg::Natural(x0 == c ? 0 : 1), lcg::Natural(1)};
    StackMark mark;
    if (b == 1) return {lcg::Natural(0), ToNatural(diviiexact(utoi(m), gcdii(utoi(c), utoi(m))))};
    const std::uint64_t k = b - 1;
    GEN modulus = muluu(k, m);
    GEN y0 = modii(addiu(muluu(k, x0), c), modulus);
    GEN bb = utoi(b);
    // modulus = a·u with every prime of a dividing b and u coprime to b.
    GEN u = modulus;
    for (GEN g = gcdii(u, bb); !equali1(g); g = gcdii(u, bb)) u = diviiexact(u, g);
    GEN a = diviiexact(modulus, u);
    // The tail: the least n with a | b^n·y0.
    GEN aRest = diviiexact(a, gcdii(a, y0));
    long tail = 0;
    for (GEN power = gen_1; !equali1(aRest) && !dvdii(power, aRest); ++tail) power = modii(mulii(power, bb), aRest);
    // The period: the order of b modulo what y leaves of u, with the primes
    // of that modulus from those of k and m, and those of its phi from each
    // p - 1.
    GEN uRest = diviiexact(u, gcdii(u, y0));
    if (equali1(uRest)) return {lcg::Natural(static_cast<lcg::u128>(tail)), lcg::Natural(1)};
    PrimeMap ofKm;
    AddFactors(ofKm, k);
    AddFactors(ofKm, m);
    PrimeMap ofPhi;
    GEN phi = gen_1;
    for (const auto& [prime, unused] : ofKm) {
        long e = Z_lval(uRest, prime);
        if (e == 0) continue;
        phi = mulii(phi, mulii(powuu(prime, static_cast<ulong>(e - 1)), utoi(prime - 1)));
        if (e > 1) ofPhi[prime] += static_cast<unsigned>(e - 1);
        AddFactors(ofPhi, prime - 1);
    }
    GEN order = znorder(gmodulo(bb, uRest), mkvec2(phi, FactorMatrix(ofPhi)));
    return {lcg::Natural(static_cast<lcg::u128>(tail)), ToNatural(order)};
}

}  // namespace pari_oracle
