// Complaints, output, and its last check.
#include "lcg_period/io/output.h"

#include <cerrno>
#include <cstring>

#include "lcg_period/io/messages.h"
#include "lcg_period/io/text_format.h"

namespace lcgperiod {

void Complain(std::FILE* err, const std::string& message) {
    const std::string line = "lcg-period: " + message + "\n";
    // The prefix and newline are joined to the message first, so each complaint goes out in a
    // single fwrite call.
    std::fwrite(line.data(), 1, line.size(), err);
}

// A failed or short write sets the error indicator of `out`, and FinishOutput reads that flag
// afterwards.
void Write(std::FILE* out, const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); }

int FinishOutput(std::FILE* out, std::FILE* err, int status) {
    // The flush pushes out buffered text first, so a failure there, or one left on the stream by
    // an earlier fwrite, turns any status into kUsageError (2).
    if (std::fflush(out) != 0 || std::ferror(out)) {
        Complain(err, Format(_("cannot write the output: %s"), std::strerror(errno)));
        return kUsageError;
    }
    return status;
}

}  // namespace lcgperiod
