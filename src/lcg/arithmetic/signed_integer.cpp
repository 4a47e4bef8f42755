// Signed integers as sign and magnitude.
#include "lcg/arithmetic/signed_integer.h"

namespace lcg {

// The sign comes from value < 0, so FromI128(0) is never negative.
SignedInteger SignedInteger::FromI128(i128 value) {
    // The magnitude of the most negative value is 2^127, which u128 holds.
    const u128 magnitude = value < 0 ? u128{0} - static_cast<u128>(value) : static_cast<u128>(value);
    return {value < 0, Natural(magnitude)};
}

std::string SignedInteger::ToDecimal() const {
    // A zero with the negative flag set still prints without a minus.
    std::string text(negative && !magnitude.IsZero() ? "-" : "");
    text += magnitude.ToDecimal();
    return text;
}

bool operator<(const SignedInteger& a, const SignedInteger& b) {
    // Zero counts as non-negative whatever its flag, so neither -0 < 0 nor 0 < -0.
    const bool aNegative = a.negative && !a.IsZero(), bNegative = b.negative && !b.IsZero();
    if (aNegative != bNegative) return aNegative;
    return aNegative ? b.magnitude < a.magnitude : a.magnitude < b.magnitude;
}

void Orient(LatticeVector& v) {
    for (const SignedInteger& e : v) {
        if (e.IsZero()) continue;
        if (e.negative)
            for (SignedInteger& f : v) f.negative = !f.negative && !f.IsZero();
        return;
    }
}

bool LexicographicallyLess(const LatticeVector& a, const LatticeVector& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] < b[i]) return true;
        if (b[i] < a[i]) return false;
    }
    return a.size() < b.size();
}

}  // namespace lcg
