// Fields to a request, field by field.
#include "lcg_period/input/case_fields.h"

namespace lcgperiod {

// The fields are evaluated in turn, and the first failure is returned with its Field. order maps
// the position of a field to its name, so a fourth field is X0. Fields past the fourth are not
// read.
CaseParse ParseCase(const std::vector<std::string_view>& fields, bool cycles, std::size_t values) {
    const Field order[] = {Field::kB, Field::kC, Field::kM, Field::kX0};
    std::vector<lcg::Natural> numbers;
    for (std::size_t i = 0; i < fields.size() && i < 4; ++i) {
        const lcg::ExpressionResult result = lcg::EvaluateExpression(fields[i]);
        if (!result.value) return {std::nullopt, {order[i], std::string(fields[i]), result.error}};
        // An M of 0 is refused with no expression error. DescribeFieldError words that case as M
        // needing to be at least 1.
        if (order[i] == Field::kM && result.value->IsZero())
            return {std::nullopt, {Field::kM, std::string(fields[i]), std::nullopt}};
        numbers.push_back(*result.value);
    }
    // The request keeps values only when X0 is given; with three fields it stays 0.
    lcg::AnalysisRequest request{{numbers[0], numbers[1], numbers[2]}, std::nullopt, cycles, 0};
    if (numbers.size() == 4) {
        request.x0 = numbers[3];
        request.values = values;
    }
    return {request, {}};
}

}  // namespace lcgperiod
