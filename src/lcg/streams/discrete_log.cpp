// Pohlig-Hellman with baby-step giant-step, and the digit-by-digit
// logarithms of the p-groups.
#include "lcg/streams/discrete_log.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "lcg/arithmetic/montgomery.h"
#include "lcg/period/cycle_length.h"
#include "lcg/period/modulus.h"
#include "lcg/streams/wide_discrete_log.h"

namespace lcg {
namespace {

// The residues mod a prime below 2^64, in Montgomery's form.
struct WordField {
    using Element = std::uint64_t;
    Montgomery mont;
    // Only the low 64 bits of p are used, so PrimeLog picks this field for primes below 2^64. From
    // and To convert at the edges, and One is the form of 1.
    explicit WordField(u128 p) : mont(static_cast<std::uint64_t>(p)) {}
    Element One() const { return mont.One(); }
    Element Mul(Element a, Element b) const { return mont.Mul(a, b); }
    Element From(u128 a) const { return mont.ToForm(static_cast<std::uint64_t>(a)); }
    u128 To(Element a) const { return mont.FromForm(a); }
    // Distinct elements give distinct keys.
    static std::uint64_t Key(Element a) { return a; }
};

// The residues mod a prime above 2^64.
struct WideField {
    using Element = u128;
    Modulus mod;
    explicit WideField(u128 p) : mod(Natural(p)) {}
    Element One() const { return 1; }
    Element Mul(Element a, Element b) const { return mod.Mul(a, b); }
    // Residues are used as given, with no reduction.
    Element From(u128 a) const { return a; }
    u128 To(Element a) const { return a; }
    // Mixed, so that 2^j and 2^(j+64), both in the group of order 127 mod
    // 2^127 - 1, do not share a key; equal keys are checked anyway.
    static std::uint64_t Key(Element a) {
        return static_cast<std::uint64_t>(a) ^ (static_cast<std::uint64_t>(a >> 64) * 0xD6E8FEB86659FD93ULL);
    }
};

template <class Field>
typename Field::Element Pow(const Field& f, typename Field::Element x, u128 e) {
    // This is square-and-multiply over e from its low bit, skipping the last squaring. e = 0 gives
    // One, and e = 5 gives x·x^4.
    typename Field::Element result = f.One();
    for (; e != 0; e >>= 1) {
        if ((e & 1) != 0) result = f.Mul(result, x);
        if (e > 1) x = f.Mul(x, x);
    }
    return result;
}

u128 IntegerSquareRootCeiling(u128 n) {
    // The floating estimate is corrected both ways to the least r with r² >= n. For n = 10: 3,
    // then 4.
    u128 r = static_cast<u128>(std::sqrt(static_cast<long double>(n)));
    while (r * r > n) --r;
    while (r * r < n) ++r;
    return r;
}

// The j < r with gamma^j = h, gamma of prime order r, or nothing.
template <class Field>
std::optional<u128> BabyStepGiantStep(const Field& f, typename Field::Element gamma, typename Field::Element h, u128 r) {
    using Element = typename Field::Element;
    // For small orders a plain scan of the r powers is used.
    if (r <= 64) {
        Element power = f.One();
        for (u128 j = 0; j < r; ++j, power = f.Mul(power, gamma))
            if (power == h) return j;
        return std::nullopt;
    }
    // With m = ceil(sqrt r), j < m and i <= m cover every exponent i·m + j below r.
    const u128 m = IntegerSquareRootCeiling(r);
    std::size_t slots = 1;
    while (slots < 2 * static_cast<std::size_t>(m)) slots <<= 1;
    // For slots = 2^s this keeps the top s bits of the hashed key.
    const unsigned shift = 64 - static_cast<unsigned>(__builtin_ctzll(slots));
    constexpr std::uint32_t kEmpty = UINT32_MAX;
    std::vector<std::uint64_t> keys(slots);
    std::vector<std::uint32_t> indices(slots, kEmpty);
    auto slotOf = [&](std::uint64_t key) { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift); };
    Element power = f.One();
    for (u128 j = 0; j < m; ++j, power = f.Mul(power, gamma)) {
        const std::uint64_t key = Field::Key(power);
        std::size_t slot = slotOf(key);
        while (indices[slot] != kEmpty) slot = (slot + 1) & (slots - 1);  // every j is kept, equal keys too
        keys[slot] = key;
        indices[slot] = static_cast<std::uint32_t>(j);
    }
    // gamma^(r-m) is gamma^-m, because gamma^r = 1.
    const Element giant = Pow(f, gamma, r - m);  // gamma^-m
    Element y = h;
    // y = h·gamma^(-i·m), so finding y = gamma^j gives h = gamma^(i·m + j).
    for (u128 i = 0; i <= m; ++i, y = f.Mul(y, giant)) {
        const std::uint64_t key = Field::Key(y);
        for (std::size_t slot = slotOf(key); indices[slot] != kEmpty; slot = (slot + 1) & (slots - 1)) {
            if (keys[slot] != key) continue;
            // The value is reduced mod r because i·m + j may reach r.
            const u128 j = (i * m + indices[slot]) % r;
            if (Pow(f, gamma, j) == h) return j;  // a clash of keys above 2^64 is checked away
        }
    }
    return std::nullopt;
}

// The j < r with gamma^j = h, gamma of prime order r, by Pollard's rho with
// an additive walk of 32 steps (Teske) and Brent's cycle finding: about
// sqrt(r) products and no table. The walk starts again from another point
// when a collision says nothing (equal coefficients of h).
template <class Field>
std::optional<u128> PollardRho(const Field& f, typename Field::Element gamma, typename Field::Element h, u128 r) {
    using Element = typename Field::Element;
    constexpr int kSteps = 32;
    const lcg::Modulus modR{Natural(r)};
    // Seeding with r makes the walk, and so the result, the same for equal inputs.
    std::mt19937_64 random(static_cast<std::uint64_t>(r));
    auto below = [&](u128 n) { return ((u128{random()} << 64) | random()) % n; };
    for (int attempt = 0; attempt < 8; ++attempt) {
        Element step[kSteps];
        u128 stepA[kSteps];
        u128 stepB[kSteps];
        for (int i = 0; i < kSteps; ++i) {
            stepA[i] = below(r);
            stepB[i] = below(r);
            // Each step is gamma^stepA·h^stepB, so y stays gamma^a·h^b with a and b kept mod r.
            step[i] = f.Mul(Pow(f, gamma, stepA[i]), Pow(f, h, stepB[i]));
        }
        u128 a = below(r);
        u128 b = below(r);
        Element y = f.Mul(Pow(f, gamma, a), Pow(f, h, b));
        Element saved = y;
        u128 savedA = a;
        u128 savedB = b;
        for (u128 power = 1, length = 0;; ++length) {
            if (length == power) {  // Brent: a new checkpoint at each power of two
                saved = y;
                savedA = a;
                savedB = b;
                power <<= 1;
                length = 0;
                // Checkpoints beyond 2^62 steps end this attempt.
                if (power > (u128{1} << 62)) break;
            }
            // The top five bits of the hashed key pick one of the 32 steps, so the next step
            // depends on y alone.
            const int i = static_cast<int>((Field::Key(y) * 0x9E3779B97F4A7C15ULL) >> 59);
            y = f.Mul(y, step[i]);
            a = modR.Add(a, stepA[i]);
            b = modR.Add(b, stepB[i]);
            if (y != saved) continue;
            // gamma^a·h^b = gamma^savedA·h^savedB: h^(b - savedB) = gamma^(savedA - a).
            const u128 db = modR.Sub(b, savedB);
            // Equal h coefficients say nothing, so a new attempt starts with fresh steps.
            if (db == 0) break;
            // j = (savedA - a)/(b - savedB) mod r. Since r is prime, any nonzero db is invertible.
            const u128 j = modR.Mul(modR.Sub(savedA, a), InverseMod(Natural(db), Natural(r)).Low());
            if (Pow(f, gamma, j) == h) return j;
            return std::nullopt;  // h is not a power of gamma
        }
    }
    // This is reached once all eight attempts end without an answer.
    throw std::runtime_error("Pollard's rho found no collision");
}

template <class Field>
std::optional<Congruence> PrimeLogIn(const Field& f, u128 p, u128 base, u128 target, const Factorisation& primeMinusOne,
                                     const Cancellation& cancellation) {
    using Element = typename Field::Element;
    const Element b = f.From(base);
    const Element t = f.From(target);
    // The order of base, and its primes.
    u128 order = p - 1;
    Factorisation orderPrimes;
    for (const PrimePower& pe : primeMinusOne) {
        unsigned exponent = pe.exponent;
        // Each prime is dropped from the order while base^(order/prime) is still 1. For p = 7 and
        // base 2: 2^3 ≡ 1 gives order 3, and 2^1 ≠ 1 keeps 3, so orderPrimes is 3^1.
        while (exponent > 0 && Pow(f, b, order / pe.prime) == f.One()) {
            order /= pe.prime;
            --exponent;
        }
        if (exponent > 0) orderPrimes.push_back({pe.prime, exponent});
    }
    u128 largest = 1;
    for (const PrimePower& pe : orderPrimes) largest = pe.prime > largest ? pe.prime : largest;
    // When the largest prime of the order exceeds kOwnLogLimit, the work goes to DiscreteLogWide.
    // Its timeout comes back as LogOutOfReach naming p and that prime.
    if (largest > kOwnLogLimit) {
        try {
            const std::optional<u128> n = DiscreteLogWide(p, base, target, order, cancellation);
            if (!n) return std::nullopt;
            if (f.To(Pow(f, b, *n)) != target) throw std::logic_error("a discrete logarithm that does not solve");
            return Congruence{Natural(*n), Natural(order)};
        } catch (const DiscreteLogTimedOut&) {
            throw LogOutOfReach(p, largest);
        }
    }
    Congruence found{Natural(0), Natural(1)};
    for (const PrimePower& pe : orderPrimes) {
        const u128 r = pe.prime;
        u128 ra = 1;
        for (unsigned i = 0; i < pe.exponent; ++i) ra *= r;
        // Raising to h = order/r^a moves base and target into the subgroup of order r^a.
        const u128 h = order / ra;
        const Element gb = Pow(f, b, h);  // of order r^a
        const Element gt = Pow(f, t, h);
        const Element gamma = Pow(f, gb, ra / r);  // of order r
        u128 x = 0;
        u128 rPower = 1;
        for (unsigned i = 0; i < pe.exponent; ++i) {
            // rest = gt·gb^-x strips the digits found so far. The power (ra - x) mod ra is gb's
            // inverse power, and raising to r^(a-1-i) leaves an element of order r whose logarithm
            // is digit i.
            const Element rest = f.Mul(gt, Pow(f, gb, (ra - x) % ra));
            const Element digitTarget = Pow(f, rest, ra / r / rPower);
            // The elements of order r are exactly gamma's powers (the group
            // is cyclic); anything else means target is no power of base,
            // and Pollard's walk would wander through a far larger group.
            if (Pow(f, digitTarget, r) != f.One()) return std::nullopt;
            // Orders up to kBabyStepLimit use the table, and larger ones use Pollard's walk.
            const std::optional<u128> digit = r <= kBabyStepLimit ? BabyStepGiantStep(f, gamma, digitTarget, r)
                                                                  : PollardRho(f, gamma, digitTarget, r);
            if (!digit) return std::nullopt;
            x += *digit * rPower;
            rPower *= r;
        }
        // The moduli r^a are coprime, so Intersect always has an answer. For example x ≡ 1 (mod 2)
        // and x ≡ 2 (mod 3) give 5 (mod 6).
        found = *Intersect(found, {Natural(x), Natural(ra)});
    }
    if (Pow(f, b, found.residue.Low()) != t) return std::nullopt;  // target is not in the group of base
    return found;
}

// A number below 2^256 with the products that wrap mod 2^256.
struct Wide256 {
    u128 low = 0;
    u128 high = 0;
};

Wide256 operator*(const Wide256& a, const Wide256& b) {
    const WideProduct p = MultiplyWide(a.low, b.low);
    // The full 256-bit low·low is kept. Only the low 128 bits of each cross term reach the high
    // half, and high·high drops out mod 2^256.
    return {p.low, p.high + a.low * b.high + a.high * b.low};
}
Wide256 operator+(const Wide256& a, const Wide256& b) {
    const u128 low = a.low + b.low;
    // The carry comes from the low sum wrapping.
    return {low, a.high + b.high + (low < a.low ? 1 : 0)};
}
// The borrow comes from a.low < b.low.
Wide256 operator-(const Wide256& a, const Wide256& b) { return {a.low - b.low, a.high - b.high - (a.low < b.low ? 1 : 0)}; }

// The operations the 2-adic logarithm needs, on u128 (k <= 128) and on
// Wide256 (k <= 256).
u128 Mask(u128 a, unsigned k) { return k >= 128 ? a : a & ((u128{1} << k) - 1); }
Wide256 Mask(Wide256 a, unsigned k) {
    // For k <= 128 the high half is cleared.
    if (k <= 128) return {Mask(a.low, k), 0};
    return {a.low, Mask(a.high, k - 128)};
}
// Bits at 128 and above read as zero.
bool Bit(u128 a, unsigned i) { return i < 128 && ((a >> i) & 1) != 0; }
bool Bit(const Wide256& a, unsigned i) { return i < 128 ? Bit(a.low, i) : Bit(a.high, i - 128); }
u128 FromNatural(const Natural& n, u128) { return n.Low(); }
Wide256 FromNatural(const Natural& n, Wide256) { return {n.Low(), n.High()}; }
Natural ToNatural(u128 a) { return Natural(a); }
Natural ToNatural(const Wide256& a) { return (Natural(a.high) << 128) + Natural(a.low); }
u128 One(u128) { return 1; }
Wide256 One(Wide256) { return {1, 0}; }
unsigned TrailingZeros(u128 a) {
    const auto low = static_cast<std::uint64_t>(a);
    // The low word is counted first, and 64 plus the high word's count is used when the low word
    // is zero.
    return low != 0 ? static_cast<unsigned>(__builtin_ctzll(low)) : 64 + static_cast<unsigned>(__builtin_ctzll(static_cast<std::uint64_t>(a >> 64)));
}
unsigned TrailingZeros(const Wide256& a) { return a.low != 0 ? TrailingZeros(a.low) : 128 + TrailingZeros(a.high); }
bool IsZero(u128 a) { return a == 0; }
u128 SetBit(u128 a, unsigned i) { return a | (u128{1} << i); }
Wide256 SetBit(Wide256 a, unsigned i) {
    if (i < 128) return {SetBit(a.low, i), a.high};
    return {a.low, SetBit(a.high, i - 128)};
}
bool IsZero(const Wide256& a) { return a.low == 0 && a.high == 0; }

// a^-1 mod 2^256 (or 2^128) for odd a by Newton's iteration: a·a ≡ 1 (mod 8),
// and each step doubles the correct bits.
template <class W>
W OddInverse(W a) {
    // x = a is right to 3 bits, since a² ≡ 1 (mod 8). Eight doublings give 3·2^8 = 768 >= 256
    // bits.
    W x = a;
    const W two = One(a) + One(a);
    for (int i = 0; i < 8; ++i) x = x * (two - a * x);
    return x;
}

template <class W>
std::optional<Congruence> TwoAdicLogIn(const Natural& baseValue, const Natural& targetValue, unsigned k,
                                       const Natural& divisor) {
    // Mod 2 every odd number is 1, so any n works: n ≡ 0 (mod 1).
    if (k <= 1) return Congruence{Natural(0), Natural(1)};
    const W one = One(W{});
    W b = Mask(FromNatural(baseValue, W{}), k);
    // Base is solved against target/divisor, taken as target times divisor's 2-adic inverse, so
    // divisor must be odd.
    W t = Mask(FromNatural(targetValue, W{}) * OddInverse(FromNatural(divisor, W{})), k);
    const bool threeModFour = Bit(b, 1);
    bool oddN = false;
    if (threeModFour) {
        if (Bit(t, 1)) {  // b^n ≡ 3 (mod 4) exactly for odd n
            oddN = true;
            // One factor b is divided out so the rest is an even power. b is then replaced by b²,
            // and n is halved (shift = 1).
            t = Mask(t * OddInverse(b), k);
        }
        b = Mask(b * b, k);
    }
    if (Bit(t, 1)) return std::nullopt;  // b ≡ 1 (mod 4) has no power ≡ 3
    unsigned shift = threeModFour ? 1 : 0;
    const W bMinusOne = Mask(b - one, k);
    if (IsZero(bMinusOne)) {  // b ≡ 1 (mod 2^k)
        if (!IsZero(Mask(t - one, k))) return std::nullopt;
        // Here b ≡ 1, so only the parity of n can be fixed: modulus 2 when b was ≡ 3 (mod 4),
        // otherwise 1.
        return Congruence{Natural(oddN ? 1 : 0), Natural(threeModFour ? 2 : 1)};
    }
    // a = v_2(b - 1) >= 2. The powers of b are exactly the units ≡ 1 (mod 2^a), so t must be one
    // of them.
    const unsigned a = TrailingZeros(bMinusOne);
    const W tMinusOne = Mask(t - one, k);
    if (!IsZero(tMinusOne) && TrailingZeros(tMinusOne) < a) return std::nullopt;
    W inverse = Mask(OddInverse(b), k);
    W m{};
    // Bit a+j of t - 1 decides bit j of m. When it is set, t is divided by b^(2^j), and inverse is
    // squared to b^-(2^(j+1)) each round. For b = 5, t = 25, k = 5: a = 2, and bit 3 of 24 sets m
    // = 2, since 5² = 25.
    for (unsigned j = 0; a + j < k; ++j) {
        if (Bit(Mask(t - one, k), a + j)) {
            t = Mask(t * inverse, k);
            m = SetBit(m, j);
        }
        inverse = Mask(inverse * inverse, k);
    }
    if (!IsZero(Mask(t - one, k))) throw std::logic_error("2-adic logarithm left a rest");
    // This undoes the halving: n = 2m, plus 1 when n is odd.
    const Natural n = (ToNatural(m) << shift) + Natural(oddN ? 1 : 0);
    // The modulus 2^(k-a+shift) is the order of the starting base mod 2^k. For b = 5, k = 5 it is
    // 8.
    return Congruence{n, Natural::PowerOfTwo(k - a + shift)};
}

}  // namespace

