// Writing and reading the lines of a search's file with a small reader of
// flat JSON objects: strings without escapes, numbers, null and arrays of
// numbers, which is all these files hold.
#include "lcg_period/search/search_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "lcg/search/candidate_space.h"
#include "lcg_period/search/search_walk.h"
#include "lcg_period/input/command_line.h"
#include "lcg_period/io/messages.h"
#include "lcg_period/io/text_format.h"

namespace lcgperiod {
namespace {

using lcg::Natural;
using lcg::u128;

// Goes through Natural because u128 has no printf conversion.
std::string U128Text(u128 value) { return Natural(value).ToDecimal(); }

// No escaping: the reader refuses backslashes, quotes inside strings and control characters, so
// the values written here must contain none.
std::string Quoted(const std::string& text) {
    std::string quoted(1, '"');
    quoted.append(text).append(1, '"');
    return quoted;
}

// M' without factoring M: M/4 for an mcg mod 2^E, otherwise M.
std::string LatticeModulusText(const SearchParameters& p) {
    // An mcg modulo 2^64 gives 2^62 here; ReadHeader recomputes this text and demands an exact
    // match with the stored one.
    if (p.kind == SearchKind::kMcg && p.modulus.PowerOfTwoExponent()) return (p.modulus / Natural(4)).ToDecimal();
    return p.modulus.ToDecimal();
}

// ,"name":value after the first field.
void Field(std::string& line, const char* name, const std::string& value) {
    // line starts as "{", so only the first field goes without a comma: "{" becomes
    // {"search":"mcg", and the next field adds ,"modulus":"…".
    line.append(line.size() > 1 ? ",\"" : "\"").append(name).append("\":").append(value);
}

// FNV-1a, 64 bits, as 16 hexadecimal digits.
std::string Fnv1a(std::string_view text) {
    // The 64-bit FNV offset basis; the multiplier below is the 64-bit FNV prime.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    char digits[17];
    // Always 16 lowercase hexadecimal digits, zero-padded, which is the exact form ReadHeader
    // accepts.
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

// The checksum of a file: the hash of its header line without the checksum
// field, that line's newline and the entry lines.
std::string FileHash(std::string_view unsealedHeader, std::string_view body) {
    // The writer and the reader both hash this same text: the header without its checksum, one
    // newline, then the entry lines.
    std::string text(unsealedHeader);
    text.append(1, '\n').append(body);
    return Fnv1a(text);
}

// The header line (without its newline) with its checksum field left out,
// and the comma that joins it to the field before it, or after it when it
// comes first. The line is one that LineReader read: "checksum": can only
// be the name of that field, since no string holds a quote.
std::string WithoutChecksum(std::string_view line) {
    // The writer adds the checksum last, so its form {…,"entries":"2","checksum":"h"} loses the
    // comma and field here and becomes {…,"entries":"2"}, the text HeaderLine hashed; a first or
    // sole field loses its trailing comma or nothing.
    std::string text(line);
    const std::string name = "\"checksum\":\"";
    const std::size_t at = text.find(name);
    if (at == std::string::npos) return text;
    std::size_t end = text.find('"', at + name.size());
    // A checksum value without its closing quote is removed to the end of the line.
    end = end == std::string::npos ? text.size() : end + 1;
    if (at > 0 && text[at - 1] == ',') return text.erase(at - 1, end - at + 1);
    if (end < text.size() && text[end] == ',') return text.erase(at, end + 1 - at);
    return text.erase(at, end - at);
}

// The fields come in a fixed order; the checksum is added last and covers everything before it.
std::string HeaderLine(const SearchFile& file, const std::string& body) {
    const SearchParameters& p = file.parameters;
    std::string line = "{";
    Field(line, "search", Quoted(p.kind == SearchKind::kMcg ? "mcg" : "lcg"));
    Field(line, "modulus", Quoted(p.modulus.ToDecimal()));
    Field(line, "lattice_modulus", Quoted(LatticeModulusText(p)));
    // Bits 0 means a range-form search and is written as null; ReadHeader refuses null where the
    // power-of-two rule holds.
    Field(line, "multiplier_bits", p.bits == 0 ? std::string("null") : Quoted(std::to_string(p.bits)));
    Field(line, "dimensions", Quoted(std::to_string(p.dimensions)));
    Field(line, "score", Quoted(p.score == lcg::SearchScore::kHarmonic ? "harmonic" : "min"));
    // A floor of 0 means no floor and is written as null.
    Field(line, "min_figure", p.minFigure == 0 ? std::string("null") : FloorText(p.minFigure));
    Field(line, "candidates", Quoted(p.all ? "all" : U128Text(p.candidates)));
    Field(line, "seed", p.all ? std::string("null") : Quoted(std::to_string(p.seed)));
    Field(line, "shard", Quoted(std::to_string(p.shardIndex).append(1, '/').append(std::to_string(p.shardCount))));
    Field(line, "top", Quoted(std::to_string(p.top)));
    // Only a checkpoint has these two fields; the reader takes the presence of blocks_done to mean
    // a checkpoint.
    if (file.position) {
        Field(line, "block_size", Quoted(U128Text(file.position->blockSize)));
        Field(line, "blocks_done", Quoted(U128Text(file.position->blocksDone)));
    }
    Field(line, "tested", Quoted(U128Text(file.tested)));
    Field(line, "entries", Quoted(std::to_string(file.entries.size())));
    // The hash covers the line closed with "}" before the checksum field is added.
    const std::string hash = FileHash(line + "}", body);
    Field(line, "checksum", Quoted(hash));
    return line.append("}\n");
}

// The score and figures are written with 17 significant digits, so they read back as the same
// doubles; ReadEntry compares the score for exact equality.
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
    // kNull is the default, which is the state AnyValue leaves a "null" in.
    enum class Kind { kString, kNumber, kNull, kNumbers } kind = Kind::kNull;
    std::string text;
    double number = 0;
    std::vector<double> numbers;
};

using Object = std::map<std::string, Value>;

// A strict one-line reader: no whitespace is skipped anywhere, a repeated name is refused, and
// nothing may follow the closing brace.
class LineReader {
public:
    explicit LineReader(std::string_view line) : line_(line) {}

