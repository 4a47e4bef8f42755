// Output in memory, and complaints without the program's name.
#include "command_capture.h"

#include <cstdlib>
#include <new>

namespace lcgpython {

MemoryStream::MemoryStream() : file_(open_memstream(&text_, &size_)) {
    if (file_ == nullptr) throw std::bad_alloc();
}

MemoryStream::~MemoryStream() {
    if (file_ != nullptr) std::fclose(file_);
    std::free(text_);
}

std::string MemoryStream::Text() {
    // Flushing is what updates text_ and size_ from the stream; without it the returned text could
    // miss the latest writes.
    std::fflush(file_);
    return std::string(text_, size_);
}

std::string Complaints(std::string text) {
    const std::string prefix = "lcg-period: ";
    std::string message;
    std::size_t at = 0;
    // Each line loses a leading prefix and the lines are rejoined with newlines. A final newline
    // ends the loop without adding an empty line, so "lcg-period: x\nlcg-period: y\n" becomes
    // "x\ny".
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
        message += (message.empty() ? "" : "\n") + line;
        at = end + 1;
    }
    return message;
}

}  // namespace lcgpython
