// A jump of N steps: the constants (A_N, C_N) with x(n+N) = (A_N·x(n) +
// C_N) mod M, and x(N) from a start.
#pragma once

#include <optional>

#include "api/api_error.h"
#include "lcg/period/generator.h"
#include "lcg/streams/jump.h"

namespace lcgapi {

struct JumpAnswer {
    lcg::Generator generator;  // as given
    lcg::Natural n;
    lcg::JumpConstants constants;
    std::optional<lcg::Natural> x0;
    std::optional<lcg::Natural> x;  // x(N), with a start
};

Outcome<JumpAnswer> Jump(const lcg::Generator& g, const lcg::Natural& n, const std::optional<lcg::Natural>& x0);

}  // namespace lcgapi
