// PARI as the second engine; brute force as the first oracle.
#include "lattice_oracle.h"

#include <pari/pari.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engines/pari/pari_session.h"

namespace latticeoracle {
namespace {

// Crosses into PARI through decimal text, which strtoi parses into a PARI integer.
GEN ToPari(const lcg::Natural& n) { return strtoi(n.ToDecimal().c_str()); }

// Rebuilds the value digit by digit from GENtostr's decimal text. It is used only on a squared
// length, which is never negative. The string is released with pari_free.
lcg::Natural FromPari(GEN integer) {
    char* text = GENtostr(integer);
    lcg::Natural value;
    for (const char* p = text; *p != '\0'; ++p) value = value * lcg::Natural(10) + lcg::Natural(static_cast<unsigned>(*p - '0'));
    pari_free(text);
    return value;
}

}  // namespace

// The local static runs its initialiser once, so the PARI session and its thread engine start on
// the first call only.
lcg::Natural PariShortestNorm2(const lcg::Natural& b, const lcg::Natural& m, unsigned t) {
    // PARI's start is the library's, without the multi-thread engine that
    // qfminim uses in higher dimensions; the oracle adds it.
    static const bool started = [] {
        lcgpari::StartPari();
        pari_mt_init();
        return true;
    }();
    (void)started;
    // Every GEN made below lives on PARI's stack. Restoring avma to top at the end frees them all,
    // which is why the norm is converted to a Natural first.
    const pari_sp top = avma;
    const GEN modulus = ToPari(m);
    // power holds b^(j-1) mod m as the columns are built.
    GEN power = gen_1;
    // Columns: m·e1 and (-b^i mod m)·e1 + e(i+1).
    GEN basis = cgetg(static_cast<long>(t) + 1, t_MAT);
    // For t = 3, b = 3, m = 10 the columns are (10, 0, 0), (7, 1, 0) and (1, 0, 1), since -3 and
    // -9 reduce mod 10 to 7 and 1.
    for (long j = 1; j <= static_cast<long>(t); ++j) {
        GEN column = zerocol(static_cast<long>(t));
        if (j == 1) {
            gel(column, 1) = modulus;
        } else {
            power = modii(mulii(power, ToPari(b)), modulus);
            gel(column, 1) = modii(negi(power), modulus);
            gel(column, j) = gen_1;
        }
        gel(basis, j) = column;
    }
    // qflll0 with flag 0 gives the transformation matrix. Multiplying the basis by it yields the
    // reduced basis in the original coordinates.
    GEN reduced = ZM_mul(basis, qflll0(basis, 0));
    GEN gram = ZM_transmultosym(reduced, reduced);
    GEN found = qfminim0(gram, NULL, NULL, 2, DEFAULTPREC);
    // The third component of qfminim's result holds the minimal vectors as coordinates in the
    // reduced basis. The first one is rounded to integers and mapped back through the basis, and
    // its squared length is then computed exactly in integers.
    GEN vector = ZM_ZC_mul(reduced, ground(gel(gel(found, 3), 1)));
    const lcg::Natural norm = FromPari(ZV_dotsquare(vector));
    set_avma(top);
    return norm;
}

BoxMinimum BruteForce(long long b, long long m, unsigned t, long long k) {
    // Each product is taken in i128 before reduction, so b·powers[i-1] cannot overflow for m <
    // 2^31. The 1 % m makes powers[0] zero when m = 1.
    std::vector<long long> powers(t);  // b^i mod m
    powers[0] = 1 % m;
    for (unsigned i = 1; i < t; ++i) powers[i] = static_cast<long long>((static_cast<lcg::i128>(powers[i - 1]) * b) % m);
    // A value of -1 means no nonzero dual vector has been seen in the box yet.
    BoxMinimum best{-1, -1};
    // s walks every point of [-k, k]^t like an odometer, starting from (-k, ..., -k).
    std::vector<long long> s(t, -k);
    for (;;) {
        long long residue = 0, norm = 0, positive = 0, negative = 0;
        bool zero = true;
        for (unsigned i = 0; i < t; ++i) {
            // C++ % may leave residue negative, but it stays congruent to the partial sum and
            // inside (-m, m). The final residue is therefore 0 exactly when the sum is divisible
            // by m.
            residue = static_cast<long long>((residue + static_cast<lcg::i128>(s[i]) * powers[i]) % m);
            norm += s[i] * s[i];
            (s[i] > 0 ? positive : negative) += std::llabs(s[i]);
            zero = zero && s[i] == 0;
        }
        if (!zero && residue == 0) {
            // The plane count is the sum of |s_i|, less 1 when both signs occur. For s = (9, -6,
            // 1): 10 + 6 - 1 = 15, RANDU's fifteen planes.
            const long long planes = positive + negative - (positive != 0 && negative != 0 ? 1 : 0);
            if (best.nu2 < 0 || norm < best.nu2) best.nu2 = norm;
            if (best.fewestPlanes < 0 || planes < best.fewestPlanes) best.fewestPlanes = planes;
        }
        // Coordinates already at k wrap to -k and carry into the next one. When all t wrap, every
        // one of the (2k+1)^t points has been visited.
        unsigned i = 0;
        while (i < t && s[i] == k) s[i++] = -k;
        if (i == t) break;
        ++s[i];
    }
    return best;
}

}  // namespace latticeoracle
