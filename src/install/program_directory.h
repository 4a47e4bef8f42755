// Where the running program stands, so that an installed program finds its
// data relative to its own bin/ wherever the tree was installed.
#pragma once

#include <string>

namespace programdirectory {

// The directory holding the running program, ending in '/'; empty when it
// cannot be read.
std::string ProgramDirectory();

}  // namespace programdirectory