    std::optional<Object> Read() {
        Object object;
        if (!Take('{')) return std::nullopt;
        // The empty object {} is allowed.
        if (Take('}')) return End(object);
        do {
            auto name = String();
            if (!name || !Take(':')) return std::nullopt;
            auto value = AnyValue();
            // emplace returns false as its second for a name seen before, which refuses the line.
            if (!value || !object.emplace(std::move(*name), std::move(*value)).second) return std::nullopt;
        } while (Take(','));
        if (!Take('}')) return std::nullopt;
        return End(object);
    }

private:
    std::optional<Object> End(Object& object) {
        // Any character after the closing brace refuses the line.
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
            // Control characters, bytes outside ASCII and the backslash are refused, so there are
            // no escapes to decode and the text between the quotes is taken as it stands.
            if (c < 0x20 || c >= 0x7F || c == '\\') return std::nullopt;
            ++at_;
        }
        if (at_ == line_.size()) return std::nullopt;
        // at_ is stepped past the closing quote after the text is cut.
        return std::string(line_.substr(start, at_++ - start));
    }

    // A JSON number, finite.
    std::optional<double> Number() {
        // The grammar accepted: an optional minus, digits, an optional fraction with digits, and
        // an optional exponent with an optional sign; a plus sign at the start or a bare ".5" is
        // refused.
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
        // from_chars must consume exactly the scanned span; an out-of-range value gives an error,
        // and a non-finite one is refused as well.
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

// A decimal string of digits only, no leading zero, from low to limit.
std::optional<Natural> NaturalField(const Object& object, const char* name, const Natural& low, const Natural& limit) {
    const auto it = object.find(name);
    if (it == object.end() || it->second.kind != Value::Kind::kString) return std::nullopt;
    const std::string& text = it->second.text;
    // 2^128 has 39 digits, so 40 is enough for every limit passed here and stops long strings
    // before any arithmetic; "0" is accepted, "007" is not.
    if (text.empty() || text.size() > 40 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    Natural value;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * Natural(10) + Natural(static_cast<u128>(c - '0'));
    }
    // Both bounds are inclusive.
    if (value < low || value > limit) return std::nullopt;
    return value;
}

// The same within u128.
std::optional<u128> DecimalField(const Object& object, const char* name, const Natural& low, const Natural& limit) {
    const auto value = NaturalField(object, name, low, limit);
    // A value beyond u128 is refused rather than cut short by Low().
    if (!value || !value->FitsU128()) return std::nullopt;
    return value->Low();
}

std::optional<std::string> TextField(const Object& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || it->second.kind != Value::Kind::kString) return std::nullopt;
    return it->second.text;
}

bool HasOnly(const Object& object, std::initializer_list<const char*> names) {
    // Equal size plus the presence of each name means exactly these fields, none missing and none
    // extra.
    if (object.size() != names.size()) return false;
    for (const char* name : names)
        if (object.count(name) == 0) return false;
    return true;
}

// The header's promises that the body must keep.
struct Promise {
    // The entry count and checksum are kept here, outside the parsed file, for ReadSearchFile to
    // check against the body.
    std::size_t entries = 0;
    std::string checksum;
};

std::optional<SearchFile> ReadHeader(const Object& object, Promise* promise) {
    SearchFile file;
    SearchParameters& p = file.parameters;
    // The presence of blocks_done marks a checkpoint, which must then carry block_size as well.
    const bool checkpoint = object.count("blocks_done") != 0;
    const bool fields =
        checkpoint ? HasOnly(object, {"search", "modulus", "lattice_modulus", "multiplier_bits", "dimensions", "score",
                                      "min_figure", "candidates", "seed", "shard", "top", "block_size", "blocks_done",
                                      "tested", "entries", "checksum"})
                   : HasOnly(object, {"search", "modulus", "lattice_modulus", "multiplier_bits", "dimensions", "score",
                                      "min_figure", "candidates", "seed", "shard", "top", "tested", "entries",
                                      "checksum"});
    if (!fields) return std::nullopt;
    const auto kind = TextField(object, "search");
    // A missing or non-string field reads as nullopt, which equals neither text and so is refused.
    if (kind == "lcg") {
        p.kind = SearchKind::kLcg;
    } else if (kind == "mcg") {
        p.kind = SearchKind::kMcg;
    } else {
        return std::nullopt;
    }
    // Between kMinSearchModulus and 2^128, both inclusive.
    const auto modulus = NaturalField(object, "modulus", Natural(kMinSearchModulus), Natural::PowerOfTwo(128));
    if (!modulus) return std::nullopt;
    p.modulus = *modulus;
    const auto lattice = TextField(object, "lattice_modulus");
    // The lattice modulus is not parsed; it must equal the text computed from kind and modulus.
    if (!lattice || *lattice != LatticeModulusText(p)) return std::nullopt;
    const lcg::CandidateSpace::BitRange bitRange = lcg::CandidateSpace::Bits(p.modulus);
    // object.at cannot throw here: HasOnly has already shown that every field exists.
    if (object.at("multiplier_bits").kind == Value::Kind::kNull) {
        // Null bits are allowed only where the power-of-two rule does not apply, the case
        // HeaderLine writes as null.
        if (lcg::CandidateSpace::PowerOfTwoRule(p.modulus)) return std::nullopt;
        p.bits = 0;
    } else {
        const auto bits = DecimalField(object, "multiplier_bits", Natural(bitRange.low), Natural(bitRange.high));
        if (!bits) return std::nullopt;
        p.bits = static_cast<unsigned>(*bits);
    }
    const auto dimensions = DecimalField(object, "dimensions", Natural(kMinDimensions), Natural(kMaxDimensions));
    const auto top = DecimalField(object, "top", Natural(1), Natural(kMaxTop));
    if (!dimensions || !top) return std::nullopt;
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
    const Value& floor = object.at("min_figure");
    if (floor.kind == Value::Kind::kNumber) {
        // Strictly between 0 and 1; a floor of 0 is written as null, so the number 0 is refused.
        if (!(floor.number > 0 && floor.number < 1)) return std::nullopt;
        p.minFigure = floor.number;
    } else if (floor.kind != Value::Kind::kNull) {
        return std::nullopt;
    }
    if (TextField(object, "candidates") == "all") {
        // "all" requires a null seed.
        if (object.at("seed").kind != Value::Kind::kNull) return std::nullopt;
        p.all = true;
    } else {
        // At least 1 and at most the size of the range given by the modulus and bits.
        const auto count = DecimalField(object, "candidates", Natural(1),
                                        Natural(lcg::CandidateSpace::RangeSize(p.modulus, p.bits)));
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
    const auto tested = DecimalField(object, "tested", Natural(0), Natural(~u128{0}));
    // A file never holds more entries than its top.
    const auto entries = DecimalField(object, "entries", Natural(0), Natural(p.top));
    const auto checksum = TextField(object, "checksum");
    // Exactly 16 lowercase hexadecimal digits, the form Fnv1a writes.
    if (!tested || !entries || !checksum || checksum->size() != 16 ||
        checksum->find_first_not_of("0123456789abcdef") != std::string::npos)
        return std::nullopt;
    file.tested = *tested;
    promise->entries = static_cast<std::size_t>(*entries);
    promise->checksum = *checksum;
    return file;
}

std::optional<lcg::SearchEntry> ReadEntry(const Object& object, const SearchParameters& p, std::size_t rank) {
    // The rank must equal this entry's 1-based place, b must lie in 1..modulus, and there must be
    // dimensions − 1 figures, each strictly between 0 and 2.
    if (!HasOnly(object, {"rank", "b", "score", "figures"})) return std::nullopt;
    if (DecimalField(object, "rank", Natural(rank), Natural(rank)) == std::nullopt) return std::nullopt;
    const auto b = NaturalField(object, "b", Natural(1), p.modulus);
    if (!b) return std::nullopt;
    const Value& score = object.at("score");
    const Value& figures = object.at("figures");
    if (score.kind != Value::Kind::kNumber || figures.kind != Value::Kind::kNumbers) return std::nullopt;
    if (figures.numbers.size() != p.dimensions - 1) return std::nullopt;
    for (double f : figures.numbers)
        if (!(f > 0 && f < 2)) return std::nullopt;
    lcg::SearchEntry entry{*b, score.number, figures.numbers};
    // The stored score must equal the score recomputed from the figures exactly, which the
    // 17-digit form of EntryLine makes possible.
    if (lcg::ScoreOf(p.score, entry.figures) != entry.score) return std::nullopt;
    return entry;
}

}  // namespace

std::string ExactRealText(double value) {
    char text[64];
    // Seventeen significant digits are enough for any double to read back as the same value.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
    return std::string(text, result.ptr);
}

std::string FloorText(double value) {
    char text[64];
    // With no precision given, to_chars writes the shortest text that reads back as the same
    // value.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string WriteSearchFile(const SearchFile& file) {
    std::string body;
    // The body is built first because the header's checksum covers it.
    for (std::size_t i = 0; i < file.entries.size(); ++i) body += EntryLine(i + 1, file.entries[i]);
    return HeaderLine(file, body) + body;
}

std::optional<SearchFile> ReadSearchFile(std::string_view text, std::string* why) {
    const auto refuse = [why](std::string reason) -> std::optional<SearchFile> {
        *why = std::move(reason);
        return std::nullopt;
    };
    // An empty text gets its own message; every text that passes has at least one complete line,
    // so lines.front() exists below.
    if (text.empty()) return refuse(_("the file is empty"));
    // Every line ends in a newline; the first is the header.
    std::vector<std::string_view> lines;
    // Every line, the last included, must end with a newline.
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) return refuse(Format(_("line %zu does not end"), lines.size() + 1));
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    const auto header = LineReader(lines.front()).Read();
    if (!header) return refuse(Format(_("line %zu is no JSON object of a search"), std::size_t{1}));
    Promise promise;
    std::optional<SearchFile> file = ReadHeader(*header, &promise);
    if (!file) return refuse(Format(_("line %zu does not describe a search"), std::size_t{1}));
    const SearchParameters& p = file->parameters;
    // The header's promised entry count must equal the number of lines after it.
    if (lines.size() - 1 != promise.entries)
        return refuse(Format(_("its header promises %zu entries and %zu follow: the file is cut or added to"),
                             promise.entries, lines.size() - 1));
    // Hashed over the header without its checksum and everything after the header's newline.
    if (FileHash(WithoutChecksum(lines.front()), text.substr(lines.front().size() + 1)) != promise.checksum)
        return refuse(_("its header and entries do not match the checksum in its header"));
    std::optional<SearchWalk> walk;
    try {
        // Setting up the walk from the parameters can throw; the exception becomes a refusal.
        walk.emplace(p);
    } catch (const std::exception& fault) {
        return refuse(Format(_("the search it describes cannot be set up: %s"), fault.what()));
    }
    const ShardRange shard = walk->Shard();
    // The indices done: the shard, or a checkpoint's blocks.
    Natural done(shard.count);
    if (file->position) {
        // The number of blocks is the ceiling of count / blockSize: a count of 10 with blocks of 4
        // gives 2 + 1 = 3, so blocks_done 3 is accepted and 4 is refused.
        const Natural blocks = Natural(shard.count) / Natural(file->position->blockSize) +
                               Natural(Natural(shard.count) % Natural(file->position->blockSize) != Natural(0) ? 1 : 0);
        if (Natural(file->position->blocksDone) > blocks)
            return refuse(_("its blocks_done lies beyond the end of its shard"));
        // The done indices are capped at the shard: 3 blocks of 4 give 12, capped to 10.
        done = std::min(done, Natural(file->position->blocksDone) * Natural(file->position->blockSize));
    }
    std::set<Natural> seen;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::size_t number = i + 1;
        const auto object = LineReader(lines[i]).Read();
        if (!object) return refuse(Format(_("line %zu is no JSON object of a search"), number));
        auto entry = ReadEntry(*object, p, file->entries.size() + 1);
        // Each entry must rank strictly after the one before it.
        if (!entry || (!file->entries.empty() && !lcg::RanksBefore(file->entries.back(), *entry)))
            return refuse(Format(_("line %zu is no entry of this search in its place"), number));
        const std::string b = entry->b.ToDecimal();
        // The set refuses a multiplier that appears twice.
        if (!seen.insert(entry->b).second)
            return refuse(Format(_("line %zu: the multiplier %s comes twice"), number, b.c_str()));
        // No figure may lie below the floor; with no floor (0) this never triggers, since every
        // figure is above 0.
        for (double f : entry->figures)
            if (f < p.minFigure)
                return refuse(Format(_("line %zu: the multiplier %s has a figure below the floor"), number, b.c_str()));
        const auto index = walk->IndexOf(entry->b);
        if (!index) return refuse(Format(_("line %zu: %s is no candidate of this search"), number, b.c_str()));
        // The multiplier's index in the whole search must fall within [shard.first, shard.first +
        // done).
        if (*index < shard.first || !(Natural(*index - shard.first) < done))
            return refuse(Format(file->position ? _("line %zu: %s lies outside the blocks its checkpoint has done")
                                                : _("line %zu: %s lies outside its shard"),
                                 number, b.c_str()));
        file->entries.push_back(std::move(*entry));
    }
    // The candidates tested lie among the indices done, and fill them where
    // every index holds one.
    const Natural tested(file->tested);
    // The tested count cannot exceed the indices done; under the power-of-two rule every index is
    // a candidate, so the two must be equal.
    if (done < tested)
        return refuse(Format(_("its header counts %s candidates tested among %s indices"), tested.ToDecimal().c_str(),
                             done.ToDecimal().c_str()));
    if (lcg::CandidateSpace::PowerOfTwoRule(p.modulus) && tested != done)
        return refuse(Format(_("its header counts %s candidates tested where its %s indices hold one each"),
                             tested.ToDecimal().c_str(), done.ToDecimal().c_str()));
    // The best N of the candidates tested: min(N, their count) of them
    // where no floor drops one, at most that many under a floor.
    const Natural expected = std::min(tested, Natural(p.top));
    const Natural held(file->entries.size());
    if (p.minFigure == 0 ? held != expected : expected < held)
        return refuse(Format(_("it holds %zu entries where the best %s of %s candidates belong"), file->entries.size(),
                             expected.ToDecimal().c_str(), tested.ToDecimal().c_str()));
    return file;
}

}  // namespace lcgperiod
