// What went wrong, in words: bad fields, bad lines and bad command lines.
// Each message names the place, says what was wrong and what is allowed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lcg_period/input/batch_reader.h"
#include "lcg_period/input/case_fields.h"
#include "lcg_period/input/command_line.h"
#include "lcg_period/io/text_format.h"

namespace lcgperiod {

// M "2^129": the value is above 2^128 at character 2
std::string DescribeFieldError(const FieldError& error);

// What a number may be, to follow a field error.
std::string AllowedNumbers();

// A line of a batch file that is no case: too many fields, say.
std::string DescribeBadLine(const BatchLine& line);

std::string DescribeUsageError(const UsageError& error);

// What a command does, for "option X does not apply to ...".
std::string CommandName(Command command);

}  // namespace lcgperiod
