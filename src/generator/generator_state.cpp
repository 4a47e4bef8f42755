// The one generator state of the run.
#include "generator/generator_state.h"

namespace generator {

GeneratorState State{};

}  // namespace generator
