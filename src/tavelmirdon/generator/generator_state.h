// The generator's parameters and current value, shared by the entry screen,
// the full-period test and the examination.
#pragma once

#include <cstdint>

namespace generator {

struct GeneratorState {
    std::int16_t b, c, m, R0, R;
};

extern GeneratorState State;

}  // namespace generator
