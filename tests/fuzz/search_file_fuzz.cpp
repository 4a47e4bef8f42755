// Fuzz target: the reader of a search's files (its --json output, which
// --merge reads, and its checkpoint). Whatever it accepts must hold what
// the merge relies on (each multiplier a candidate the search tests inside
// its shard, once; no more of them than the candidates it counts), and must
// read back the same after it is written again:
// the writer's text is a fixed point.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "lcg/search/search_ranking.h"
#include "lcg_period/search/search_file.h"
#include "lcg_period/search/search_walk.h"
#include "property.h"

namespace {

std::string Fnv1a(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// The input with its header's entry count and checksum made to fit the
// lines after it and the header itself (the hash of the file without the
// checksum field and the comma that joins it), so that mutations of the
// header's other fields and of the entries reach the checks behind the
// checksum.
std::string Resealed(std::string_view input) {
    std::string text(input);
    const std::size_t end = text.find('\n');
    if (end == std::string::npos) return text;
    const std::string body = text.substr(end + 1);
    std::size_t lines = 0;
    for (char c : body) lines += c == '\n' ? 1 : 0;
    std::string header = text.substr(0, end);
    const auto put = [&header](const std::string& field, const std::string& value) {
        const std::size_t at = header.find(field);
        if (at == std::string::npos) return;
        const std::size_t from = at + field.size();
        const std::size_t to = header.find('"', from);
        if (to != std::string::npos) header.replace(from, to - from, value);
    };
    put("\"entries\":\"", std::to_string(lines));
    const std::string name = "\"checksum\":\"";
    const std::size_t at = header.find(name);
    if (at == std::string::npos) return header + "\n" + body;
    const std::size_t close = header.find('"', at + name.size());
    const std::size_t after = close == std::string::npos ? header.size() : close + 1;
    std::string unsealed = header;
    if (at > 0 && header[at - 1] == ',')
        unsealed.erase(at - 1, after - at + 1);
    else if (after < header.size() && header[after] == ',')
        unsealed.erase(at, after + 1 - at);
    else
        unsealed.erase(at, after - at);
    put(name, Fnv1a(unsealed + "\n" + body));
    return header + "\n" + body;
}

void Check(std::string_view input) {
    std::string why;
    const auto file = lcgperiod::ReadSearchFile(input, &why);
    if (!file) {
        property::Require(!why.empty(), "a refusal says why");
        return;
    }
    const lcgperiod::SearchParameters& p = file->parameters;
    property::Require(p.modulus >= lcg::Natural(5) && p.modulus <= lcg::Natural::PowerOfTwo(128), "M in range");
    property::Require(p.minFigure >= 0 && p.minFigure < 1, "the floor in range");
    property::Require(p.shardIndex >= 1 && p.shardIndex <= p.shardCount, "the shard in range");
    property::Require(file->entries.size() <= p.top, "at most N entries");
    const lcgperiod::SearchWalk walk(p);
    const lcgperiod::ShardRange shard = walk.Shard();
    property::Require(file->tested <= shard.count, "the candidates tested within the shard");
    property::Require(file->entries.size() <= file->tested, "no more entries than candidates tested");
    std::set<lcg::Natural> seen;
    for (std::size_t i = 0; i < file->entries.size(); ++i) {
        const lcg::SearchEntry& e = file->entries[i];
        const auto index = walk.IndexOf(e.b);
        property::Require(index.has_value(), "each multiplier a candidate of the search");
        property::Require(*index >= shard.first && *index - shard.first < shard.count, "each inside its shard");
        property::Require(seen.insert(e.b).second, "no multiplier twice");
        for (double f : e.figures) property::Require(f >= p.minFigure, "no figure below the floor");
        property::Require(e.figures.size() == p.dimensions - 1, "T - 1 figures");
        property::Require(lcg::ScoreOf(p.score, e.figures) == e.score, "the score of the figures");
        if (i > 0) property::Require(lcg::RanksBefore(file->entries[i - 1], e), "entries in rank order");
    }
    const std::string written = lcgperiod::WriteSearchFile(*file);
    const auto again = lcgperiod::ReadSearchFile(written, &why);
    property::Require(again.has_value(), "the written file reads back");
    property::Require(again->parameters == p && again->position == file->position && again->tested == file->tested &&
                          again->entries == file->entries,
                      "the written file reads back the same");
    property::Require(lcgperiod::WriteSearchFile(*again) == written, "the written text is a fixed point");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Check(input);
    Check(Resealed(input));
    return 0;
}
