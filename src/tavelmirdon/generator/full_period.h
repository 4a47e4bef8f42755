// The full-period test: whether b, c and m give the generator
// R(n+1) = (b*R(n) + c) mod m a period of m, and the verdict row saying so.
#pragma once

#include <cstdint>

namespace generator {

// True exactly when the period is m for every start value. Needs b >= 1,
// c >= 1 and m >= 2, as the entry screen accepts them.
bool FullPeriodVerdict(std::int16_t b, std::int16_t c, std::int16_t m);

// Writes the verdict row for the current generator state and ends the row.
void WriteVerdict();

}  // namespace generator
