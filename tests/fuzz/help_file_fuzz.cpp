// Fuzz target: the help line reader over arbitrary file contents, read in
// pieces of any size and failing at any point, checked against a plain
// reference split of the same bytes.
//
// Input: one byte for the read size, one byte saying where (if anywhere)
// the file fails to read, then the file's contents.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tavelmirdon/help/help_file.h"
#include "property.h"

namespace {

constexpr int kFailError = 5;  // EIO

// The file as the reader's byte source sees it.
struct File {
    std::string_view contents;
    std::size_t taken = 0;
    std::size_t readSize = 1;
    std::size_t failAt = std::string_view::npos;
    bool finished = false;  // the source said end of file or failed
    bool readAfterFinish = false;
};
File file;

// Hands out the next piece, then end of file, or a failure at `failAt`.
int ReadFile(unsigned char* buffer, int capacity) {
    if (file.finished) file.readAfterFinish = true;
    if (file.taken >= file.failAt) {
        file.finished = true;
        return -kFailError;
    }
    std::size_t count = std::min({file.contents.size() - file.taken, static_cast<std::size_t>(capacity),
                                  file.readSize, file.failAt - file.taken});
    std::memcpy(buffer, file.contents.data() + file.taken, count);
    file.taken += count;
    if (count == 0) file.finished = true;
    return static_cast<int>(count);
}

// The lines of a text: cut at the first Ctrl-Z, split at LF, CR LF and a
// lone CR, each line kept to its first 255 bytes; no line after a final end.
std::vector<std::string> ReferenceLines(std::string_view text) {
    text = text.substr(0, text.find('\x1a'));
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        lines.emplace_back(text.substr(at, std::min(end - at, helpfile::kMaxLineLength)));
        if (end == text.size()) break;
        at = end + 1;
        if (text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::string_view contents(reinterpret_cast<const char*>(data + 2), size - 2);
    file = File{};
    file.contents = contents;
    file.readSize = data[0] < 128 ? 1 + data[0] % 16 : 4096u * (data[0] - 127);
    // Half the inputs fail somewhere inside the file or right at its end.
    if (data[1] & 1) file.failAt = std::min<std::size_t>(contents.size(), (data[1] >> 1) * 37u);

    helpfile::Begin(ReadFile);
    std::vector<std::string> lines;
    while (!helpfile::TextEnded()) {
        property::Require(lines.size() <= contents.size(), "the reader ends");
        lines.push_back(helpfile::ReadLine());
        property::Require(lines.back().size() <= helpfile::kMaxLineLength, "no line is over 255 characters");
    }
    property::Require(helpfile::ReadLine().empty() && helpfile::TextEnded(), "an ended text stays ended");
    property::Require(!file.readAfterFinish, "nothing is read after the end of the file or a failure");

    std::string_view readable = contents.substr(0, std::min(contents.size(), file.failAt));
    bool stoppedByCtrlZ = readable.find('\x1a') != std::string_view::npos;
    bool failed = file.failAt != std::string_view::npos && !stoppedByCtrlZ;
    property::Require(lines == ReferenceLines(readable), "the lines are those of the reference split");
    property::Require(helpfile::ErrorNumber() == (failed ? kFailError : 0), "a failed read is reported");
    return 0;
}