std::optional<Congruence> PrimeLog(u128 p, u128 base, u128 target, const Factorisation& primeMinusOne,
                                   const Cancellation& cancellation) {
    if ((p >> 64) == 0) return PrimeLogIn(WordField(p), p, base, target, primeMinusOne, cancellation);
    return PrimeLogIn(WideField(p), p, base, target, primeMinusOne, cancellation);
}

std::optional<Congruence> OddPrimePowerLog(u128 p, unsigned k, u128 base, u128 target,
                                           const Factorisation& primeMinusOne, const Cancellation& cancellation) {
    // The logarithm mod p comes first, and for k = 1 it is the answer.
    const std::optional<Congruence> low = PrimeLog(p, base % p, target % p, primeMinusOne, cancellation);
    if (!low || k == 1) return low;
    const Modulus q(PrimePowerValue(p, k));
    const u128 order = low->modulus.Low();
    const AffineMap scale{base, 0};
    // base' = base^order ≡ 1 (mod p); what is left of the target likewise.
    const u128 b1 = Power(q, scale, order).multiplier;
    const u128 baseInverse = InverseMod(Natural(base), q.Value()).Low();
    u128 t1 = q.Mul(target, Power(q, {baseInverse, 0}, low->residue.Low()).multiplier);
    if (t1 % p != 1) throw std::logic_error("the logarithm mod p does not hold mod p");
    if (b1 == 1) {
        if (t1 != 1) return std::nullopt;
        return low;
    }
    unsigned d = 0;
    // d counts the factors p in b1 - 1, and t1 - 1 needs at least as many.
    for (u128 x = b1 - 1; x % p == 0; x /= p) ++d;  // v_p(b' - 1), 1 <= d < k
    if (t1 != 1) {
        unsigned v = 0;
        for (u128 x = t1 - 1; x % p == 0; x /= p) ++v;
        if (v < d) return std::nullopt;
    }
    u128 beta = b1;
    u128 betaInverse = InverseMod(Natural(b1), q.Value()).Low();
    Natural m(0);
    Natural pj(1);
    u128 pdj = PrimePowerValue(p, d).Low();
    for (unsigned j = 0; d + j < k; ++j) {
        // beta = b1^(p^j) ≡ 1 + gamma·p^(d+j) (mod p^(d+j+1)), and beta^c ≡ 1 + c·gamma·p^(d+j)
        // there, so the digit is alpha/gamma mod p.
        const u128 alpha = ((t1 - 1) / pdj) % p;
        const u128 gamma = ((beta - 1) / pdj) % p;
        const u128 digit = Modulus(Natural(p)).Mul(alpha, InverseMod(Natural(gamma), Natural(p)).Low());
        if (digit != 0) t1 = q.Mul(t1, Power(q, {betaInverse, 0}, digit).multiplier);
        m += Natural(digit) * pj;
        pj *= Natural(p);
        // beta, its inverse and pdj move on only while another digit follows.
        if (d + j + 1 < k) {
            pdj *= p;
            beta = Power(q, {beta, 0}, p).multiplier;
            betaInverse = Power(q, {betaInverse, 0}, p).multiplier;
        }
    }
    if (t1 != 1) throw std::logic_error("p-adic logarithm left a rest");
    // n = n0 + order·m, modulo order·p^(k-d).
    return Congruence{low->residue + low->modulus * m, low->modulus * pj};
}

