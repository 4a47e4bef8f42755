// Steps and jumps of an MRG, in residues below 2^128.
#include "lcg/families/multiple_recursive.h"

#include <string>

#include "lcg/families/family_error.h"
#include "lcg/period/modulus.h"

namespace lcg {
namespace {

const Natural kTwoTo128 = Natural::PowerOfTwo(128);

using Rows = std::vector<std::vector<u128>>;

// Converts between Natural entries and the u128 residues that Modulus arithmetic works on.
Rows ToResidues(const Modulus& modulus, const ResidueMatrix& matrix) {
    Rows rows;
    for (const auto& row : matrix) {
        rows.emplace_back();
        for (const Natural& e : row) rows.back().push_back(modulus.Reduce(e));
    }
    return rows;
}

ResidueMatrix ToNaturals(const Rows& rows) {
    ResidueMatrix matrix;
    for (const auto& row : rows) {
        matrix.emplace_back();
        for (u128 e : row) matrix.back().push_back(Natural(e));
    }
    return matrix;
}

Rows Product(const Modulus& modulus, const Rows& left, const Rows& right) {
    const std::size_t k = left.size();
    Rows result(k, std::vector<u128>(k, 0));
    for (std::size_t i = 0; i < k; ++i)
        for (std::size_t l = 0; l < k; ++l) {
            // Zero entries of the left factor are skipped. The companion matrix and its early
            // powers have many of them.
            if (left[i][l] == 0) continue;
            for (std::size_t j = 0; j < k; ++j)
                result[i][j] = modulus.Add(result[i][j], modulus.Mul(left[i][l], right[l][j]));
        }
    return result;
}

}  // namespace

Mrg CheckedMrg(const Natural& m, const std::vector<Natural>& coefficients) {
    if (m < Natural(2)) throw FamilyInputError("the modulus " + m.ToDecimal() + " is below 2");
    if (m > kTwoTo128) throw FamilyInputError("the modulus " + m.ToDecimal() + " is above 2^128");
    if (coefficients.empty()) throw FamilyInputError("no coefficients");
    if (coefficients.size() > kMaxMrgOrder)
        throw FamilyInputError("order " + std::to_string(coefficients.size()) + " is above " + std::to_string(kMaxMrgOrder));
    Mrg g{m, {}};
    // Coefficients are reduced before ak is checked, so an ak that is a multiple of m is refused.
    // Example: m = 7 with a = (3, 14) becomes (3, 0).
    for (const Natural& a : coefficients) g.a.push_back(a % m);
    if (g.a.back().IsZero()) throw FamilyInputError("the last coefficient is 0 mod " + m.ToDecimal());
    return g;
}

void CheckMrgState(const Mrg& g, const MrgState& state, bool allowZero) {
    if (state.size() != g.a.size())
        throw FamilyInputError("the state has " + std::to_string(state.size()) + " values, the order is " +
                               std::to_string(g.a.size()));
    bool allZero = true;
    for (const Natural& x : state) {
        if (x >= g.m) throw FamilyInputError("the state value " + x.ToDecimal() + " is not below " + g.m.ToDecimal());
        allZero = allZero && x.IsZero();
    }
    // The zero check only matters after every value has passed the size test. A zero state of the
    // right length is refused unless allowZero is set.
    if (allZero && !allowZero) throw FamilyInputError("the state is all zero");
}

Natural NextValue(const Mrg& g, const MrgState& state) {
    const Modulus modulus(g.m);
    const std::size_t k = g.a.size();
    u128 sum = 0;
    for (std::size_t i = 0; i < k; ++i)  // a(i+1) times x(n-i), the newest last in the state
        sum = modulus.Add(sum, modulus.Mul(modulus.Reduce(g.a[i]), modulus.Reduce(state[k - 1 - i])));
    return Natural(sum);
}

MrgState Step(const Mrg& g, const MrgState& state) {
    // The oldest value is dropped and the new one appended, so (x(n-2), x(n-1), x(n)) becomes
    // (x(n-1), x(n), x(n+1)).
    MrgState next(state.begin() + 1, state.end());
    next.push_back(NextValue(g, state));
    return next;
}

ResidueMatrix CompanionMatrix(const Mrg& g) {
    const std::size_t k = g.a.size();
    ResidueMatrix matrix(k, std::vector<Natural>(k));
    for (std::size_t i = 0; i + 1 < k; ++i) matrix[i][i + 1] = Natural(1);
    // The last row holds the coefficients in reverse, ak first, to match the oldest-first state.
    // Example: for k = 2 the matrix is [[0, 1], [a2, a1]].
    for (std::size_t j = 0; j < k; ++j) matrix[k - 1][j] = g.a[k - 1 - j];
    return matrix;
}

ResidueMatrix JumpMatrix(const Mrg& g, const Natural& n) {
    const Modulus modulus(g.m);
    const std::size_t k = g.a.size();
    const Rows base = ToResidues(modulus, CompanionMatrix(g));
    Rows result(k, std::vector<u128>(k, 0));
    // The power starts at the identity, so n = 0 (bit width 0) returns the identity.
    for (std::size_t i = 0; i < k; ++i) result[i][i] = modulus.Reduce(Natural(1));
    // The bits of n are read from the most significant down: square, then multiply by A when the
    // bit is set. Example: n = 5 (binary 101) goes A, then A^2, then A^5.
    for (unsigned bit = n.BitWidth(); bit-- > 0;) {
        result = Product(modulus, result, result);
        if (n.Bit(bit)) result = Product(modulus, result, base);
    }
    return ToNaturals(result);
}

MrgState Apply(const Natural& m, const ResidueMatrix& matrix, const MrgState& state) {
    const Modulus modulus(m);
    MrgState result;
    // Each row of the matrix, dotted with the state column mod m, gives one entry of the new
    // state. The state must have one value per column.
    for (const auto& row : matrix) {
        u128 sum = 0;
        for (std::size_t j = 0; j < row.size(); ++j)
            sum = modulus.Add(sum, modulus.Mul(modulus.Reduce(row[j]), modulus.Reduce(state[j])));
        result.push_back(Natural(sum));
    }
    return result;
}

ResidueMatrix Multiply(const Natural& m, const ResidueMatrix& left, const ResidueMatrix& right) {
    const Modulus modulus(m);
    return ToNaturals(Product(modulus, ToResidues(modulus, left), ToResidues(modulus, right)));
}

}  // namespace lcg
