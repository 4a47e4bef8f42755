// Lines to seeds.
#include "lcg/streams/seed_list.h"

namespace lcg {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

SeedList ReadSeedList(std::string_view text, const Natural& m) {
    SeedList list;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A final line without '\n' empties text; a trailing '\n' yields no extra empty line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Every line is counted, blank and comment lines included, so reported numbers match the
        // text.
        ++lineNumber;
        const std::size_t comment = line.find('#');
        // The comment is cut before trimming, so "5 # first" gives "5".
        if (comment != std::string_view::npos) line = line.substr(0, comment);
        while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
        while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
        if (line.empty()) continue;
        bool severalWords = false;
        // Any blank left after trimming lies inside the seed, which marks it as several words.
        for (char c : line) severalWords = severalWords || IsBlank(c);
        if (severalWords) {
            list.bad.push_back({lineNumber, std::string(line), SeedFault::kSeveralWords});
            continue;
        }
        const ExpressionResult result = EvaluateExpression(line);
        if (!result.value) {
            // The expression's own error is kept so the caller can say why the number failed.
            list.bad.push_back({lineNumber, std::string(line), SeedFault::kNotANumber, result.error});
        } else if (*result.value >= m) {
            list.bad.push_back({lineNumber, std::string(line), SeedFault::kNotBelowM});
        } else {
            list.seeds.push_back({lineNumber, *result.value});
        }
    }
    return list;
}

}  // namespace lcg
