// Montgomery curves in x and z, stage 1 by the ladder, stage 2 by baby and
// giant steps.
#include "lcg/factoring/word_ecm.h"

#include <array>
#include <bit>
#include <numeric>

#include "lcg/arithmetic/montgomery.h"

namespace lcg {
namespace {

// Bounds tuned on products of two primes of 26 to 32 bits: about 55 us for
// the largest, where the rho walk needs about 450 us.
constexpr unsigned kB1 = 165;
constexpr unsigned kB2 = 25 * kB1;
// Giant steps of D = 2·3·5·7 and baby steps j·Q for the odd j below D/2:
// every prime q above B1 is m·D ± j for one such j.
constexpr unsigned kD = 210;
constexpr unsigned kBabySteps = kD / 4;  // j = 1, 3, ..., D/2 - 1 (their index)

struct Point {
    std::uint64_t x, z;
};

class Curve {
public:
    Curve(const Montgomery& mont, std::uint64_t a24) : m_(mont), a24_(a24) {}

    Point Double(const Point& p) const {
        const std::uint64_t sum = m_.Add(p.x, p.z), difference = m_.Sub(p.x, p.z);
        const std::uint64_t t1 = m_.Mul(sum, sum), t2 = m_.Mul(difference, difference);
        const std::uint64_t t3 = m_.Sub(t1, t2);
        return {m_.Mul(t1, t2), m_.Mul(t3, m_.Add(t2, m_.Mul(a24_, t3)))};
    }

    // p + q from p, q and p - q.
    Point Add(const Point& p, const Point& q, const Point& difference) const {
        const std::uint64_t u = m_.Mul(m_.Sub(p.x, p.z), m_.Add(q.x, q.z));
        const std::uint64_t w = m_.Mul(m_.Add(p.x, p.z), m_.Sub(q.x, q.z));
        const std::uint64_t plus = m_.Add(u, w), minus = m_.Sub(u, w);
        return {m_.Mul(difference.z, m_.Mul(plus, plus)), m_.Mul(difference.x, m_.Mul(minus, minus))};
    }

