// The one generator state of the run.
#include "tavelmirdon/generator/generator_state.h"

namespace generator {

GeneratorState State{};

}  // namespace generator
