// Writing and reading the lines of a search's file with a small reader of
// flat JSON objects: strings without escapes, numbers, null and arrays of
// numbers, which is all these files hold.
#include "lcg_period/search/search_file.h"

#include <charconv>
#include <cmath>
#include <map>

#include "lcg/search/search_candidates.h"
#include "lcg_period/input/command_line.h"
#include "lcg_period/io/messages.h"
#include "lcg_period/io/text_format.h"

namespace lcgperiod {
namespace {

using lcg::Natural;
using lcg::u128;

std::string U128Text(u128 value) { return Natural(value).ToDecimal(); }

std::string Quoted(const std::string& text) {
    std::string quoted(1, '"');
    quoted.append(text).append(1, '"');
    return quoted;
}

// ,"name":value after the first field.
void Field(std::string& line, const char* name, const std::string& value) {
    line.append(line.size() > 1 ? ",\"" : "\"").append(name).append("\":").append(value);
}

std::string HeaderLine(const SearchFile& file) {
    const SearchParameters& p = file.parameters;
    std::string line = "{";
    Field(line, "search", Quoted(p.kind == SearchKind::kMcg ? "mcg" : "lcg"));
    Field(line, "modulus_exponent", Quoted(std::to_string(p.exponent)));
    Field(line, "multiplier_bits", Quoted(std::to_string(p.bits)));
    Field(line, "dimensions", Quoted(std::to_string(p.dimensions)));
    Field(line, "score", Quoted(p.score == lcg::SearchScore::kHarmonic ? "harmonic" : "min"));
    Field(line, "candidates", Quoted(p.all ? "all" : U128Text(p.candidates)));
    Field(line, "seed", p.all ? std::string("null") : Quoted(std::to_string(p.seed)));
    Field(line, "shard", Quoted(std::to_string(p.shardIndex).append(1, '/').append(std::to_string(p.shardCount))));
    Field(line, "top", Quoted(std::to_string(p.top)));
    if (file.position) {
        Field(line, "block_size", Quoted(U128Text(file.position->blockSize)));
        Field(line, "blocks_done", Quoted(U128Text(file.position->blocksDone)));
    }
    return line.append("}\n");
}

std::string EntryLine(std::size_t rank, const lcg::SearchEntry& entry) {
    std::string line = "{";
    Field(line, "rank", Quoted(std::to_string(rank)));
    Field(line, "b", Quoted(entry.b.ToDecimal()));
    Field(line, "score", ExactRealText(entry.score));
    std::string figures = "[";
    for (std::size_t i = 0; i < entry.figures.size(); ++i) {
        if (i != 0) figures.append(1, ',');
        figures.append(ExactRealText(entry.figures[i]));
    }
    Field(line, "figures", figures.append(1, ']'));
    return line.append("}\n");
}

// One value of a flat object.
struct Value {
    enum class Kind { kString, kNumber, kNull, kNumbers } kind = Kind::kNull;
    std::string text;
    double number = 0;
    std::vector<double> numbers;
};

using Object = std::map<std::string, Value>;

class LineReader {
public:
    explicit LineReader(std::string_view line) : line_(line) {}

    std::optional<Object> Read() {
        Object object;
        if (!Take('{')) return std::nullopt;
        if (Take('}')) return End(object);
        do {
            auto name = String();
            if (!name || !Take(':')) return std::nullopt;
            auto value = AnyValue();
            if (!value || !object.emplace(std::move(*name), std::move(*value)).second) return std::nullopt;
        } while (Take(','));
        if (!Take('}')) return std::nullopt;
        return End(object);
    }

private:
    std::optional<Object> End(Object& object) {
        if (at_ != line_.size()) return std::nullopt;
        return std::move(object);
    }

