// A file written whole or not at all: the text goes into a temporary file
// in the same directory, which is renamed over the file only when every
// byte reached the disk. A failure removes the temporary file and leaves
// an existing file as it was.
#pragma once

#include <string>

namespace lcgperiod {

// 0 on success, else the errno of the step that failed. The new file gets
// the permissions of a file the user creates (0666 less the umask).
int WriteFileAtomically(const std::string& path, const std::string& text);

}  // namespace lcgperiod
