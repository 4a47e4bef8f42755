// The parameter screen: the generator's four parameters, each asked until
// valid, then the full-period verdict.
#pragma once

#include <cstdint>
#include <string_view>

namespace generator {

// Fills b, c, m and R0 of the shared state and writes the verdict.
void EnterParameters();

// Asks with `prompt` until the answer, narrowed to 16 bits, is a valid
// integer of at least `lowerBound`.
std::int16_t ReadParameter(std::string_view prompt, int lowerBound);

}  // namespace generator
