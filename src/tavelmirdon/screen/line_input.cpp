// Typed lines: overwrite editing with echo, then integer tokens from them.
#include "tavelmirdon/screen/line_input.h"

#include "tavelmirdon/screen/console.h"
#include "tavelmirdon/screen/key_decoder.h"
#include "tavelmirdon/screen/keyboard.h"
#include "tavelmirdon/screen/number_token.h"

namespace lineinput {
namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kCtrlS = 19;
constexpr std::uint8_t kCtrlY = 25;
constexpr std::uint8_t kCtrlZ = 26;
constexpr std::size_t kLongestToken = 255;

// The text being typed, the edit position within it, and what stood
// before it on its row.
struct Edit {
    std::string text;
    std::size_t position = 0;
    std::string lead;
    bool typing = false;
};

// The line being read from (the typed text with its line end), and the
// line being typed.
struct State {
    std::string line;
    std::size_t next = 0;
    int status = 0;
    Edit edit;
};
State state;

void Echo(char ch) { console::WriteGlyph(static_cast<std::uint8_t>(ch)); }

// Puts a character at the position, overwriting; a full line takes no more.
void Type(Edit& edit, char ch) {
    if (edit.position == edit.text.size()) {
        if (edit.text.size() >= kMaxLineLength) return;
        edit.text += ch;
    } else {
        edit.text[edit.position] = ch;
    }
    ++edit.position;
    Echo(ch);
}

void Left(Edit& edit) {
    if (edit.position == 0) return;
    --edit.position;
    console::CursorBack();
}

// Re-echoes the character under the position to step over it.
void Right(Edit& edit) {
    if (edit.position == edit.text.size()) return;
    Echo(edit.text[edit.position++]);
}

// Removes the last character, on screen too; only from the end of the text.
void RubOut(Edit& edit) {
    if (edit.position != edit.text.size() || edit.text.empty()) return;
    edit.text.pop_back();
    --edit.position;
    console::CursorBack();
    Echo(' ');
    console::CursorBack();
}

// The row the text's end stands on: as many cells on from the cursor as
// the position is before the end.
int RowOfTextEnd(const Edit& edit) {
    const int cell = console::CursorColumn() - 1 + static_cast<int>(edit.text.size() - edit.position);
    return console::CursorRow() + cell / console::ScreenSize().columns;
}

// When the text goes on to a later row than the position, the cursor goes
// to its end, so that what follows starts below the whole line.
void PassLineEnd(Edit& edit) {
    if (RowOfTextEnd(edit) > console::CursorRow())
        while (edit.position < edit.text.size()) Right(edit);
}

void ExtendedKey(Edit& edit, std::uint8_t code) {
    switch (code) {
    case keys::kLeft: Left(edit); break;
    case keys::kRight: Right(edit); break;
    case keys::kHome: while (edit.position > 0) Left(edit); break;
    case keys::kEnd: while (edit.position < edit.text.size()) Right(edit); break;
    case keys::kKeypadSlash: Type(edit, '/'); break;
    default: break;
    }
}

}  // namespace

std::string ReadLine() {
    Edit& edit = state.edit;
    edit = Edit{"", 0, std::string(console::LineLead()), true};
    for (;;) {
        std::uint8_t key = keyboard::GetKey();
        switch (key) {
        case 0:
            ExtendedKey(edit, keyboard::GetKey());
            break;
        case kEnter:
            edit.typing = false;
            PassLineEnd(edit);
            console::EndLine();
            return std::move(edit.text);
        case kBackspace:
        case kCtrlS:
            RubOut(edit);
            break;
        case kEsc:
        case kCtrlY:
            while (edit.position < edit.text.size()) Right(edit);
            while (!edit.text.empty()) RubOut(edit);
            break;
        case kCtrlZ:
            break;
        default:  // control characters too: a tab is typed like any other
            Type(edit, static_cast<char>(key));
            break;
        }
    }
}

void LeaveLine() {
    if (!state.edit.typing) return;
    state.edit.typing = false;
    PassLineEnd(state.edit);
}

void Redraw() {
    const Edit& edit = state.edit;
    if (!edit.typing) return;
    if (console::CursorColumn() > 1) console::EndLine();
    console::EraseBelow();
    for (char ch : edit.lead) Echo(ch);
    for (char ch : edit.text) Echo(ch);
    for (std::size_t back = edit.text.size(); back > edit.position; --back) console::CursorBack();
}

std::int32_t ReadIntToken() {
    for (;;) {
        while (state.next < state.line.size() && static_cast<std::uint8_t>(state.line[state.next]) <= ' ')
            ++state.next;
        if (state.next < state.line.size()) break;
        state.line = ReadLine() + "\r\n";
        state.next = 0;
    }
    std::size_t start = state.next;
    while (state.next < state.line.size() && state.next - start < kLongestToken &&
           static_cast<std::uint8_t>(state.line[state.next]) > ' ')
        ++state.next;
    auto value = numbertoken::Convert(std::string_view(state.line).substr(start, state.next - start));
    if (!value) {
        state.status = kInvalidNumber;
        return 0;
    }
    return *value;
}

void FinishLine() {
    if (state.status != 0) return;
    state.line.clear();
    state.next = 0;
}

int InputStatus() {
    int status = state.status;
    state.status = 0;
    return status;
}

}  // namespace lineinput
