// What went wrong, in words: bad fields, bad lines and bad command lines.
// Each message names the place, says what was wrong and what is allowed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lcg_period/batch_reader.h"
#include "lcg_period/case_fields.h"
#include "lcg_period/command_line.h"

namespace lcgperiod {

// printf into a string; the format comes from the catalogue, so arguments
// may be taken by position ("%2$s").
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text in double quotes, safe for any terminal and for JSON: printable
// ASCII stays, every other byte becomes \xNN, and a long text is cut.
std::string Quote(std::string_view text);

// M "2^129": the value is above 2^128 at character 2
std::string DescribeFieldError(const FieldError& error);

// What a number may be, to follow a field error.
std::string AllowedNumbers();

// A line of a batch file that is no case: too many fields, say.
std::string DescribeBadLine(const BatchLine& line);

std::string DescribeUsageError(const UsageError& error);

}  // namespace lcgperiod
