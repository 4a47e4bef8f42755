// Finding and opening the help file.
//
// The help file is looked for in the current directory, then in the
// directory of the running program, then in the data directory of an
// installation around it (share/tavelmirdon beside its bin/, wherever it
// was installed to), then in the data directory it was built for. Only a
// regular file that opens for reading counts as found.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace helplocation {

// The places to try for `fileName`, in order.
std::vector<std::string> Candidates(std::string_view fileName);

// Opens the first candidate that is a readable regular file. Returns its
// file descriptor, or -1 when none opens.
int OpenHelpFile(std::string_view fileName);

}  // namespace helplocation
