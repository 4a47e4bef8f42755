/*
 * Checks a generator, a window and a limit, then lists the window's pairs through
 * lcg::ListWindowPairs; CheckWindow can also be called alone, and every check returns the first
 * parameter that fails.
 */
#include "api/window.h"

#include "api/case.h"

namespace lcgapi {

using lcg::Natural;

std::optional<Error> CheckWindow(const WindowArea& area, const Natural& m) {
    if (std::optional<Error> error = CheckState(Parameter::kWindowX, area.x, m)) return error;
    if (std::optional<Error> error = CheckState(Parameter::kWindowY, area.y, m)) return error;
    // W may equal M; zero is rejected, so the accepted range is 1 to M.
    if (area.width.IsZero() || area.width > m) return OutOfRange(Parameter::kWindowWidth, area.width, Natural(1), m);
    return std::nullopt;
}

Outcome<lcg::WindowPairs> WindowPairs(const lcg::Generator& g, const WindowArea& area, const Natural& limit) {
    Outcome<lcg::Generator> checked = MakeGenerator(g.b, g.c, g.m);
    if (!checked) return checked.Failure();
    if (std::optional<Error> error = CheckWindow(area, g.m)) return *error;
    if (limit.IsZero() || limit > Natural(kMostWindowLimit))
        return OutOfRange(Parameter::kLimit, limit, Natural(1), Natural(kMostWindowLimit));
    const auto most = static_cast<std::size_t>(limit.Low());
    lcg::WindowPairs pairs = lcg::ListWindowPairs({g.b, g.c, g.m, area.x, area.y, area.width}, most);
    // A listing that overflows becomes kTooManyPairs, carrying the limit and the counts and
    // estimate that the listing reported.
    if (!pairs.tooMany) return pairs;
    Error error;
    error.kind = ErrorKind::kTooManyPairs;
    error.parameter = Parameter::kLimit;
    error.most = limit;
    error.counted = pairs.counted;
    error.total = pairs.total;
    error.estimate = pairs.estimate;
    return error;
}

}  // namespace lcgapi