std::optional<Congruence> TwoAdicLog(const Natural& base, const Natural& target, unsigned k, const Natural& divisor) {
    if (k <= 128) return TwoAdicLogIn<u128>(base, target, k, divisor);
    // Above 128 bits the 256-bit arithmetic is used.
    return TwoAdicLogIn<Wide256>(base, target, k, divisor);
}

Natural GeometricSumIndex(u128 p, unsigned k, u128 b, u128 tau) {
    const Modulus q(PrimePowerValue(p, k));
    const Modulus modP{Natural(p)};
    // n is found digit by digit in base p. Each round composes step^digit onto sum, extending n by
    // digit·p^j.
    AffineMap sum{q.Reduce(Natural(1)), 0};  // f^n for the n found so far, f = (b, 1): its increment is S(n)
    AffineMap step{b, q.Reduce(Natural(1))};  // f^(p^j)
    Natural n(0);
    u128 pj = 1;
    for (unsigned j = 0; j < k; ++j) {
        const u128 alpha = (q.Sub(tau, sum.increment) / pj) % p;
        const u128 sigma = (step.increment / pj) % p;
        // The digit solves alpha ≡ digit·(b^n mod p)·sigma (mod p), where alpha is digit j of tau
        // - S(n) and sigma is S(p^j)/p^j mod p.
        const u128 coefficient = modP.Mul(sum.multiplier % p, sigma);
        const u128 digit = modP.Mul(alpha, InverseMod(Natural(coefficient), Natural(p)).Low());
        if (digit != 0) sum = Compose(q, Power(q, step, digit), sum);
        n += Natural(digit) * Natural(pj);
        if (j + 1 < k) {
            step = Power(q, step, p);
            pj *= p;
        }
    }
    // A nonzero rest after all k digits throws.
    if (sum.increment != tau) throw std::logic_error("geometric sum index left a rest");
    return n;
}

}  // namespace lcg
