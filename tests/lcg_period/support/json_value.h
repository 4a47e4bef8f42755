// A small strict JSON reader for the tests: it rejects what RFC 8259
// rejects (control characters in strings, bad escapes, trailing commas,
// invalid UTF-8), so that it checks the program's output as well as reading
// it. Integers are strings in the program's output; the reals of the
// lattice section are numbers, read by RFC 8259's grammar into a double.
#pragma once

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jsontest {

// A parsed JSON value in which only the fields that match `kind` are filled. An object keeps its
// keys in `names` and each key's value at the same index in `members`, in document order. A key
// that appears twice is kept twice.
struct Value {
    enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = Kind::kNull;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Value> array;
    std::vector<std::string> names;  // an object's keys in order, with their values
    std::vector<Value> members;

    bool Has(const std::string& key) const { return Find(key) != nullptr; }
    // This is a linear search over the keys, so when a key is repeated, the first one wins.
    const Value* Find(const std::string& key) const {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == key) return &members[i];
        return nullptr;
    }
    // A missing key yields one shared null Value rather than failing. A chained lookup such as
    // v["a"]["b"] therefore reads as null when any step is absent.
    const Value& operator[](const std::string& key) const {
        static const Value kMissing;
        const Value* found = Find(key);
        return found ? *found : kMissing;
    }
    std::vector<std::string> Keys() const { return names; }
};

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Whitespace may surround the single element, but nothing else may follow it: "1 2" fails at
    // the final position check.
    std::optional<Value> Document() {
        Value value;
        Space();
        if (!Element(value, 0)) return std::nullopt;
        Space();
        if (at_ != text_.size()) return std::nullopt;
        return value;
    }

