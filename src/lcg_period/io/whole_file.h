// A file read whole, for the files a search takes back: its checkpoint, and
// the outputs and shards that --merge joins. What the text proves is the
// readers' concern (search_file.h); this only reads it.
#pragma once

#include <optional>
#include <string>

namespace lcgperiod {

// The whole file, or nothing with errno set (a read interrupted by a signal
// is taken up again).
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace lcgperiod
