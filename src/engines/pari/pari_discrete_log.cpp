// DiscreteLogWide through PARI's znlog, which takes the group order's
// large primes by its index calculus.
#include <pari/pari.h>

#include <stdexcept>

#include "lcg/streams/wide_discrete_log.h"
#include "engines/pari/pari_session.h"

namespace lcg {
namespace {

GEN ToPari(u128 value) { return uutoi(static_cast<ulong>(value >> 64), static_cast<ulong>(value)); }

u128 FromPari(GEN integer) {
    const long words = lgefint(integer) - 2;
    if (words > 2 || signe(integer) < 0) throw std::logic_error("PARI returned a logarithm outside 0 .. 2^128");
    u128 value = 0;
    for (long i = words - 1; i >= 0; --i) value = (value << 64) | static_cast<ulong>(*int_W(integer, i));
    return value;
}

}  // namespace

// A PARI error comes back through its own long jump; only C values live in
// between. PARI linked in cannot be stopped midway: the cancellation is
// left to the module's client, which runs this in a process of its own.
std::optional<u128> DiscreteLogWide(u128 prime, u128 base, u128 target, u128 order, const Cancellation&) {
    lcgpari::StartPari();
    bool failed = false;
    bool found = false;
    u128 result = 0;
    const pari_sp top = avma;
    pari_CATCH(CATCH_ALL) { failed = true; }
    pari_TRY {
        GEN log = znlog(ToPari(target), gmodulo(ToPari(base), ToPari(prime)), ToPari(order));
        if (typ(log) == t_INT) {
            GEN reduced = modii(log, ToPari(order));
            found = true;
            result = FromPari(reduced);
        }
    }
    pari_ENDCATCH;
    set_avma(top);
    if (failed) throw std::runtime_error("PARI could not take the discrete logarithm");
    if (!found) return std::nullopt;
    return result;
}

}  // namespace lcg