private:
    bool Element(Value& value, int depth) {
        // Depth counts the containers entered, starting from 0 at the top element. Any element
        // more than 64 levels down is rejected, which bounds the recursion.
        if (depth > 64 || at_ >= text_.size()) return false;
        const char ch = text_[at_];
        if (ch == '{') return Object(value, depth);
        if (ch == '[') return Array(value, depth);
        if (ch == '"') {
            value.kind = Value::Kind::kString;
            return String(value.string);
        }
        if (Word("true")) {
            value.kind = Value::Kind::kBool;
            value.boolean = true;
            return true;
        }
        if (Word("false")) {
            value.kind = Value::Kind::kBool;
            return true;
        }
        // Null needs no field set, because `kind` already defaults to kNull.
        if (Word("null")) return true;
        return Number(value);
    }

    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    bool Number(Value& value) {
        const std::size_t start = at_;
        const auto digits = [&] {
            const std::size_t from = at_;
            while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
            return at_ > from;
        };
        // Trace "-0.5e+3": the minus, the leading zero, the fraction 5 and the exponent +3 give
        // the string "-0.5e+3" and the number -500. With "01" only the "0" is taken, and the
        // caller then fails on the leftover "1".
        Take('-');
        if (Take('0')) {
        } else if (at_ < text_.size() && text_[at_] >= '1' && text_[at_] <= '9') {
            digits();
        } else {
            return false;
        }
        if (Take('.') && !digits()) return false;
        if (Take('e') || Take('E')) {
            if (!Take('+')) Take('-');
            if (!digits()) return false;
        }
        value.kind = Value::Kind::kNumber;
        // The literal text is kept beside the double, so a test can compare exactly what was
        // written.
        value.string = std::string(text_.substr(start, at_ - start));
        value.number = std::stod(value.string);
        return true;
    }

    bool Object(Value& value, int depth) {
        value.kind = Value::Kind::kObject;
        ++at_;
        Space();
        if (Take('}')) return true;
        for (;;) {
            std::string key;
            Space();
            // Keys must be strings. The quote is checked first because String starts by skipping a
            // byte it takes to be the opening quote.
            if (at_ >= text_.size() || text_[at_] != '"' || !String(key)) return false;
            Space();
            if (!Take(':')) return false;
            Space();
            Value member;
            if (!Element(member, depth + 1)) return false;
            value.names.push_back(std::move(key));
            value.members.push_back(std::move(member));
            Space();
            if (Take('}')) return true;
            // After a comma the loop expects another key, so a trailing comma fails at the key
            // check.
            if (!Take(',')) return false;
        }
    }

    bool Array(Value& value, int depth) {
        value.kind = Value::Kind::kArray;
        ++at_;
        Space();
        if (Take(']')) return true;
        for (;;) {
            Space();
            Value element;
            if (!Element(element, depth + 1)) return false;
            value.array.push_back(std::move(element));
            Space();
            if (Take(']')) return true;
            // After a comma another element must follow; a trailing "," before "]" fails because
            // Element does not accept "]".
            if (!Take(',')) return false;
        }
    }

    // Escapes are checked and kept as written; only \" and \\ are undone.
    bool String(std::string& out) {
        ++at_;
        while (at_ < text_.size()) {
            const auto byte = static_cast<unsigned char>(text_[at_]);
            if (byte == '"') {
                ++at_;
                return true;
            }
            // Raw control characters below 0x20 are not allowed inside a string; they must be
            // escaped.
            if (byte < 0x20) return false;
            if (byte == '\\') {
                if (++at_ >= text_.size()) return false;
                const char escape = text_[at_];
                if (escape == 'u') {
                    // `at_` is on the 'u', so all four hex digits must lie at at_+1 through at_+4
                    // inside the text.
                    if (at_ + 4 >= text_.size()) return false;
                    for (int i = 1; i <= 4; ++i)
                        if (!std::isxdigit(static_cast<unsigned char>(text_[at_ + static_cast<std::size_t>(i)]))) return false;
                    // For example, "a\nb" stays as the four characters a, backslash, n, b, while
                    // an escaped backslash becomes a single backslash.
                    out += "\\u" + std::string(text_.substr(at_ + 1, 4));
                    at_ += 5;
                    continue;
                }
                if (std::string_view("\"\\/bfnrt").find(escape) == std::string_view::npos) return false;
                if (escape == '"' || escape == '\\') out += escape;
                else out += std::string("\\") + escape;
                ++at_;
                continue;
            }
            // The byte length comes from the lead byte's high bits: 0xC3 gives 2, 0xE2 gives 3 and
            // 0xF0 gives 4. A continuation byte (10xxxxxx), or a byte of 0xF8 or above, gives 0
            // and fails.
            const int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
            if (length == 0 || at_ + static_cast<std::size_t>(length) > text_.size()) return false;
            for (int i = 1; i < length; ++i)
                if ((static_cast<unsigned char>(text_[at_ + static_cast<std::size_t>(i)]) >> 6) != 0x2) return false;
            out.append(text_.substr(at_, static_cast<std::size_t>(length)));
            at_ += static_cast<std::size_t>(length);
        }
        // Running out of text before the closing quote fails the string.
        return false;
    }

    bool Word(std::string_view word) {
        // substr clamps at the end of the text, so a word cut short there simply does not match.
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    bool Take(char ch) {
        if (at_ < text_.size() && text_[at_] == ch) {
            ++at_;
            return true;
        }
        return false;
    }
    void Space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// Each line of JSON Lines output, or nothing when one is not valid JSON.
inline std::optional<std::vector<Value>> ParseLines(std::string_view text) {
    std::vector<Value> values;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // A final line without LF fails the whole parse, and so does an empty line, since Element
        // finds nothing in it. Empty text gives an empty vector.
        if (end == std::string_view::npos) return std::nullopt;  // every line ends in LF
        auto value = Reader(text.substr(0, end)).Document();
        if (!value) return std::nullopt;
        values.push_back(std::move(*value));
        text.remove_prefix(end + 1);
    }
    return values;
}

}  // namespace jsontest
