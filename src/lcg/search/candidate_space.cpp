// The candidates of any modulus: one factorisation, then cheap tests.
#include "lcg/search/candidate_space.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "lcg/factoring/factorisation.h"

namespace lcg {
namespace {

// Counts the bits by shifting until nothing is left, so 0 has width 0 and 5 has width 3.
unsigned Width(u128 value) {
    unsigned width = 0;
    for (; value != 0; value >>= 1) ++width;
    return width;
}

}  // namespace

// Only an exact power of two whose exponent lies within kMinSearchBits..kMaxSearchBits takes this
// rule; a smaller power such as 8 goes through the general rule and its factorisation.
bool CandidateSpace::PowerOfTwoRule(const Natural& modulus) {
    const auto exponent = modulus.PowerOfTwoExponent();
    return exponent && *exponent >= kMinSearchBits && *exponent <= kMaxSearchBits;
}

// For the general rule the top is the bit width of M - 1: M = 100 gives 99, 7 bits, so 2..7.
CandidateSpace::BitRange CandidateSpace::Bits(const Natural& modulus) {
    if (PowerOfTwoRule(modulus)) return {kMinSearchBits, *modulus.PowerOfTwoExponent()};
    return {2, (modulus - Natural(1)).BitWidth()};
}

// Under the power-of-two rule, 2^(K-1) + 5 is the smallest K-bit b with b = 5 (mod 8), and bits 0
// means K = E; otherwise the start is 2^(K-1), the smallest K-bit number.
Natural CandidateSpace::RangeStart(const Natural& modulus, unsigned bits) {
    if (PowerOfTwoRule(modulus)) {
        if (bits == 0) bits = Bits(modulus).high;
        return Natural::PowerOfTwo(bits - 1) + Natural(5);
    }
    return bits == 0 ? Natural(2) : std::max(Natural(2), Natural::PowerOfTwo(bits - 1));
}

u128 CandidateSpace::RangeSize(const Natural& modulus, unsigned bits) {
    if (PowerOfTwoRule(modulus)) return CandidateCount(bits == 0 ? Bits(modulus).high : bits);
    // The range ends at M - 1 or at the largest K-bit number, whichever is lower: M = 100, K = 7
    // gives 64..99, 36 positions, and the default gives 2..99, 98 positions.
    const Natural last = bits == 0 ? modulus - Natural(1)
                                   : std::min(modulus - Natural(1), Natural::PowerOfTwo(bits) - Natural(1));
    return (last - RangeStart(modulus, bits)).Low() + 1;
}

CandidateSpace::CandidateSpace(bool multiplicative, const Natural& modulus, unsigned bits)
    : multiplicative_(multiplicative), modulus_(modulus), bits_(bits), powerOfTwoRule_(PowerOfTwoRule(modulus)) {
    if (modulus < Natural(5) || modulus > Natural::PowerOfTwo(128)) throw std::out_of_range("modulus outside 5..2^128");
    const BitRange range = Bits(modulus);
    // Under the power-of-two rule bits_ ends nonzero here, since CandidateMultiplier needs an
    // actual width; in the general rule 0 stays and means the whole of 2..M-1.
    if (powerOfTwoRule_ && bits_ == 0) bits_ = range.high;
    if (bits_ != 0 && (bits_ < range.low || bits_ > range.high))
        throw std::out_of_range("multiplier bits outside the modulus's range");
    // No factorisation is needed under this rule: every position holds a candidate, lambda is
    // 2^(E-2), and (E + 1) / 2 is ceil(E / 2), the potency when 4 exactly divides b - 1.
    if (powerOfTwoRule_) {
        const unsigned e = *modulus.PowerOfTwoExponent();
        latticeModulus_ = multiplicative ? Natural::PowerOfTwo(e - 2) : modulus;
        largestPotency_ = multiplicative ? 0 : (e + 1) / 2;
        order_ = Natural::PowerOfTwo(e - 2);
        first_ = RangeStart(modulus, bits_);
        positions_ = RangeSize(modulus, bits_);
        return;
    }
    const u128 m = modulus.Low();  // below 2^128 here
    // 2^E with E <= 3 (M = 8) follows the general rule, on M/4 for mcg as
    // every power of two.
    const auto exponent = modulus.PowerOfTwoExponent();
    latticeModulus_ = multiplicative && exponent ? Natural(m / 4) : modulus;
    first_ = RangeStart(modulus, bits_);
    positions_ = RangeSize(modulus, bits_);
    // The one factorisation of M, with p - 1 already factored for each odd p, supplies both the
    // lcg tests and lambda.
    const ModulusFactors factors = FactoriseModulus(modulus);
    // lambda(M) = lcm of lambda(p^e): p^(e-1)(p-1) for odd p; 1, 2, 2^(e-2)
    // for 2^e with e = 1, 2, >= 3. Its primes with their largest exponents.
    std::map<u128, unsigned> lambda;
    // Keeps the largest exponent seen for each prime; k = 0 is skipped so no prime enters with
    // exponent 0, which matters because every key later becomes one of orderPrimes_.
    const auto raise = [&](u128 q, unsigned k) {
        if (k > 0) lambda[q] = std::max(lambda[q], k);
    };
    for (const ModulusPrime& p : factors.primes) {
        primes_.push_back(p.prime);
        exponents_.push_back(p.exponent);
        if (p.prime == 2) {
            twos_ = p.exponent;
            raise(2, p.exponent == 1 ? 0 : p.exponent == 2 ? 1 : p.exponent - 2);
            // A full-period b - 1 needs 4, not 2, when 4 divides M: M = 12 gives a step of 2 · 2 ·
            // 3 = 12.
            if (p.exponent >= 2) fullPeriodStep_ *= 2;
        } else {
            raise(p.prime, p.exponent - 1);
            for (const PrimePower& q : p.primeMinusOne) raise(q.prime, q.exponent);
        }
        fullPeriodStep_ *= p.prime;
        // v is the smallest power of p a full-period b - 1 can hold, so ceil(e / v) is the most
        // that prime can give: M = 72 = 2^3 · 3^2 gives ceil(3/2) = 2 and ceil(2/1) = 2, so 2.
        const unsigned v = p.prime == 2 && p.exponent >= 2 ? 2 : 1;
        largestPotency_ = std::max(largestPotency_, (p.exponent + v - 1) / v);
    }
    if (multiplicative) largestPotency_ = 0;
    // lambda is the product of q^k over the map; it divides M's totient, so it fits in u128.
    u128 order = 1;
    for (const auto& [q, k] : lambda)
        for (unsigned i = 0; i < k; ++i) order *= q;
    u128 radical = 1;
    for (const auto& [q, k] : lambda) {
        orderPrimes_.push_back(q);
        radical *= q;
    }
    // Dividing by the radical leaves lambda / P, the exponent NoneIsOne starts from: lambda = 12
    // gives a radical of 6 and a base of 2.
    orderBase_ = order / radical;
    order_ = Natural(order);
    odd_ = m >> twos_;
    // Moduli of more than 64 bits use the 128-bit Modulus; below that the odd part goes to
    // Montgomery and the power of two to a bit mask, with no Montgomery object when M is a power
    // of two.
    if (Width(m) > 64) {
        wide_.emplace(modulus);
    } else if (odd_ != 1) {
        montgomery_.emplace(static_cast<std::uint64_t>(odd_));
    }
}

namespace {

// Whether y^(P/q) != 1 for every prime q of primes[from, to), P their
// product, given y = b^(lambda/P): the order of b is then lambda. Depth
// first, the smallest primes first (the likeliest to fail), each half's
// value raised by the other half's primes: about log2(lambda) squarings a
// level instead of one whole power a prime, and the first failure ends it.
template <typename Ring>
bool NoneIsOne(const Ring& ring, typename Ring::Value y, const std::vector<u128>& primes, std::size_t from,
               std::size_t to) {
    // With one prime left, y has been raised by every other prime of the whole list, so y =
    // b^(lambda/q): lambda = 60, primes 2, 3, 5, y = b^2; the left half {2} gets y^15 = b^30, the
    // right {3, 5} gets y^2 = b^4, and {3} then gets b^20.
    if (to - from == 1) return !ring.IsOne(y);
    const std::size_t middle = from + (to - from) / 2;
    // The products are divisors of lambda, so they cannot overflow.
    u128 left = 1, right = 1;
    for (std::size_t i = from; i < middle; ++i) left *= primes[i];
    for (std::size_t i = middle; i < to; ++i) right *= primes[i];
    return NoneIsOne(ring, ring.Pow(y, right), primes, from, middle) &&
           NoneIsOne(ring, ring.Pow(y, left), primes, middle, to);
}

// Residues mod 2^a * n, n odd below 2^64: the low a bits by the wrap of
// words, the rest in Montgomery's form.
struct WordRing {
    // A residue held as a pair, in the manner of the Chinese remainder theorem: low is its value
    // mod 2^a and form its value mod n in Montgomery's form.
    struct Value {
        std::uint64_t low;
        std::uint64_t form;
    };
    std::uint64_t mask;  // 2^a - 1, 0 when M is odd
    const Montgomery* montgomery;  // null when n = 1

