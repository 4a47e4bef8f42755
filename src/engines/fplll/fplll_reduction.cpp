// The fplll engine: rows to fplll's GMP matrices and back.
#include <fplll.h>

#include "lcg/lattice/dual_lattice.h"
#include "lcg/lattice/gmp_natural.h"
#include "lcg/lattice/reduction_engine.h"

namespace lcg {
namespace {

fplll::ZZ_mat<mpz_t> ToMatrix(const std::vector<LatticeVector>& rows) {
    const int count = static_cast<int>(rows.size());
    const int columns = count == 0 ? 0 : static_cast<int>(rows[0].size());
    fplll::ZZ_mat<mpz_t> matrix(count, columns);
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < columns; ++j)
            SetSigned(matrix[i][j].get_data(), rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
    return matrix;
}

void FromMatrix(const fplll::ZZ_mat<mpz_t>& matrix, std::vector<LatticeVector>& rows) {
    for (int i = 0; i < matrix.get_rows(); ++i)
        for (int j = 0; j < matrix.get_cols(); ++j)
            rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = ToSigned(matrix[i][j].get_data());
}

class Fplll : public ReductionEngine {
public:
    void Reduce(std::vector<LatticeVector>& rows) const override {
        fplll::ZZ_mat<mpz_t> basis = ToMatrix(rows);
        fplll::ZZ_mat<mpz_t> noTransform;
        fplll::ZZ_mat<mpz_t> noInverse;
        bool reduced = false;
        {
            fplll::MatGSO<fplll::Z_NR<mpz_t>, fplll::FP_NR<double>> gso(basis, noTransform, noInverse,
                                                                        fplll::GSO_DEFAULT);
            fplll::LLLReduction<fplll::Z_NR<mpz_t>, fplll::FP_NR<double>> lll(gso, fplll::LLL_DEF_DELTA,
                                                                               fplll::LLL_DEF_ETA, fplll::LLL_DEFAULT);
            reduced = lll.lll();
        }
        // Double precision was not enough: fplll's wrapper raises it as needed.
        if (!reduced && fplll::lll_reduction(basis) != fplll::RED_SUCCESS)
            throw std::runtime_error("fplll could not reduce the lattice basis");
        FromMatrix(basis, rows);
    }

    std::optional<ShortVector> ProvedShortest(const std::vector<LatticeVector>& rows) const override {
        // fplll hands large enumerations to its external enumerator, which
        // runs them on one thread pool for the whole process: two threads
        // enumerating at once corrupt each other's work and crash. Its own
        // enumeration keeps its state in the call, so it is the one used,
        // chosen once before any thread enumerates.
        static const bool ownEnumeration = [] {
            fplll::set_external_enumerator(nullptr);
            return true;
        }();
        (void)ownEnumeration;
        fplll::ZZ_mat<mpz_t> basis = ToMatrix(rows);
        const int t = basis.get_rows();
        // fplll's enumeration takes the basis by reference: it works on a copy.
        fplll::ZZ_mat<mpz_t> copy = basis;
        std::vector<fplll::Z_NR<mpz_t>> coordinates;
        if (fplll::shortest_vector(copy, coordinates, fplll::SVPM_PROVED) != fplll::RED_SUCCESS)
            throw std::runtime_error("fplll's enumeration failed");
        std::vector<fplll::Z_NR<mpz_t>> vector(static_cast<std::size_t>(t));
        fplll::Z_NR<mpz_t> product;
        for (int j = 0; j < t; ++j) {
            auto& entry = vector[static_cast<std::size_t>(j)];
            entry = 0L;
            for (int i = 0; i < t; ++i) {
                product.mul(coordinates[static_cast<std::size_t>(i)], basis[i][j]);
                entry.add(entry, product);
            }
        }
        // The first nonzero coordinate positive.
        for (auto& entry : vector) {
            if (entry.sgn() == 0) continue;
            if (entry.sgn() < 0)
                for (auto& negated : vector) negated.neg(negated);
            break;
        }
        fplll::Z_NR<mpz_t> norm;
        norm = 0L;
        for (const auto& entry : vector) norm.addmul(entry, entry);
        ShortVector result{ToNatural(norm.get_data()), {}};
        for (const auto& entry : vector) result.vector.push_back(ToSigned(entry.get_data()));
        return result;
    }
};

}  // namespace

const ReductionEngine& FplllEngine() {
    static const Fplll engine;
    return engine;
}

}  // namespace lcg
