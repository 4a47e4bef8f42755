// A list of seeds as text: one seed a line, in the number forms of every
// other argument (lcg/arithmetic/number_expression.h), "#" to the end of a
// line a comment, blank lines skipped, spaces and tabs around a seed
// ignored. A line that holds no valid seed below M is reported with its
// number; the other lines still count.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/arithmetic/number_expression.h"

namespace lcg {

struct ListedSeed {
    std::size_t line;  // from 1
    Natural value;
};

enum class SeedFault {
    kNotANumber,    // expression says why
    kNotBelowM,     // a valid number, M or more
    kSeveralWords,  // a space or tab inside the seed
};

struct BadSeedLine {
    std::size_t line;
    std::string text;  // the seed as written, comment and spaces taken off
    SeedFault fault;
    ExpressionError expression{ExpressionFault::kEmpty, 0};  // for kNotANumber
};

struct SeedList {
    std::vector<ListedSeed> seeds;
    std::vector<BadSeedLine> bad;  // in line order
};

// The seeds of `text` for a generator mod m, 1 <= m <= 2^128.
SeedList ReadSeedList(std::string_view text, const Natural& m);

}  // namespace lcg
