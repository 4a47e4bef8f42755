// One case from its fields B C M [X0], as typed on the command line or on
// a line of a batch file.
//
// B, C and X0 run from 0 to 2^128, M from 1 to 2^128; each is a number or
// an expression (lcg/number_expression.h). The first bad field in the order
// B, C, M, X0 is reported.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lcg/arithmetic/number_expression.h"
#include "lcg/period/analysis.h"

namespace lcgperiod {

// kX, kY: --distance; kN: --jump; kSeed: a line of --seeds.
enum class Field { kB, kC, kM, kX0, kX, kY, kN, kSeed };

struct FieldError {
    Field field;
    std::string text;                // the field as given
    std::optional<lcg::ExpressionError> expression;  // none: M is 0
};

struct CaseParse {
    std::optional<lcg::AnalysisRequest> request;
    FieldError error{Field::kB, {}, std::nullopt};  // when there is no request
};

// `fields` holds 3 or 4 texts.
CaseParse ParseCase(const std::vector<std::string_view>& fields, bool cycles, std::size_t values);

}  // namespace lcgperiod
