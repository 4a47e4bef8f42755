// The lattice section and the serial correlation as text, to cross the
// plain C interface of the lattice modules (lattice_module.h) and back.
//
// One item a line, fields separated by single spaces:
//   modulus M'
//   dimension t nu2 nu distance figure mu vector [planes planes_vector]
//   summary min_figure worst_dimension harmonic_figure rogers(0|1)
// Integers are decimal; reals are C99 hexadecimal floats ("%a"), which
// read back to the same double; a vector is its coordinates joined by
// commas. Decoding rejects anything else.
#pragma once

#include <optional>
#include <string>

#include "lcg/lattice/lattice_section.h"
#include "lcg/lattice/serial_correlation.h"

namespace lcgperiod {

std::string EncodeLatticeSection(const lcg::LatticeSection& section);

std::optional<lcg::LatticeSection> DecodeLatticeSection(const std::string& text);

// A serial correlation as one line: "numerator denominator value", the
// value a hexadecimal float.
std::string EncodeSerialCorrelation(const lcg::SerialCorrelation& correlation);

std::optional<lcg::SerialCorrelation> DecodeSerialCorrelation(const std::string& text);

}  // namespace lcgperiod
