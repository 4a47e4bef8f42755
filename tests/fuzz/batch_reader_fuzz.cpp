// Fuzz target: lcg-period's batch reader, fed in reads of a size the input
// picks, checked against a plain split of the whole input into lines and
// fields; every case it passes on is parsed, and its numbers must be in
// range.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lcg_period/input/batch_reader.h"
#include "lcg_period/input/case_fields.h"
#include "property.h"

namespace {

// What the reference split expects of one line: its kind, and its fields only when it is a case or
// has the wrong field count.
struct Expected {
    lcgperiod::LineKind kind;
    std::vector<std::string> fields;
};

// Lines end at LF; fields are runs of anything but space, tab, CR, VT, FF.
std::vector<Expected> ReferenceLines(std::string_view input) {
    // One entry per line, in input order, so entry i is line number i + 1.
    std::vector<Expected> lines;
    std::size_t start = 0;
    while (start < input.size()) {
        std::size_t end = input.find('\n', start);
        // A last line with no LF still counts as a line, but a final LF adds no empty line after
        // it: for "a\n", start becomes 2, equal to the size, and the loop ends.
        const bool lastWithoutLf = end == std::string_view::npos;
        if (lastWithoutLf) end = input.size();
        const std::string_view line = input.substr(start, end - start);
        Expected expected{lcgperiod::LineKind::kSkip, {}};
        std::string field;
        // The space appended flushes the last field, so "3 0 16" gives three fields without a
        // check after the loop.
        for (char ch : std::string(line) + " ") {
            // strchr also matches the string's terminating NUL, so a NUL byte must be excluded
            // here to count as a field character.
            if (std::strchr(" \t\r\v\f", ch) != nullptr && ch != '\0') {
                if (!field.empty()) expected.fields.push_back(field);
                field.clear();
            } else {
                field += ch;
            }
        }
        // The length counts the line without its LF, and a too-long line keeps no fields even
        // though they were split above.
        if (line.size() > lcgperiod::kMaxLineBytes) {
            expected = {lcgperiod::LineKind::kTooLong, {}};
        } else if (expected.fields.empty() || expected.fields[0][0] == '#') {
            expected.fields.clear();
        } else {
            expected.kind = expected.fields.size() == 3 || expected.fields.size() == 4
                                ? lcgperiod::LineKind::kCase
                                : lcgperiod::LineKind::kBadFieldCount;
        }
        lines.push_back(expected);
        // For a last line without LF, end is the size, so start passes the end and stops the loop.
        start = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks a read size of 1 to 64; for example, 70 gives 1 + 70 % 64 = 7.
    const std::size_t readSize = 1 + data[0] % 64;  // small reads cut lines anywhere
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t offset = 0;
    lcgperiod::BatchReader reader([&](char* buffer, std::size_t room) -> long {
        // Once the input is all handed out, n is 0, and that 0 is what the reader gets back.
        const std::size_t n = std::min({room, readSize, input.size() - offset});
        std::memcpy(buffer, input.data() + offset, n);
        offset += n;
        return static_cast<long>(n);
    });
    const std::vector<Expected> expected = ReferenceLines(input);
    std::size_t count = 0;
    while (auto line = reader.Next()) {
        // Checked before indexing expected, so an extra line fails here instead of reading past
        // the vector.
        property::Require(count < expected.size(), "no more lines than the input holds");
        property::Require(line->number == count + 1, "lines are numbered from 1 in order");
        const Expected& want = expected[count];
        property::Require(line->kind == want.kind, "the line's kind agrees with the reference");
        if (line->kind == lcgperiod::LineKind::kCase || line->kind == lcgperiod::LineKind::kBadFieldCount) {
            property::Require(line->fields.size() == want.fields.size(), "as many fields as the reference");
            for (std::size_t i = 0; i < want.fields.size(); ++i)
                property::Require(line->fields[i] == want.fields[i], "each field agrees with the reference");
        }
        if (line->kind == lcgperiod::LineKind::kCase) {
            const lcgperiod::CaseParse parsed = lcgperiod::ParseCase(line->fields, false, 0);
            // A case the parser rejects has no request, and only its kind and fields are checked.
            if (parsed.request) {
                const lcg::Generator& g = parsed.request->generator;
                property::Require(!g.m.IsZero() && g.m <= lcg::NumberLimit(), "M is 1 to 2^128");
                property::Require(g.b <= lcg::NumberLimit() && g.c <= lcg::NumberLimit(), "B, C at most 2^128");
                property::Require(!parsed.request->x0 || *parsed.request->x0 <= lcg::NumberLimit(), "X0 at most 2^128");
                // X0 is present exactly when the line has four fields.
                property::Require(parsed.request->x0.has_value() == (line->fields.size() == 4), "X0 with 4 fields");
            }
        }
        ++count;
    }
    property::Require(!reader.ReadFailed(), "a memory source never fails");
    property::Require(count == expected.size(), "every line of the input is read");
    return 0;
}
