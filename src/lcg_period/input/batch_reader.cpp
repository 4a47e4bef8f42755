// Splitting bytes into lines and lines into fields.
#include "lcg_period/input/batch_reader.h"

#include <cerrno>
#include <cstring>

namespace lcgperiod {
namespace {

// The size of one read from the source. A line longer than a chunk is gathered in line_ over
// several reads, up to kMaxLineBytes.
constexpr std::size_t kChunkBytes = 1 << 16;

bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f'; }

}  // namespace

BatchLine ClassifyLine(std::string_view line, std::size_t number) {
    BatchLine result;
    result.number = number;
    std::size_t at = 0;
    // Each pass skips a run of blanks and then takes the run of non-blanks after it. Only runs
    // that are not empty become fields, so leading, trailing or repeated blanks add none.
    while (at < line.size()) {
        while (at < line.size() && IsBlank(line[at])) ++at;
        const std::size_t start = at;
        while (at < line.size() && !IsBlank(line[at])) ++at;
        if (at > start) result.fields.push_back(line.substr(start, at - start));
    }
    // fields[0] is never empty, because only runs that are not empty are pushed, so reading its
    // first byte stays in bounds. A comment line drops its fields, just as a blank line has none.
    if (result.fields.empty() || result.fields[0][0] == '#') {
        result.fields.clear();
        result.kind = LineKind::kSkip;
    } else {
        result.kind = result.fields.size() == 3 || result.fields.size() == 4 ? LineKind::kCase
                                                                             : LineKind::kBadFieldCount;
    }
    return result;
}

BatchReader::BatchReader(ByteSource source) : source_(std::move(source)), chunk_(kChunkBytes, '\0') {}

// One read; retried when a signal cut it short.
bool BatchReader::Fill() {
    if (ended_) return false;
    for (;;) {
        const long count = source_(chunk_.data(), chunk_.size());
        if (count > 0) {
            chunkAt_ = 0;
            chunkEnd_ = static_cast<std::size_t>(count);
            return true;
        }
        // A read cut short by a signal is tried again, without ending the input.
        if (count < 0 && errno == EINTR) continue;
        // A failure that leaves errno at 0 is still recorded, as EIO, so that ReadFailed returns
        // true.
        if (count < 0) readError_ = errno != 0 ? errno : EIO;
        ended_ = true;
        return false;
    }
}

std::optional<BatchLine> BatchReader::Next() {
    line_.clear();
    bool tooLong = false;
    bool any = false;  // a byte of this line was read, or its LF
    for (;;) {
        // any becomes true only once a chunk holds bytes. When the input ends with nothing read
        // since the last LF, no line is returned, so a final LF adds no empty line.
        if (chunkAt_ == chunkEnd_ && !Fill()) break;
        any = true;
        const char* begin = chunk_.data() + chunkAt_;
        const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', chunkEnd_ - chunkAt_));
        const std::size_t take = newline ? static_cast<std::size_t>(newline - begin) : chunkEnd_ - chunkAt_;
        if (!tooLong) {
            // Once a line is too long, its bytes are dropped, but reading goes on to its LF so
            // that the next call starts at the next line. For example, with 65536-byte chunks and
            // a line of 70000 bytes, the first take of 65536 still fits (65536 > 65536 is false),
            // and the next take of 4464 overflows.
            if (line_.size() + take > kMaxLineBytes) {
                tooLong = true;
                line_.clear();
            } else {
                line_.append(begin, take);
            }
        }
        chunkAt_ += take;
        if (newline) {
            ++chunkAt_;
            break;
        }
    }
    // On a read error the partial line is dropped rather than returned.
    if (!any || ReadFailed()) return std::nullopt;
    ++lineNumber_;
    if (tooLong) return BatchLine{lineNumber_, LineKind::kTooLong, {}};
    // Only one CR just before the LF is dropped. Any other CR stays in the line and separates
    // fields like a blank.
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    return ClassifyLine(line_, lineNumber_);
}

}  // namespace lcgperiod
