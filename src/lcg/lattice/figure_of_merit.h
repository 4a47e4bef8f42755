// From the length of the shortest dual vector to the figures of the
// spectral test, in one dimension t.
//
// For a lattice of modulus M' in dimension t, with nu_t^2 the squared
// length of its shortest dual vector:
//   nu_t                     the length,
//   1 / nu_t                 the distance between adjacent hyperplanes,
//   f_t = nu_t / (gamma_t^(1/2) · M'^(1/t))   the normalised figure, in (0, 1],
//   mu_t = pi^(t/2) nu_t^t / (Gamma(t/2 + 1) · M')   Knuth's figure.
// gamma_t is the Hermite constant for t <= 8, where it is known exactly
// (gamma_t^t = 4/3, 2, 4, 8, 64/3, 64, 256 for t = 2..8), and Rogers'
// bound above it, as L'Ecuyer's tables of 1999 use it (values of Conway
// and Sloane, "Sphere Packings, Lattices and Groups", ch. 1, table 1.2
// and eq. 47).
//
// The figures are doubles computed through logarithms from the exact
// integers; each is a non-decreasing function of nu_t^2 for a fixed t and
// M', so that a bound on nu_t^2 gives the same bound on the figure.
#pragma once

#include <vector>

#include "lcg/arithmetic/natural.h"

namespace lcg {

inline constexpr unsigned kMinLatticeDimension = 2;
inline constexpr unsigned kMaxLatticeDimension = 32;
inline constexpr unsigned kMaxPlanesDimension = 8;  // the fewest hyperplanes up to this t

enum class Normalisation { kHermite, kRogers };

// Which constant dimension t uses, and its value; 1 <= t <= 32.
Normalisation NormalisationOf(unsigned t);
double GammaConstant(unsigned t);

struct DimensionScale {
    unsigned t;
    long double logModulus;  // ln M'
    long double logGamma;    // ln gamma_t
    long double logBallFactor;  // ln(pi^(t/2) / Gamma(t/2 + 1))

    DimensionScale(unsigned t, const Natural& latticeModulus);

    // f_t of a dual vector of squared length nu2 (nu2 >= 1).
    double Figure(const Natural& nu2) const;
    double Mu(const Natural& nu2) const;
};

// The harmonic figure of f_2..f_T (figures[i] is f_(i+2)): the sum of
// f_t/(t-1) over the sum of 1/(t-1); 0 for no figures. One computation for
// the report and the search, so that their figures agree to the last bit.
double HarmonicFigure(const std::vector<double>& figures);

// The natural as a long double (rounded), for logarithms.
long double ToLongDouble(const Natural& n);

}  // namespace lcg
