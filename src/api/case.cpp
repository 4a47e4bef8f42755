/*
 * Checks a case's numbers against the API's ranges, builds a generator and then an analysis
 * request from them, and runs the analysis, turning a missing factoring module into an Error.
 */
#include "api/case.h"

#include "engines/wire/pari_module.h"
#include "lcg/factoring/wide_factoring.h"

namespace lcgapi {

using lcg::Natural;

std::optional<Error> CheckField(Parameter parameter, const Natural& value) {
    if (parameter == Parameter::kN) return std::nullopt;  // every Natural
    // Both ends are inclusive: M must be 1 .. 2^128 and the other fields 0 .. 2^128, so M = 0
    // fails with least 1 and most 2^128.
    const Natural least(parameter == Parameter::kM ? 1 : 0);
    const Natural most = Natural::PowerOfTwo(128);
    if (value < least || value > most) return OutOfRange(parameter, value, least, most);
    return std::nullopt;
}

std::optional<Error> CheckState(Parameter parameter, const Natural& value, const Natural& m) {
    if (value < m) return std::nullopt;
    Error error;
    error.kind = ErrorKind::kNotBelowM;
    error.parameter = parameter;
    error.value = value;
    error.most = m;
    return error;
}

Outcome<lcg::Generator> MakeGenerator(const Natural& b, const Natural& c, const Natural& m) {
    // B, C and M are checked in that order, and the first failure is the one returned.
    for (const auto& [parameter, value] : {std::pair{Parameter::kB, &b}, {Parameter::kC, &c}, {Parameter::kM, &m}})
        if (std::optional<Error> error = CheckField(parameter, *value)) return *error;
    return lcg::Generator{b, c, m};
}

Outcome<lcg::AnalysisRequest> MakeCase(const Natural& b, const Natural& c, const Natural& m,
                                       const std::optional<Natural>& x0, bool cycles, const Natural& values) {
    Outcome<lcg::Generator> g = MakeGenerator(b, c, m);
    if (!g) return g.Failure();
    if (x0)
        if (std::optional<Error> error = CheckField(Parameter::kX0, *x0)) return *error;
    // Checked before the start rule, so 2,000,000 values with no start reports kValues out of
    // range rather than kValuesWithoutX0.
    if (values > Natural(kMaxValues)) return OutOfRange(Parameter::kValues, values, Natural(0), Natural(kMaxValues));
    // Zero values need no start; any other count does.
    if (!values.IsZero() && !x0) {
        Error error;
        error.kind = ErrorKind::kValuesWithoutX0;
        error.parameter = Parameter::kValues;
        return error;
    }
    // values is at most kMaxValues by now, so narrowing it to size_t loses nothing.
    return lcg::AnalysisRequest{*g, x0, cycles, static_cast<std::size_t>(values.Low())};
}

Outcome<lcg::Analysis> Analyse(const lcg::AnalysisRequest& request) {
    try {
        return lcg::Analyse(request);
    } catch (const lcg::FactoringUnavailable& missing) {
        return ModuleMissing(LCG_PARI_MODULE_FILE, missing.what());
    }
}

}  // namespace lcgapi
