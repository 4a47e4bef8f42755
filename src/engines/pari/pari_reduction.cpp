// The PARI engine: rows to PARI's integer matrices (as columns) and back,
// on PARI's stack, which every call leaves as it found it.
#include <pari/pari.h>

#include "lcg/lattice/dual_lattice.h"
#include "lcg/lattice/reduction_engine.h"

namespace lcg {
namespace {

// Up to 2^256 in magnitude, limb by limb.
GEN ToPari(const SignedInteger& n) {
    // The two 128-bit halves of the magnitude, low half first; the loop starts from the high half,
    // shifts the running value up 128 bits and adds the next half, which uutoi builds from its
    // high and low 64-bit words.
    const u128 words[2] = {n.magnitude.Low(), n.magnitude.High()};
    GEN value = gen_0;
    for (int i = 1; i >= 0; --i) {
        value = addii(shifti(value, 128), uutoi(static_cast<ulong>(words[i] >> 64), static_cast<ulong>(words[i])));
    }
    return n.negative ? negi(value) : value;
}

SignedInteger FromPari(GEN n) {
    const bool negative = signe(n) < 0;
    GEN magnitude = absi(n);
    // expi gives the index of the top bit, so any value of 2^256 or more is refused here, before
    // the limbs are read into a Natural.
    if (expi(magnitude) >= 256) throw std::overflow_error("PARI returned an integer above 2^256");
    Natural value;
    // lgefint counts two code words ahead of the limbs; int_W indexes limbs from the least
    // significant, so the loop shifts in limbs from the top down; zero has no limbs and reads as
    // 0.
    const long words = lgefint(magnitude) - 2;
    for (long i = words - 1; i >= 0; --i) value = (value << 64) + Natural(static_cast<ulong>(*int_W(magnitude, i)));
    // Zero is kept non-negative whatever sign PARI reported.
    return {negative && !value.IsZero(), value};
}

class Pari : public ReductionEngine {
public:
    // Each row becomes one PARI column, LLL with delta 0.99 reduces the matrix, and the reduced
    // columns come back as rows; on any failure rows keeps its old contents and an exception is
    // thrown.
    void Reduce(std::vector<LatticeVector>& rows) const override {
        const long count = static_cast<long>(rows.size());
        if (count == 0) return;
        const long length = static_cast<long>(rows[0].size());
        // Between pari_TRY and pari_ENDCATCH only C values live: a PARI error
        // comes back through its long jump.
        bool failed = false;
        GEN result = nullptr;
        // Everything PARI allocates from here on is freed by set_avma(top) on every way out.
        const pari_sp top = avma;
        pari_CATCH(CATCH_ALL) { failed = true; }
        pari_TRY {
            GEN matrix = cgetg(count + 1, t_MAT);
            for (long j = 0; j < count; ++j) {
                GEN column = cgetg(length + 1, t_COL);
                for (long k = 0; k < length; ++k)
                    gel(column, k + 1) = ToPari(rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)]);
                gel(matrix, j + 1) = column;
            }
            result = ZM_lll(matrix, 0.99, LLL_INPLACE);
        }
        pari_ENDCATCH;
        std::vector<LatticeVector> reduced;
        // lg counts the type word, so lg - 1 is the number of columns; any other count than the
        // input's counts as a failure.
        if (!failed && lg(result) - 1 == count) {
            try {
                for (long j = 0; j < count; ++j) {
                    LatticeVector row;
                    for (long k = 0; k < length; ++k) row.push_back(FromPari(gcoeff(result, k + 1, j + 1)));
                    reduced.push_back(std::move(row));
                }
            } catch (...) {
                set_avma(top);
                throw;
            }
        } else {
            failed = true;
        }
        // The reduced entries have been copied out by now, because resetting avma discards result.
        set_avma(top);
        if (failed) throw std::runtime_error("PARI could not reduce the lattice basis");
        // rows is replaced only after a complete conversion.
        rows = std::move(reduced);
    }

    // Always returns nullopt, whatever the rows: this engine proves no shortest vector.
    std::optional<ShortVector> ProvedShortest(const std::vector<LatticeVector>&) const override {
        return std::nullopt;
    }
};

}  // namespace

const ReductionEngine& PariEngine() {
    // Built once on first use; C++ makes that initialisation thread-safe.
    static const Pari engine;
    return engine;
}

}  // namespace lcg
