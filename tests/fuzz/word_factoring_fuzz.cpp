// Fuzz target: lcg-period's word-size primality test and factoring, checked
// against PARI's (uisprime, factoru). The first byte picks how the rest
// makes the number, so that the hard kinds come up as often as random
// ones: the bytes themselves, a product of primes near the numbers they
// spell, a power of one prime, or one of Chernick's Carmichael numbers.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lcg/arithmetic/word_primality.h"
#include "lcg/factoring/word_factoring.h"
#include "pari_oracle.h"
#include "property.h"

namespace {

using std::uint64_t;

// The next 8 bytes (fewer at the end, zeros for none), little-endian.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint64_t Word() {
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value |= uint64_t{Byte()} << (8 * i);
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The least prime from x on, or 0 when there is none below 2^64.
uint64_t PrimeFrom(uint64_t x) { return x > 18446744073709551557ULL ? 0 : pari_oracle::NextPrime(x); }

uint64_t MakeNumber(Bytes& bytes) {
    switch (bytes.Byte() % 4) {
        case 0: return bytes.Word();
        case 1: {  // primes of the sizes the bytes ask for, while the product fits
            uint64_t n = 1;
            while (!bytes.Empty()) {
                const unsigned bits = 2 + bytes.Byte() % 62;
                const uint64_t p = PrimeFrom(bytes.Word() >> (64 - bits));
                if (p == 0 || n > ~uint64_t{0} / p) break;
                n *= p;
            }
            return n;
        }
        case 2: {  // p^k
            const unsigned k = 1 + bytes.Byte() % 40;
            const uint64_t p = PrimeFrom(bytes.Word() >> (bytes.Byte() % 64));
            uint64_t n = 1;
            for (unsigned i = 0; i < k && p != 0 && n <= ~uint64_t{0} / p; ++i) n *= p;
            return n;
        }
        default: {  // (6k + 1)(12k + 1)(18k + 1), a Carmichael number when all three are prime
            const uint64_t k = 1 + bytes.Word() % 240'000;
            return (6 * k + 1) * (12 * k + 1) * (18 * k + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    const uint64_t n = MakeNumber(bytes);
    property::Require(lcg::IsPrimeWord(n) == pari_oracle::IsPrime(n), "IsPrimeWord agrees with PARI's uisprime");
    if (n == 0) return 0;
    const lcg::Factorisation ours = lcg::FactoriseWord(n);
    property::Require(ours == pari_oracle::Factor(n), "FactoriseWord agrees with PARI's factoru");
    // What PARI cannot disagree with either: the primes multiply back to n.
    unsigned __int128 product = 1;
    for (const lcg::PrimePower& pe : ours)
        for (unsigned i = 0; i < pe.exponent; ++i) product *= pe.prime;
    property::Require(product == n, "the primes multiply back to n");
    return 0;
}
