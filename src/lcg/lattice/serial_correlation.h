// The serial correlation of successive values over one whole period,
// exactly:
//   C = (N·S11 - S1^2) / (N·S2 - S1^2),
// with S1 = sum x(n), S2 = sum x(n)^2, S11 = sum x(n)·x(n+1) over the N
// values of one period and x(N) = x(0).
//
// It is given where the period's values are known without running:
//   - a full-period generator visits every x in 0..M-1 once (N = M);
//   - a multiplicative generator with M prime and B of order M - 1
//     visits every x in 1..M-1 once (N = M - 1).
// Each value x is followed by f(x) = (B·x + C) mod M, so S11 is the sum of
// x·f(x) over those x, and
//   x·f(x) = B·x^2 + C·x - M·x·floor((B·x + C)/M).
// The sum of x·floor((a·x + b)/c) comes from a Euclid-like recursion on
// (a, c) with the sums of floor(...) and floor(...)^2, in O(log M) steps
// (the "floor sum" recursion). Everything is in GMP integers: at M = 2^128
// the terms pass 2^500.
//
// Otherwise, or when every visited value is the same (N·S2 = S1^2), there
// is none.
//
// Which values a period visits is known from the verdict alone
// (serial_correlation_period.cpp, in the analysis library); the sums need
// GMP, which only the lattice library links, so that a run without
// --lattice does not load it.
#pragma once

#include <optional>
#include <string>

#include "lcg/period/generator.h"
#include "lcg/period/verdict.h"

namespace lcg {

struct SerialCorrelation {
    std::string numerator;    // decimal, with its sign; the fraction is reduced
    std::string denominator;  // decimal, positive
    double value;
};

// The values one period visits, when they are known without running.
enum class PeriodValues {
    kEvery,    // a full period: every x in 0..M-1 (N = M)
    kNonzero,  // M prime, C = 0, B of order M - 1: every x in 1..M-1 (N = M - 1)
};

// `factors` and `verdict` are those of the generator. In lcg_analysis.
std::optional<PeriodValues> ValuesOfAPeriod(const ModulusFactors& factors, const Verdict& verdict);

// The serial correlation over the period that visits `values`, or none when
// every visited value is the same. In lcg_lattice (GMP).
std::optional<SerialCorrelation> SerialCorrelationOver(const Generator& g, PeriodValues values);

// Both at once; `factors` and `verdict` are those of g. In lcg_lattice.
std::optional<SerialCorrelation> SerialCorrelationOf(const Generator& g, const ModulusFactors& factors,
                                                     const Verdict& verdict);

// sum over x = 0..n-1 of x·floor((a·x + b)/c), for the tests and the
// above: n <= 2^128, a, b < c <= 2^128. Decimal. In lcg_lattice.
std::string WeightedFloorSum(const Natural& n, const Natural& a, const Natural& b, const Natural& c);

}  // namespace lcg
