// Plain text for files and pipes: LF line ends, no trailing spaces, in
// whatever pieces the output comes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavelmirdon/screen/plain_text.h"

namespace {

// pieces are appended in order, as separate writes to the output.
struct PlainCase {
    const char* what;
    std::vector<std::string> pieces;
    std::string text;
};

// Spaces and a CR may wait in held across pieces, because whether they are written depends on the
// next byte. For example, "a  " then "  b\r" keeps all four spaces once b arrives, and the CR
// turns into a line end only when LF follows.
TEST(PlainText, LineEndsAndTrailingSpaces) {
    const std::vector<PlainCase> cases = {
        {"CR LF becomes LF", {"ab\r\ncd\r\n"}, "ab\ncd\n"},
        {"trailing spaces go", {"  ab   \r\n"}, "  ab\n"},
        {"centred prompt", {std::string(29, ' ') + "Folytassuk? (.../Esc)" + std::string(30, ' ') + "\r\n\r\n"},
         std::string(29, ' ') + "Folytassuk? (.../Esc)\n\n"},
        {"inner spaces stay", {"   0.:   7   1.:   6\r\n"}, "   0.:   7   1.:   6\n"},
        {"a cut between spaces and text", {"a  ", "  b\r", "\n"}, "a    b\n"},
        {"a cut between CR and LF", {"a \r", "\nb"}, "a\nb"},
        {"a lone CR stays", {"a\rb\r\r\n"}, "a\rb\r\n"},
        {"spaces before a backspace are written", {"1 \b", " \b\r\n"}, "1 \b \b\n"},
        {"an empty row stays", {"\r\n\r\n"}, "\n\n"},
        {"a line without its end keeps no spaces", {"b (>0):12  "}, "b (>0):12"},
        {"a CR at the very end is written", {"a\r"}, "a\r"},
    };
    for (const PlainCase& c : cases) {
        std::string out;
        // A fresh Held for each case, so nothing waiting from the previous text leaks in.
        plaintext::Held held;
        for (const std::string& piece : c.pieces) plaintext::Append(out, piece, held);
        // Finish settles whatever is still held: a final CR is written, and trailing spaces are
        // dropped.
        plaintext::Finish(out, held);
        EXPECT_EQ(out, c.text) << c.what;
    }
}

}  // namespace