    Value Mul(Value x, Value y) const {
        // Multiplying words wraps mod 2^64, and 2^a divides 2^64 here, so masking gives the exact
        // product mod 2^a.
        return {(x.low * y.low) & mask, montgomery != nullptr ? montgomery->Mul(x.form, y.form) : 0};
    }
    Value Pow(Value x, u128 e) const {
        // When M is odd the mask is 0 and the low half stays 0 throughout, matching 1 & mask.
        Value result{1 & mask, montgomery != nullptr ? montgomery->One() : 0};
        for (; e != 0; e >>= 1) {
            if ((e & 1) != 0) result = Mul(result, x);
            // The squaring after the top bit is skipped, since its result would not be used.
            if (e > 1) x = Mul(x, x);
        }
        return result;
    }
    bool IsOne(Value x) const {
        // A value is 1 only when both halves are 1, since the pair determines the residue mod M.
        return x.low == (1 & mask) && (montgomery == nullptr || x.form == montgomery->One());
    }
};

struct WideRing {
    using Value = u128;
    const lcg::Modulus* modulus;

    Value Pow(Value x, u128 e) const {
        Value result = 1;
        for (; e != 0; e >>= 1) {
            if ((e & 1) != 0) result = modulus->Mul(result, x);
            if (e > 1) x = modulus->Mul(x, x);
        }
        return result;
    }
    bool IsOne(Value x) const { return x == 1; }
};

}  // namespace

// Whether b^(lambda/q) != 1 (mod M) for every prime q of lambda(M).
bool CandidateSpace::NoPowerIsOne(u128 b) const {
    if (orderPrimes_.empty()) return true;  // lambda = 1
    if (!wide_) {
        // In this branch M is below 2^64, so twos_ is below 64 and the shift is defined.
        const WordRing ring{twos_ == 0 ? 0 : (std::uint64_t{1} << twos_) - 1, montgomery_ ? &*montgomery_ : nullptr};
        const auto word = static_cast<std::uint64_t>(b);
        // The division by odd_ is skipped when b is already below it.
        const WordRing::Value x{word & ring.mask,
                                montgomery_ ? montgomery_->ToForm(word < odd_ ? word : word % static_cast<std::uint64_t>(odd_))
                                            : 0};
        return NoneIsOne(ring, ring.Pow(x, orderBase_), orderPrimes_, 0, orderPrimes_.size());
    }
    const WideRing ring{&*wide_};
    return NoneIsOne(ring, ring.Pow(wide_->Reduce(Natural(b)), orderBase_), orderPrimes_, 0, orderPrimes_.size());
}

bool CandidateSpace::Test(u128 b) const {
    if (multiplicative_) {
        if (!wide_) {
            const auto word = static_cast<std::uint64_t>(b);
            // When p exceeds b, b mod p is b itself, so the division is skipped; finding any prime
            // of M dividing b ends the test, as b then is not a unit.
            for (u128 p : primes_)
                if (p <= word && word % static_cast<std::uint64_t>(p) == 0) return false;
        } else {
            for (u128 p : primes_)
                if (b % p == 0) return false;
        }
        return NoPowerIsOne(b);
    }
    const u128 bMinus1 = b - 1;  // 1 <= b - 1 < M - 1
    // Every prime of M (and 4 when 4 divides M) must divide b - 1, so each v counted below is at
    // least 1.
    if (bMinus1 % fullPeriodStep_ != 0) return false;
    // The potency: the largest ceil(e / v), v the power of p in b - 1 (up
    // to e).
    unsigned potency = 1;
    for (std::size_t i = 0; i < primes_.size(); ++i) {
        unsigned v = 0;
        u128 rest = bMinus1;
        // Counting stops at e, since beyond that ceil(e / v) stays 1: M = 72, b = 13 gives v = 2
        // for 2 and v = 1 for 3, a potency of 2.
        while (v < exponents_[i] && rest % primes_[i] == 0) {
            ++v;
            rest /= primes_[i];
        }
        potency = std::max(potency, (exponents_[i] + v - 1) / v);
    }
    // No full-period b can exceed largestPotency_, so equality means b reaches the largest.
    return potency == largestPotency_;
}

std::optional<Natural> CandidateSpace::At(u128 position) const {
    if (position >= positions_) throw std::out_of_range("candidate position out of range");
    if (powerOfTwoRule_) return CandidateMultiplier(bits_, position);
    // first_ + position is at most M - 1 here, so the sum fits in u128.
    const u128 b = first_.Low() + position;
    if (!Test(b)) return std::nullopt;
    return Natural(b);
}

std::optional<u128> CandidateSpace::PositionOf(const Natural& b) const {
    if (powerOfTwoRule_) {
        if (!lcg::IsCandidate(bits_, b)) return std::nullopt;
        // Subtracting 2^(K-1) leaves 8r + 5 and the division drops the 5: K = 5, b = 29 gives (29
        // - 16) / 8 = 1.
        return ((b - Natural::PowerOfTwo(bits_ - 1)) / Natural(8)).Low();
    }
    // The range is checked before Test, so b.Low() is the whole of b.
    if (b < first_ || !((b - first_) < Natural(positions_))) return std::nullopt;
    if (!Test(b.Low())) return std::nullopt;
    return (b - first_).Low();
}

RangeShuffle::RangeShuffle(u128 size, std::uint64_t seed)
    : size_(size), shuffle_(CandidateShuffle::OfWidth(size <= 1 ? 0 : Width(size - 1), seed)) {
    if (size == 0) throw std::out_of_range("a shuffle of no positions");
}

u128 RangeShuffle::operator()(u128 j) const {
    if (j >= size_) throw std::out_of_range("candidate index out of range");
    u128 x = shuffle_(j);
    while (x >= size_) x = shuffle_(x);
    return x;
}

u128 RangeShuffle::Inverse(u128 position) const {
    if (position >= size_) throw std::out_of_range("candidate position out of range");
    u128 x = shuffle_.Inverse(position);
    while (x >= size_) x = shuffle_.Inverse(x);
    return x;
}

}  // namespace lcg
