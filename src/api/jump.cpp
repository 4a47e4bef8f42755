/*
 * Checks the generator and the optional start, then returns the jump constants for n steps and,
 * with a start, x(n) computed from that start.
 */
#include "api/jump.h"

#include "api/case.h"

namespace lcgapi {

Outcome<JumpAnswer> Jump(const lcg::Generator& g, const lcg::Natural& n, const std::optional<lcg::Natural>& x0) {
    Outcome<lcg::Generator> checked = MakeGenerator(g.b, g.c, g.m);
    if (!checked) return checked.Failure();
    if (x0)
        if (std::optional<Error> error = CheckField(Parameter::kX0, *x0)) return *error;
    JumpAnswer answer{g, n, lcg::Jump(g, n), x0, std::nullopt};
    // With n = 0 the start is returned exactly as given.
    if (x0) answer.x = n.IsZero() ? *x0 : lcg::JumpFrom(g, n, *x0);
    return answer;
}

}  // namespace lcgapi
