// The generator families through the API: multiple recursive generators,
// combinations of them and multiply-with-carry generators, from values
// (coefficients and states of either sign, taken mod their modulus), with
// every fault of their input an Error of kind kFamily or kOutOfRange that
// names the parameter, the component and the place; then their facts (the
// periods, the full-period verdict, the equivalent generator), their jumps
// and their lattices. The command line reads its text into these values
// and words the errors as it always has; the Python module names its
// parameters.
//
// Ranges: a modulus 2 .. 2^128, at most lcg::kMaxMrgOrder coefficients,
// each of magnitude at most 2^128; a combination of two components or
// more, pairwise coprime, their product at most 2^128; a
// multiply-with-carry generator with a >= 1, b >= 2, 1 <= lag <=
// lcg::kMaxMwcLag and 2 <= a·b^lag - 1 <= 2^128.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "api/api_error.h"
#include "lcg/arithmetic/natural.h"
#include "lcg/arithmetic/signed_integer.h"
#include "lcg/families/combined_generator.h"
#include "lcg/families/multiple_recursive.h"
#include "lcg/families/multiply_with_carry.h"
#include "lcg/lattice/lattice_section.h"

namespace lcgapi {

using Integers = std::vector<lcg::SignedInteger>;

// The modulus of an MRG or a component: kOutOfRange of kM.
std::optional<Error> CheckFamilyModulus(const lcg::Natural& m);

// How many coefficients: kNoCoefficients, kTooManyCoefficients.
std::optional<Error> CheckOrder(std::size_t k, std::size_t component = 0);

// The generator, its coefficients reduced mod m. `component` goes into
// the errors (0 for a lone MRG).
Outcome<lcg::Mrg> MakeMrg(const lcg::Natural& m, const Integers& coefficients, std::size_t component = 0);

// A count of values against the count wanted: kWrongCount.
std::optional<Error> CheckCount(Parameter parameter, std::size_t given, std::size_t wanted, std::size_t component = 0);

// A state of the generator, reduced mod m, not all zero.
Outcome<lcg::MrgState> MakeMrgState(const lcg::Mrg& g, const Integers& values, std::size_t component = 0);

// The combination; no deltas means all 1.
Outcome<lcg::CombinedGenerator> MakeCombined(const std::vector<lcg::Mrg>& components,
                                             const std::optional<Integers>& deltas);

// One state a component.
Outcome<std::vector<lcg::MrgState>> MakeCombinedStates(const lcg::CombinedGenerator& g,
                                                       const std::vector<Integers>& states);

Outcome<lcg::Mwc> MakeMwc(const lcg::Natural& a, const lcg::Natural& b, const lcg::Natural& lag);

// lag values below b, then the carry below a (kWrongCount: value and most
// count the carry too).
Outcome<lcg::MwcState> MakeMwcState(const lcg::Mwc& g, const std::vector<lcg::Natural>& values);

// A generator of one of the families, checked, with its state if any.
enum class FamilyKind { kMrg, kCombined, kMwc };

struct Family {
    FamilyKind kind = FamilyKind::kMrg;
    std::vector<lcg::Mrg> components;  // kMrg: one
    std::vector<lcg::Natural> deltas;  // kCombined: reduced, units
    lcg::Mwc mwc;
    std::optional<std::vector<lcg::MrgState>> states;  // one a component
    std::optional<lcg::MwcState> mwcState;
};

// A period, or why there is none.
enum class Unknown {
    kNone,        // known
    kLibrary,     // the library cannot give it exactly: reason says why
    kTooWide,     // it does not fit 256 bits
    kComponent,   // a component's period is not available
};

struct Known {
    std::optional<lcg::Natural> value;
    Unknown why = Unknown::kNone;
    std::string reason;  // kLibrary: the library's words
};

struct ComponentFacts {
    Known largestPeriod;
    std::optional<bool> fullPeriod;
};

struct FamilyFacts {
    Known period;         // from the state, or without one the largest
    Known largestPeriod;  // over all states
    std::optional<bool> fullPeriod;  // none where it is not defined
    lcg::Mrg equivalent;  // kCombined: the MRG; kMwc: the MCG; kMrg: itself
    std::vector<ComponentFacts> components;  // kCombined
    bool mrg32k3a = false;  // kCombined: L'Ecuyer's MRG32k3a, whose published output differs
};

// May factor above 2^64 (PARI): the Python module calls it on PARI's
// thread. kModuleMissing when the PARI module is needed and missing.
Outcome<FamilyFacts> ExamineFamily(const Family& family);

// The jump by n (0 .. 2^256 - 1): one matrix a component (kMwc: the MCG's
// 1×1 matrix b^-n), and the state n steps on when the family has one.
struct FamilyJump {
    lcg::Natural n;
    std::vector<lcg::ResidueMatrix> matrices;
    std::vector<lcg::MrgState> states;  // kMrg, kCombined: one a component
    std::optional<lcg::MwcState> mwcState;
};

Outcome<FamilyJump> JumpFamily(const Family& family, const lcg::Natural& n);

// The lattice of the output u(n) for t = 2..dimensions, through fplll's
// module (safe from any thread). kOutOfRange of kDimensions, kModuleMissing.
Outcome<lcg::LatticeSection> FamilyLattice(const Family& family, const lcg::Natural& dimensions);

}  // namespace lcgapi
