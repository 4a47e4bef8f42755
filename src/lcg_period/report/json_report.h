// The answer to one case as one JSON object on one line (JSON Lines in
// batch mode). Every integer is a decimal string, since most pass 2^53.
//
//   b, c, m                  as given (B and C are taken mod M)
//   x0                       with X0
//   factors                  [{"p", "e"}], ascending primes of M
//   full_period              true when the generator is one cycle of length M
//   conditions               [{"name", "met", "witness"}]: gcd_c_m,
//                            primes_of_m_divide_b_minus_1, four_divides_b_minus_1;
//                            witness null when met
//   carmichael, reaches_carmichael        for C = 0 mod M
//   tail, period, steps      with X0
//   cycles                   [{"length", "count"}], shortest first, or null when
//                            there are more than 10,000 lengths
//   distinct_cycle_lengths, cycle_count, longest_cycle   with the structure
//   values                   with --values
//   potency                  with --lattice: a string, or null when not defined
//   serial_correlation       with --lattice: {"numerator", "denominator", "value"}
//                            (reduced; value a number), or null when not given
//   lattice                  with --lattice: {"modulus" (M'), "dimensions":
//                            [{"t", "nu2", "nu", "distance", "figure", "mu",
//                            "vector", "planes", "planes_vector"}], "min_figure",
//                            "worst_dimension", "harmonic_figure", "normalisation"
//                            ("hermite", or "hermite_rogers" above t = 8)};
//                            planes and planes_vector for t <= 8 only, vectors as
//                            arrays of decimal strings, reals as numbers
// A bad batch line is {"line", "error"} alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "api/lattice.h"
#include "lcg/period/analysis.h"

namespace lcgperiod {

std::string JsonReport(const lcg::AnalysisRequest& request, const lcg::Analysis& analysis,
                       const lcgapi::LatticeFacts* quality = nullptr);

std::string JsonBadLine(std::size_t lineNumber, const std::string& error);

// A JSON string literal; bytes above 127 are passed as they are.
std::string JsonString(std::string_view text);

// The "lattice" object alone, as above: for the generator families.
std::string JsonLattice(const lcg::LatticeSection& section);

}  // namespace lcgperiod
