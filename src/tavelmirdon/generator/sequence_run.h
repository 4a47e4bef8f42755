// The run of the generator from R0 to its first repeated value.
//
// The tables cover the whole entry range: values 0 to 32767 and steps 0 to
// 32768 (a start value outside the cycle plus a full period of 32767).
#pragma once

#include <cstdint>

namespace generator {

inline constexpr std::int32_t kValueCount = 32768;
inline constexpr std::int32_t kMaxSteps = 32768;

// One generator step on the shared state: R := (b*R + c) mod m.
std::int16_t NextValue();

// Starts a run: clears the visited marks, R := R0, step 0 holds R0.
// Needs R0 >= 0, as the entry screen accepts it.
void StartRun();

// Marks the current value visited and takes one step. True when the new
// value was seen before: the run is over.
bool TakeStep();

// The index of the last value generated.
std::int32_t StepCount();

// The value after `step` steps (0 to StepCount()).
std::int16_t ValueAt(std::int32_t step);

// The first step whose value is `value`; the value must be in the run.
std::int32_t IndexOfValue(std::int16_t value);

}  // namespace generator