    bool Take(char c) {
        if (at_ < line_.size() && line_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    std::optional<std::string> String() {
        if (!Take('"')) return std::nullopt;
        const std::size_t start = at_;
        while (at_ < line_.size() && line_[at_] != '"') {
            const unsigned char c = static_cast<unsigned char>(line_[at_]);
            if (c < 0x20 || c >= 0x7F || c == '\\') return std::nullopt;
            ++at_;
        }
        if (at_ == line_.size()) return std::nullopt;
        return std::string(line_.substr(start, at_++ - start));
    }

    // A JSON number, finite.
    std::optional<double> Number() {
        const std::size_t start = at_;
        Take('-');
        const auto digits = [&] {
            const std::size_t from = at_;
            while (at_ < line_.size() && line_[at_] >= '0' && line_[at_] <= '9') ++at_;
            return at_ > from;
        };
        if (!digits()) return std::nullopt;
        if (Take('.') && !digits()) return std::nullopt;
        if (Take('e') || Take('E')) {
            if (!Take('+')) Take('-');
            if (!digits()) return std::nullopt;
        }
        double value = 0;
        const auto [end, error] = std::from_chars(line_.data() + start, line_.data() + at_, value);
        if (error != std::errc() || end != line_.data() + at_ || !std::isfinite(value)) return std::nullopt;
        return value;
    }

    std::optional<Value> AnyValue() {
        Value value;
        if (at_ < line_.size() && line_[at_] == '"') {
            auto text = String();
            if (!text) return std::nullopt;
            value.kind = Value::Kind::kString;
            value.text = std::move(*text);
        } else if (line_.substr(at_, 4) == "null") {
            at_ += 4;
        } else if (Take('[')) {
            value.kind = Value::Kind::kNumbers;
            if (Take(']')) return value;
            do {
                auto number = Number();
                if (!number) return std::nullopt;
                value.numbers.push_back(*number);
            } while (Take(','));
            if (!Take(']')) return std::nullopt;
        } else {
            auto number = Number();
            if (!number) return std::nullopt;
            value.kind = Value::Kind::kNumber;
            value.number = *number;
        }
        return value;
    }

    std::string_view line_;
    std::size_t at_ = 0;
};

// A decimal string of digits only, no leading zero, up to `limit`.
std::optional<u128> DecimalField(const Object& object, const char* name, const Natural& low, const Natural& limit) {
    const auto it = object.find(name);
    if (it == object.end() || it->second.kind != Value::Kind::kString) return std::nullopt;
    const std::string& text = it->second.text;
    if (text.empty() || text.size() > 40 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    Natural value;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * Natural(10) + Natural(static_cast<u128>(c - '0'));
    }
    if (value < low || value > limit) return std::nullopt;
    return value.Low();
}

std::optional<std::string> TextField(const Object& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || it->second.kind != Value::Kind::kString) return std::nullopt;
    return it->second.text;
}

bool HasOnly(const Object& object, std::initializer_list<const char*> names) {
    if (object.size() != names.size()) return false;
    for (const char* name : names)
        if (object.count(name) == 0) return false;
    return true;
}

std::optional<SearchFile> ReadHeader(const Object& object) {
    SearchFile file;
    SearchParameters& p = file.parameters;
    const bool checkpoint = object.count("blocks_done") != 0;
    const bool fields =
        checkpoint ? HasOnly(object, {"search", "modulus_exponent", "multiplier_bits", "dimensions", "score",
                                      "candidates", "seed", "shard", "top", "block_size", "blocks_done"})
                   : HasOnly(object, {"search", "modulus_exponent", "multiplier_bits", "dimensions", "score",
                                      "candidates", "seed", "shard", "top"});
    if (!fields) return std::nullopt;
    const auto kind = TextField(object, "search");
    if (kind == "lcg") {
        p.kind = SearchKind::kLcg;
    } else if (kind == "mcg") {
        p.kind = SearchKind::kMcg;
    } else {
        return std::nullopt;
    }
    const auto exponent = DecimalField(object, "modulus_exponent", Natural(kMinSearchExponent), Natural(kMaxSearchExponent));
    if (!exponent) return std::nullopt;
    p.exponent = static_cast<unsigned>(*exponent);
    const auto bits = DecimalField(object, "multiplier_bits", Natural(lcg::kMinSearchBits), Natural(p.exponent));
    const auto dimensions = DecimalField(object, "dimensions", Natural(kMinDimensions), Natural(kMaxDimensions));
    const auto top = DecimalField(object, "top", Natural(1), Natural(kMaxTop));
    if (!bits || !dimensions || !top) return std::nullopt;
    p.bits = static_cast<unsigned>(*bits);
    p.dimensions = static_cast<unsigned>(*dimensions);
    p.top = static_cast<std::size_t>(*top);
    const auto score = TextField(object, "score");
    if (score == "min") {
        p.score = lcg::SearchScore::kMin;
    } else if (score == "harmonic") {
        p.score = lcg::SearchScore::kHarmonic;
    } else {
        return std::nullopt;
    }
    if (TextField(object, "candidates") == "all") {
        if (object.at("seed").kind != Value::Kind::kNull) return std::nullopt;
        p.all = true;
    } else {
        const auto count = DecimalField(object, "candidates", Natural(1), Natural(lcg::CandidateCount(p.bits)));
        const auto seed = DecimalField(object, "seed", Natural(0), Natural(~std::uint64_t{0}));
        if (!count || !seed) return std::nullopt;
        p.all = false;
        p.candidates = *count;
        p.seed = static_cast<std::uint64_t>(*seed);
    }
    const auto shard = TextField(object, "shard");
    if (!shard) return std::nullopt;
    const std::size_t slash = shard->find('/');
    if (slash == std::string::npos) return std::nullopt;
    Object parts{{"i", Value{Value::Kind::kString, shard->substr(0, slash), 0, {}}},
                 {"n", Value{Value::Kind::kString, shard->substr(slash + 1), 0, {}}}};
    const auto count = DecimalField(parts, "n", Natural(1), Natural(kMaxShards));
    if (!count) return std::nullopt;
    const auto index = DecimalField(parts, "i", Natural(1), Natural(*count));
    if (!index) return std::nullopt;
    p.shardIndex = static_cast<std::uint32_t>(*index);
    p.shardCount = static_cast<std::uint32_t>(*count);
    if (checkpoint) {
        const auto blockSize = DecimalField(object, "block_size", Natural(1), Natural(~u128{0}));
        const auto blocksDone = DecimalField(object, "blocks_done", Natural(0), Natural(~u128{0}));
        if (!blockSize || !blocksDone) return std::nullopt;
        file.position = CheckpointPosition{*blockSize, *blocksDone};
    }
    return file;
}

std::optional<lcg::SearchEntry> ReadEntry(const Object& object, const SearchParameters& p, std::size_t rank) {
    if (!HasOnly(object, {"rank", "b", "score", "figures"})) return std::nullopt;
    if (DecimalField(object, "rank", Natural(rank), Natural(rank)) == std::nullopt) return std::nullopt;
    const auto b = DecimalField(object, "b", Natural(1), Natural(~u128{0}));
    if (!b || !lcg::IsCandidate(p.bits, Natural(*b))) return std::nullopt;
    const Value& score = object.at("score");
    const Value& figures = object.at("figures");
    if (score.kind != Value::Kind::kNumber || figures.kind != Value::Kind::kNumbers) return std::nullopt;
    if (figures.numbers.size() != p.dimensions - 1) return std::nullopt;
    for (double f : figures.numbers)
        if (!(f > 0 && f < 2)) return std::nullopt;
    lcg::SearchEntry entry{Natural(*b), score.number, figures.numbers};
    if (lcg::ScoreOf(p.score, entry.figures) != entry.score) return std::nullopt;
    return entry;
}

}  // namespace

std::string ExactRealText(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
    return std::string(text, result.ptr);
}

std::string WriteSearchFile(const SearchFile& file) {
    std::string text = HeaderLine(file);
    for (std::size_t i = 0; i < file.entries.size(); ++i) text += EntryLine(i + 1, file.entries[i]);
    return text;
}

std::optional<SearchFile> ReadSearchFile(std::string_view text, std::string* why) {
    std::optional<SearchFile> file;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            *why = Format(_("line %zu does not end"), number + 1);
            return std::nullopt;
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        ++number;
        const auto object = LineReader(line).Read();
        if (!object) {
            *why = Format(_("line %zu is no JSON object of a search"), number);
            return std::nullopt;
        }
        if (!file) {
            file = ReadHeader(*object);
            if (!file) {
                *why = Format(_("line %zu does not describe a search"), number);
                return std::nullopt;
            }
            continue;
        }
        auto entry = ReadEntry(*object, file->parameters, file->entries.size() + 1);
        if (!entry || file->entries.size() == file->parameters.top ||
            (!file->entries.empty() && !lcg::RanksBefore(file->entries.back(), *entry))) {
            *why = Format(_("line %zu is no entry of this search in its place"), number);
            return std::nullopt;
        }
        file->entries.push_back(std::move(*entry));
    }
    if (!file) *why = _("the file is empty");
    return file;
}

}  // namespace lcgperiod
