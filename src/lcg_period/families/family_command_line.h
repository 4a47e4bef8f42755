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

#include "api/families.h"
#include "lcg/arithmetic/natural.h"

namespace lcgperiod {

using lcgapi::FamilyKind;

// The generator and its state are checked by the analysis API
// (api/families.h), whose errors are worded here.
struct FamilyOptions {
    lcgapi::Family family;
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
