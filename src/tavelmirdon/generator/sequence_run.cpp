// The run to the first repeat: the visited marks and the value of each step.
#include "tavelmirdon/generator/sequence_run.h"

#include <algorithm>
#include <array>

#include "tavelmirdon/generator/generator_state.h"

namespace generator {
namespace {

std::array<bool, kValueCount> Visited{};
std::array<std::int16_t, kMaxSteps + 1> Sequence{};
std::int32_t Steps = 0;

}  // namespace

// Signed 32-bit arithmetic: with the entry ranges b*R + c stays below 2^31.
std::int16_t NextValue() {
    GeneratorState& s = State;
    const std::int32_t next = (std::int32_t{s.b} * s.R + s.c) % s.m;
    s.R = static_cast<std::int16_t>(next);
    return s.R;
}

// Each run starts with no value seen.
void StartRun() {
    std::fill(Visited.begin(), Visited.end(), false);
    State.R = State.R0;
    Sequence[0] = State.R;
    Steps = 0;
}

// A repeat comes within m + 1 steps, so Steps never passes kMaxSteps.
bool TakeStep() {
    Visited[State.R] = true;
    ++Steps;
    Sequence[Steps] = NextValue();
    return Visited[Sequence[Steps]];
}

// Read-only views of the run for the listing and the lengths.
std::int32_t StepCount() { return Steps; }

std::int16_t ValueAt(std::int32_t step) { return Sequence[step]; }

// Linear search from step 0; the value is known to be present.
std::int32_t IndexOfValue(std::int16_t value) {
    std::int32_t k = 0;
    while (Sequence[k] != value) ++k;
    return k;
}

}  // namespace generator
