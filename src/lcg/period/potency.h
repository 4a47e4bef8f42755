// The potency of a generator (Knuth, TAOCP vol. 2, 3.2.1.3): the least
// s >= 1 with (B - 1)^s = 0 (mod M).
//
// It is defined only when every prime of M divides B - 1; otherwise no
// power of B - 1 vanishes and there is none. With M = p1^e1 ... pk^ek and
// v_i the power of p_i in (B - 1) mod M (taken as e_i when B - 1 = 0 mod
// p_i^e_i), the potency is the largest ceil(e_i / v_i): so at most 128.
// M = 1 has potency 1.
#pragma once

#include <optional>

#include "lcg/factoring/factorisation.h"
#include "lcg/period/generator.h"

namespace lcg {

std::optional<unsigned> Potency(const Generator& g, const ModulusFactors& factors);

}  // namespace lcg
