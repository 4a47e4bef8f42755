// Fuzz target: the reader of seed lists. The first two bytes give M (1 to
// 65536, or 2^128 for 0); the rest is the list. Checked against a plain
// split into lines: every line with something left after its comment and
// blanks is a seed or a bad line, in order, a seed is below M and reads as
// the expression of its text, and a bad line says why truly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lcg/streams/seed_list.h"
#include "property.h"

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const unsigned raw = data[0] | (unsigned{data[1]} << 8);
    const lcg::Natural m = raw == 0 ? lcg::Natural::PowerOfTwo(128) : lcg::Natural(raw);
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    const lcg::SeedList list = lcg::ReadSeedList(text, m);
    // The reference: the numbers and trimmed texts of the lines that hold something.
    std::vector<std::pair<std::size_t, std::string>> lines;
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        ++number;
        line = line.substr(0, line.find('#'));
        std::size_t first = 0;
        while (first < line.size() && Blank(line[first])) ++first;
        std::size_t last = line.size();
        while (last > first && Blank(line[last - 1])) --last;
        if (last > first) lines.push_back({number, line.substr(first, last - first)});
        start = end + 1;
    }
    property::Require(list.seeds.size() + list.bad.size() == lines.size(), "every line with content is a seed or bad");
    std::size_t s = 0;
    std::size_t b = 0;
    for (const auto& [line, content] : lines) {
        const lcg::ExpressionResult value = lcg::EvaluateExpression(content);
        if (s < list.seeds.size() && list.seeds[s].line == line) {
            property::Require(value.value && *value.value == list.seeds[s].value, "a seed is its text's value");
            property::Require(list.seeds[s].value < m, "a seed is below M");
            ++s;
        } else {
            property::Require(b < list.bad.size() && list.bad[b].line == line, "a bad line in order");
            property::Require(list.bad[b].text == content, "a bad line keeps its trimmed text");
            switch (list.bad[b].fault) {
                case lcg::SeedFault::kSeveralWords:
                    property::Require(content.find_first_of(" \t\r\f\v") != std::string::npos, "several words");
                    break;
                case lcg::SeedFault::kNotBelowM:
                    property::Require(value.value && *value.value >= m, "M or more");
                    break;
                case lcg::SeedFault::kNotANumber:
                    property::Require(!value.value, "not a number");
                    break;
            }
            ++b;
        }
    }
    return 0;
}