    // k·p by Montgomery's ladder, k >= 1.
    Point Multiply(const Point& p, std::uint64_t k) const {
        Point r0 = p, r1 = Double(p);
        for (int bit = 62 - std::countl_zero(k); bit >= 0; --bit) {
            if (((k >> bit) & 1) != 0) {
                r0 = Add(r1, r0, p);
                r1 = Double(r1);
            } else {
                r1 = Add(r0, r1, p);
                r0 = Double(r0);
            }
        }
        return r0;
    }

private:
    const Montgomery& m_;
    std::uint64_t a24_;
};

// Prime powers up to B1, packed into words: stage 1 multiplies by each word.
struct Stage1 {
    std::array<std::uint64_t, 64> words{};
    unsigned count = 0;
};

constexpr bool IsSmallPrime(unsigned n) {
    if (n < 2) return false;
    for (unsigned d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

constexpr Stage1 MakeStage1() {
    Stage1 stage;
    std::uint64_t word = 1;
    for (unsigned p = 2; p <= kB1; ++p) {
        if (!IsSmallPrime(p)) continue;
        std::uint64_t power = p;
        while (power * p <= kB1) power *= p;
        if (word > ~std::uint64_t{0} / power) {
            stage.words[stage.count++] = word;
            word = 1;
        }
        word *= power;
    }
    stage.words[stage.count++] = word;
    return stage;
}

constexpr Stage1 kStage1 = MakeStage1();

// The primes of (B1, B2] as (giant step m, baby index) pairs, q = m·D ± j.
struct Stage2 {
    std::array<std::uint16_t, 1024> giant{};
    std::array<std::uint8_t, 1024> baby{};
    unsigned count = 0;
};

constexpr Stage2 MakeStage2() {
    Stage2 stage;
    for (unsigned q = kB1 + 1; q <= kB2; ++q) {
        if (!IsSmallPrime(q)) continue;
        const unsigned m = (q + kD / 2) / kD;  // the nearest multiple of D
        const unsigned j = q > m * kD ? q - m * kD : m * kD - q;
        stage.giant[stage.count] = static_cast<std::uint16_t>(m);
        stage.baby[stage.count] = static_cast<std::uint8_t>(j / 2);
        ++stage.count;
    }
    return stage;
}

constexpr Stage2 kStage2 = MakeStage2();

// a^-1 mod n for gcd(a, n) = 1, or 0 when they share a factor.
std::uint64_t Inverse(std::uint64_t a, std::uint64_t n) {
    __extension__ typedef __int128 i128;
    i128 r0 = n, r1 = a, s0 = 0, s1 = 1;
    while (r1 != 0) {
        const i128 q = r0 / r1;
        const i128 r2 = r0 - q * r1, s2 = s0 - q * s1;
        r0 = r1;
        r1 = r2;
        s0 = s1;
        s1 = s2;
    }
    if (r0 != 1) return 0;
    return static_cast<std::uint64_t>(s0 < 0 ? s0 + n : s0);
}

// What a gcd with n tells: a proper divisor, or 1.
std::uint64_t ProperDivisor(std::uint64_t value, std::uint64_t n) {
    const std::uint64_t g = std::gcd(value, n);
    return g != n ? g : 1;
}

// One curve of Suyama's family; a proper divisor of n, or 1.
std::uint64_t TryCurve(const Montgomery& mont, std::uint64_t n, std::uint64_t sigma) {
    // u = sigma^2 - 5, v = 4·sigma, x0 = u^3, z0 = v^3,
    // (A + 2)/4 = (v - u)^3·(3u + v) / (16·u^3·v).
    auto form = [&](std::uint64_t a) { return mont.ToForm(a % n); };
    const std::uint64_t u = mont.Sub(form(sigma * sigma), form(5));
    const std::uint64_t v = form(4 * sigma);
    const std::uint64_t u3 = mont.Mul(mont.Mul(u, u), u);
    const std::uint64_t vMinusU = mont.Sub(v, u);
    const std::uint64_t numerator =
        mont.Mul(mont.Mul(mont.Mul(vMinusU, vMinusU), vMinusU), mont.Add(mont.Add(mont.Add(u, u), u), v));
    const std::uint64_t denominator = mont.Mul(mont.Mul(form(16), u3), v);
    const std::uint64_t plain = mont.FromForm(denominator);
    const std::uint64_t inverse = Inverse(plain, n);
    if (inverse == 0) return ProperDivisor(plain, n);
    const Curve curve(mont, mont.Mul(numerator, form(inverse)));

    // Stage 1.
    Point q{u3, mont.Mul(mont.Mul(v, v), v)};
    for (unsigned i = 0; i < kStage1.count; ++i) q = curve.Multiply(q, kStage1.words[i]);
    const std::uint64_t after1 = ProperDivisor(mont.FromForm(q.z), n);
    if (after1 != 1 || q.z == 0) return after1;

    // Stage 2: baby steps j·Q for odd j < D/2, giant steps m·D·Q.
    std::array<Point, kBabySteps> baby{};
    const Point twice = curve.Double(q);
    baby[0] = q;
    baby[1] = curve.Add(twice, q, q);
    for (unsigned i = 2; i < kBabySteps; ++i) baby[i] = curve.Add(baby[i - 1], twice, baby[i - 2]);
    const Point step = curve.Multiply(q, kD);
    Point current = step;                // m·D·Q
    Point next = curve.Double(step);     // (m + 1)·D·Q
    unsigned m = 1;
    std::uint64_t product = mont.One();
    for (unsigned i = 0; i < kStage2.count; ++i) {
        for (; m < kStage2.giant[i]; ++m) {
            const Point after = curve.Add(next, step, current);
            current = next;
            next = after;
        }
        // q·Q = O modulo p puts m·D·Q and j·Q on one x modulo p.
        const Point& b = baby[kStage2.baby[i]];
        product = mont.Mul(product, mont.Sub(mont.Mul(current.x, b.z), mont.Mul(b.x, current.z)));
    }
    return ProperDivisor(mont.FromForm(product), n);
}

}  // namespace

std::uint64_t SplitByCurves(std::uint64_t n, unsigned curves) {
    const Montgomery mont(n);
    for (std::uint64_t sigma = 6; sigma < 6 + curves; ++sigma) {
        const std::uint64_t d = TryCurve(mont, n, sigma);
        if (d != 1) return d;
    }
    return 1;
}

}  // namespace lcg
