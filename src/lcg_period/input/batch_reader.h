// Cases from a batch file: one line each, read in chunks from any source of
// bytes, so that tests and the fuzzer drive the same reader as the program.
//
// A line ends at LF; a CR before it is dropped. Fields are separated by
// spaces, tabs, vertical tabs, form feeds and CRs. A line that is blank or
// whose first field starts with '#' is skipped. Any other line must hold 3
// or 4 fields. A line longer than kMaxLineBytes is reported as too long and
// the rest of it passed over, so no input makes the reader hold more than
// that. The last line needs no LF. Bytes are taken as they come: a NUL or
// a byte above 127 is simply part of a field, for the number reader to
// reject.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lcgperiod {

inline constexpr std::size_t kMaxLineBytes = 65'536;

enum class LineKind { kSkip, kCase, kBadFieldCount, kTooLong };

struct BatchLine {
    std::size_t number = 0;  // from 1
    LineKind kind = LineKind::kSkip;
    std::vector<std::string_view> fields;  // into the reader's buffer, valid until the next line
};

// The kind and fields of one line without its LF.
BatchLine ClassifyLine(std::string_view line, std::size_t number);

// Fills `buffer` with up to `size` bytes; returns the count, 0 at the end,
// or -1 on a read error (then errno tells which).
using ByteSource = std::function<long(char* buffer, std::size_t size)>;

class BatchReader {
public:
    explicit BatchReader(ByteSource source);

    // The next line, or none at the end of the input or on a read error.
    std::optional<BatchLine> Next();

    bool ReadFailed() const { return readError_ != 0; }
    int ReadError() const { return readError_; }  // the errno of the failed read

private:
    bool Fill();

    ByteSource source_;
    std::string chunk_;
    std::size_t chunkAt_ = 0;
    std::size_t chunkEnd_ = 0;
    bool ended_ = false;
    int readError_ = 0;
    std::string line_;
    std::size_t lineNumber_ = 0;
};

}  // namespace lcgperiod
