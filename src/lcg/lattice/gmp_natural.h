// Between the analysis' integers and GMP's, for the code that computes
// with GMP (the lattice through fplll, exact sums). Not part of any
// contract of the library: only its .cpp files include it.
#pragma once

#include <gmp.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/arithmetic/signed_integer.h"

namespace lcg {

inline void SetNatural(mpz_t target, const Natural& n) {
    const u128 words[2] = {n.Low(), n.High()};
    std::uint64_t limbs[4] = {static_cast<std::uint64_t>(words[0]), static_cast<std::uint64_t>(words[0] >> 64),
                              static_cast<std::uint64_t>(words[1]), static_cast<std::uint64_t>(words[1] >> 64)};
    mpz_import(target, 4, -1, sizeof(std::uint64_t), 0, 0, limbs);
}

inline void SetSigned(mpz_t target, const SignedInteger& n) {
    SetNatural(target, n.magnitude);
    if (n.negative) mpz_neg(target, target);
}

// |value| must be below 2^256.
inline Natural ToNatural(const mpz_t value) {
    std::uint64_t limbs[4] = {0, 0, 0, 0};
    std::size_t count = 0;
    if (mpz_sizeinbase(value, 2) > 256) throw std::overflow_error("integer above 2^256");
    mpz_export(limbs, &count, -1, sizeof(std::uint64_t), 0, 0, value);
    const Natural high = (u128{limbs[3]} << 64) | limbs[2];
    const Natural low = (u128{limbs[1]} << 64) | limbs[0];
    return (high << 128) + low;
}

inline SignedInteger ToSigned(const mpz_t value) { return {mpz_sgn(value) < 0, ToNatural(value)}; }

// The lattice vector sum over i of coefficients[i] * rows[i], exactly: the
// point of an enumeration's coefficients in a basis. One coefficient a row;
// every entry of the sum must be below 2^256 in size.
inline LatticeVector CombineRows(const std::vector<LatticeVector>& rows, const std::vector<long>& coefficients) {
    const std::size_t columns = rows.empty() ? 0 : rows.front().size();
    LatticeVector v;
    v.reserve(columns);
    mpz_t sum, term, entry;
    mpz_inits(sum, term, entry, nullptr);
    for (std::size_t j = 0; j < columns; ++j) {
        mpz_set_ui(sum, 0);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (coefficients[i] == 0) continue;
            SetSigned(entry, rows[i][j]);
            mpz_mul_si(term, entry, coefficients[i]);
            mpz_add(sum, sum, term);
        }
        v.push_back(ToSigned(sum));
    }
    mpz_clears(sum, term, entry, nullptr);
    return v;
}

}  // namespace lcg
