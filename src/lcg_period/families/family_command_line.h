// The command lines of the generator families:
//
//   lcg-period --mrg M:A1,...,Ak [--state X1,...,Xk]
//   lcg-period --combined M1:A... M2:A... ... [--deltas D1,...,DJ] [--state S1;S2;...]
//   lcg-period --mwc A B [--lag R] [--state X1,...,XR,C]
//
// each with [--lattice] [--dimensions T] [--json] [--jump N]. A
// description M:A1,...,Ak is one argument; coefficients, deltas and state
// values may be negative ("-810728") or expressions (2^32-209), and are
// taken mod their modulus; --dimensions implies --lattice, as for an LCG.
// Every number is at most 2^128 (N below 2^256).
// An option given twice, one that does not apply, an argument that looks
// like an option where a value is due, and each fault of the generator are
// refused with a message that names them (status 2).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/families/combined_generator.h"
#include "lcg/families/multiple_recursive.h"
#include "lcg/families/multiply_with_carry.h"

namespace lcgperiod {

enum class FamilyKind { kMrg, kCombined, kMwc };

struct FamilyOptions {
    FamilyKind kind = FamilyKind::kMrg;
    std::vector<lcg::Mrg> components;  // one for --mrg
    std::vector<lcg::Natural> deltas;  // --combined: reduced, units
    lcg::Mwc mwc;
    std::optional<std::vector<lcg::MrgState>> states;  // one a component (--mrg: one)
    std::optional<lcg::MwcState> mwcState;
    bool lattice = false;
    unsigned dimensions = 8;
    bool json = false;
    std::optional<lcg::Natural> jump;
};

struct ParsedFamilyCommandLine {
    std::optional<FamilyOptions> options;
    std::string error;  // the message, translated, when there are no options
};

// Whether the arguments ask for --mrg, --combined or --mwc (and not --help
// or --version).
bool IsFamilyCommandLine(const std::vector<std::string>& arguments);

ParsedFamilyCommandLine ParseFamilyCommandLine(const std::vector<std::string>& arguments);

}  // namespace lcgperiod
