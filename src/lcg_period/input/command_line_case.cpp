// The numbers of the command line as a case.
#include "lcg_period/input/command_line_case.h"

#include <string_view>
#include <vector>

#include "lcg_period/input/case_fields.h"
#include "lcg_period/input/input_errors.h"
#include "lcg_period/io/output.h"

namespace lcgperiod {

// The fields are string_views into options.numbers, which outlives the call. This relies on
// ParseCommandLine having left 3 or 4 texts there. On a failure two lines go to err, the field at
// fault and the forms a number may take, and no request is returned.
std::optional<lcg::AnalysisRequest> ReadCommandLineCase(const Options& options, std::FILE* err) {
    const std::vector<std::string_view> fields(options.numbers.begin(), options.numbers.end());
    const CaseParse parsed = ParseCase(fields, options.cycles, options.values);
    if (!parsed.request) {
        Complain(err, DescribeFieldError(parsed.error));
        Complain(err, AllowedNumbers());
    }
    return parsed.request;
}

}  // namespace lcgperiod
