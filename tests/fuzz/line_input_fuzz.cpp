// Fuzz target: the line editor, typed at through the real keyboard from
// arbitrary bytes, its echo drawn on a model terminal.
//
// Three views are kept in step and compared whenever the keyboard waits for
// bytes and whenever a line ends: the console's own cursor, the cursor of a
// model terminal fed with everything the console sent, and a reference
// editor that applies the editing rules to the same keys. After each line
// the model terminal must show the line's text where it was typed.
//
// With escape sequences the window may change size between any two keys.
// The console then asks the model terminal where its cursor is; the model
// answers at once, late (among typed keys), only the fence, or not at all,
// and the line must be drawn again exactly at the new width. Replies never
// become keys: the reference decodes the same stream and drops them.
//
// Input: one settings byte (bit 0: escape sequences allowed; bits 1-3 all
// set: a single-byte terminal codeset; bits 4-5: screen size), one byte
// seeding how the bytes are cut into reads, where the Esc wait runs out,
// what stands before each line, where the window is resized and how the
// terminal answers, then the typed bytes. Ctrl-C ends the program, so it
// is typed as Ctrl-D instead; R is typed as S, since ESC [ row ; col R
// typed while a position is owed is taken as the position, by design. When
// the bytes run out the keyboard gets carriage returns.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "property.h"
#include "tavelmirdon/screen/code_page.h"
#include "tavelmirdon/screen/console.h"
#include "tavelmirdon/screen/key_decoder.h"
#include "tavelmirdon/screen/keyboard.h"
#include "tavelmirdon/screen/line_input.h"
#include "tavelmirdon/screen/window.h"
#include "screen_emulator.h"

namespace {

constexpr std::uint8_t kCtrlC = 3;
constexpr std::uint8_t kCtrlD = 4;
// Queries whose fence never came are forgotten beyond this many, as the
// keyboard does.
constexpr std::size_t kMostOwed = 4;
constexpr console::Size kSizes[] = {{80, 25}, {40, 21}, {132, 43}, {20, 21}};

// A small generator for read sizes, waits and prompts.
struct Dice {
    std::uint32_t state = 1;
    std::uint32_t Next() {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    }
};

// The reference editor: the keyboard's decoding mirrored, then the editing
// rules applied to the keys as GetKey hands them out.
struct Reference {
    std::string bytes;  // every byte handed to the keyboard
    std::size_t next = 0;
    bool complete = false;  // the last read ran out of time
    std::deque<std::uint8_t> keys;  // GetKey results not yet applied
    bool awaitingCode = false;  // a 0 was read: the next key is a key code
    // Replies owed: one entry a fence, true while its position is owed.
    std::deque<bool> owed;
    std::size_t queriesSeen = 0;  // of the model terminal's queries
    bool positionAsked = false;
    // The line being typed.
    std::string text;
    std::size_t position = 0;
    std::size_t longest = 0;  // the most characters the line has held
    int startRow = 1;
    int startColumn = 1;
    long scrollsAtStart = 0;  // the model terminal's scrolls when the line started
    bool ended = true;  // no line is being typed
};

// All state of one run.
struct Run {
    std::string_view typed;
    std::size_t handedOut = 0;
    Dice dice;
    console::Size size{80, 25};
    bool escapes = true;
    emulator::Screen screen;
    Reference reference;
    // The console's cursor before each line, and the scrolls until then.
    struct LineStart {
        int row, column;
        long scrolls;
    };
    std::vector<LineStart> lineStarts;
    std::size_t linesEnded = 0;  // lines the reference has finished
    std::deque<std::string> replies;  // the terminal's replies not yet sent
    std::size_t replySent = 0;        // bytes of the first one already sent
    bool resizing = false;            // inside the console's resize handling
    std::int64_t clockMs = 0;         // moves only when a wait runs out
};
Run run;

// The keyboard's clock: time passes only in the waits that run out, so a
// run takes the same path however fast the machine is.
std::int64_t FuzzClock() { return run.clockMs; }

void Sink(std::string_view bytes) { emulator::Feed(run.screen, bytes); }

// Picks the terminal codeset only when it changes: building it is slow.
void UseCodeset(bool singleByte) {
    static int current = -1;
    if (current == static_cast<int>(singleByte)) return;
    codepage::UseCodeset(singleByte ? "ISO-8859-2" : "UTF-8");
    current = singleByte;
}

// How many rows the screen scrolled while the line was typed: as far as the
// cursor went below the last row, and it went as far as the line reached.
int Scrolled(const Reference& ref) {
    int lastRow = ref.startRow + (ref.startColumn - 1 + static_cast<int>(ref.longest)) / run.size.columns;
    return std::max(0, lastRow - run.size.rows);
}

// The screen row and column of a place in the line.
std::pair<int, int> Place(const Reference& ref, std::size_t offset) {
    int cell = ref.startColumn - 1 + static_cast<int>(offset);
    return {ref.startRow + cell / run.size.columns - Scrolled(ref), cell % run.size.columns + 1};
}

// The queries the model terminal has seen since: each fence owes a reply.
void NoteQueries(Reference& ref) {
    for (; ref.queriesSeen < run.screen.queries.size(); ++ref.queriesSeen) {
        if (run.screen.queries[ref.queriesSeen] == 'n') {
            ref.positionAsked = true;
            continue;
        }
        ref.owed.push_back(ref.positionAsked);
        ref.positionAsked = false;
        if (ref.owed.size() > kMostOwed) ref.owed.pop_front();
    }
}

bool PositionOwed(const Reference& ref) {
    return std::find(ref.owed.begin(), ref.owed.end(), true) != ref.owed.end();
}

// A reply settles what it answers, as the keyboard takes it.
void TakeReply(Reference& ref, keys::Kind kind) {
    if (kind == keys::Kind::Attributes && !ref.owed.empty()) ref.owed.pop_front();
    if (kind == keys::Kind::Position) *std::find(ref.owed.begin(), ref.owed.end(), true) = false;
}

// Decodes whatever the keyboard can decode now, as GetKey hands it out.
void DecodeWaiting(Reference& ref) {
    NoteQueries(ref);
    while (ref.next < ref.bytes.size()) {
        keys::Decoded key = keys::Decode(std::string_view(ref.bytes).substr(ref.next), ref.complete, PositionOwed(ref));
        if (key.kind == keys::Kind::Pending) return;
        ref.next += key.length;
        ref.complete = false;
        TakeReply(ref, key.kind);
        if (key.kind != keys::Kind::Character && key.kind != keys::Kind::Extended) continue;
        if (key.kind == keys::Kind::Extended) ref.keys.push_back(0);
        ref.keys.push_back(key.code);
    }
}

// A character typed at the position, overwriting; 254 at most.
void Type(Reference& ref, char ch) {
    if (ref.position == ref.text.size()) {
        if (ref.text.size() >= static_cast<std::size_t>(lineinput::kMaxLineLength)) return;
        ref.text += ch;
    } else {
        ref.text[ref.position] = ch;
    }
    ++ref.position;
    ref.longest = std::max(ref.longest, ref.text.size());
}

// A key without a character: the moves and the keypad slash.
void KeyCode(Reference& ref, std::uint8_t code) {
    switch (code) {
    case keys::kLeft: if (ref.position > 0) --ref.position; break;
    case keys::kRight: if (ref.position < ref.text.size()) ++ref.position; break;
    case keys::kHome: ref.position = 0; break;
    case keys::kEnd: ref.position = ref.text.size(); break;
    case keys::kKeypadSlash: Type(ref, '/'); break;
    default: break;
    }
}

// The line starts anew where the console drew it again: the cursor stands
// at the edit position, so the start is that many cells before it.
void RestartLine(Reference& ref) {
    const int columns = run.size.columns;
    int cell = (console::CursorRow() - 1) * columns + console::CursorColumn() - 1 - static_cast<int>(ref.position);
    property::Require(cell >= 0, "a line drawn again starts on the screen");
    ref.startRow = cell / columns + 1;
    ref.startColumn = cell % columns + 1;
    ref.longest = ref.text.size();
    ref.scrollsAtStart = run.screen.scrolls;
}

// The screen shows the line's text where it was typed, then blanks as far
// as the line once reached.
void CheckShownLine(const Reference& ref, int rowsScrolledSince) {
    for (std::size_t i = 0; i < ref.longest; ++i) {
        auto [row, column] = Place(ref, i);
        row -= rowsScrolledSince;
        if (row < 1) continue;
        std::string_view want = i < ref.text.size() ? codepage::TerminalBytes(static_cast<std::uint8_t>(ref.text[i]))
                                                    : std::string_view(" ");
        property::Require(emulator::Cell(run.screen, row, column) == emulator::Pack(want),
                          "the screen shows the typed text");
    }
}

// Enter: the line is done.
void EndLine(Reference& ref) {
    ref.ended = true;
    ++run.linesEnded;
}

// One GetKey result, by the editing rules.
void Apply(Reference& ref, std::uint8_t key) {
    if (ref.awaitingCode) {
        ref.awaitingCode = false;
        KeyCode(ref, key);
        return;
    }
    switch (key) {
    case 0: ref.awaitingCode = true; break;
    case '\r': EndLine(ref); break;
    case '\b':
    case 19:  // Ctrl-S
        if (ref.position == ref.text.size() && !ref.text.empty()) {
            ref.text.pop_back();
            --ref.position;
        }
        break;
    case 27:
    case 25:  // Ctrl-Y
        ref.text.clear();
        ref.position = 0;
        break;
    case 26:  // Ctrl-Z
        break;
    default:  // control characters are characters too
        Type(ref, static_cast<char>(key));
        break;
    }
}

// Starts the reference on the next line, from where the console put it.
void StartLine(Reference& ref) {
    ref.text.clear();
    ref.position = 0;
    ref.longest = 0;
    ref.ended = false;
    ref.startRow = run.lineStarts[run.linesEnded].row;
    ref.startColumn = run.lineStarts[run.linesEnded].column;
    ref.scrollsAtStart = run.lineStarts[run.linesEnded].scrolls;
}

// Applies decoded keys while a line is being typed: until none are left, or
// until the line ends when `stopAtEnd`. A line starts once its prompt stands.
void Advance(Reference& ref, bool stopAtEnd) {
    DecodeWaiting(ref);
    for (;;) {
        if (ref.ended && run.linesEnded < run.lineStarts.size()) StartLine(ref);
        if (ref.ended || ref.keys.empty()) return;
        std::uint8_t key = ref.keys.front();
        ref.keys.pop_front();
        Apply(ref, key);
        if (ref.ended && stopAtEnd) return;
    }
}

// The console's cursor against the model terminal's.
void CheckTerminalCursor() {
    if (!run.escapes) return;
    property::Require(console::CursorRow() == run.screen.row && console::CursorColumn() == run.screen.column,
                      "the console's cursor is the terminal's cursor");
}

// While a line is typed the cursor stands at the edit position.
void CheckEditingCursor() {
    CheckTerminalCursor();
    Reference& ref = run.reference;
    if (ref.ended) return;
    auto [row, column] = Place(ref, ref.position);
    property::Require(console::CursorRow() == row && console::CursorColumn() == column,
                      "the cursor stands at the edit position");
}

// Hands out the next piece of the oldest reply not yet sent.
int SendReply(unsigned char* buffer, int capacity, std::uint32_t roll) {
    const std::string& reply = run.replies.front();
    std::size_t count = std::min<std::size_t>({1 + roll % 16, reply.size() - run.replySent,
                                               static_cast<std::size_t>(capacity)});
    for (std::size_t i = 0; i < count; ++i) buffer[i] = static_cast<unsigned char>(reply[run.replySent + i]);
    run.reference.bytes.append(reply, run.replySent, count);
    run.replySent += count;
    if (run.replySent == reply.size()) {
        run.replies.pop_front();
        run.replySent = 0;
    }
    return static_cast<int>(count);
}

// The window changes size, the model terminal first; the console follows,
// and the reference's line starts where it was drawn again.
void Resized() {
    std::uint32_t roll = run.dice.Next();
    run.size = kSizes[roll % std::size(kSizes)];
    emulator::Resize(run.screen, run.size.columns, run.size.rows);
    run.resizing = true;
    window::Follow(run.size, true);
    run.resizing = false;
    console::Flush();
    CheckTerminalCursor();
    RestartLine(run.reference);
}

// Takes the model terminal's new replies: all, the fence only, or none.
void TakeTerminalReplies() {
    if (run.screen.replies.empty()) return;
    std::uint32_t roll = run.dice.Next();
    for (const std::string& reply : run.screen.replies) {
        bool fence = reply.ends_with('c');
        if (roll % 4 == 0 || (roll % 4 == 1 && !fence)) continue;
        run.replies.push_back(reply);
    }
    run.screen.replies.clear();
}

// The keyboard's byte source: the typed bytes in pieces, sometimes the Esc
// wait running out, the window resized, or the terminal's replies coming;
// carriage returns once the bytes are used up.
int ReadTyped(unsigned char* buffer, int capacity, int timeoutMs) {
    Reference& ref = run.reference;
    TakeTerminalReplies();
    if (run.resizing) {
        // The keyboard decodes what came so far while it awaits replies;
        // the keys wait for the editor.
        ref.complete = false;
        DecodeWaiting(ref);
    } else {
        Advance(ref, false);
        property::Require(ref.keys.empty() && !ref.ended,
                          "the keyboard waits only when every key of the line is used");
        CheckEditingCursor();
        property::Require((ref.next == ref.bytes.size()) == (timeoutMs < 0),
                          "the keyboard waits for the rest of a key only when one is begun");
    }
    std::uint32_t roll = run.dice.Next();
    // A reply once begun is sent whole before anything else.
    if (run.replySent > 0 || (!run.replies.empty() && roll % 3 == 0)) return SendReply(buffer, capacity, roll >> 4);
    bool exhausted = run.handedOut == run.typed.size();
    if (run.escapes && !run.resizing && run.replies.empty() && !exhausted && roll % 16 == 5)
        return keyboard::kResized;
    if (timeoutMs >= 0 && (exhausted || roll % 8 == 0)) {
        // The Esc wait ran out; a wait for replies that runs out completes nothing.
        if (!run.resizing) ref.complete = true;
        run.clockMs += timeoutMs;
        return keyboard::kTimedOut;
    }
    if (exhausted) {
        if (!run.replies.empty()) return SendReply(buffer, capacity, roll >> 4);
        buffer[0] = '\r';
        ref.bytes += '\r';
        return 1;
    }
    std::size_t count = std::min<std::size_t>({1 + roll % 24, run.typed.size() - run.handedOut,
                                               static_cast<std::size_t>(capacity)});
    for (std::size_t i = 0; i < count; ++i) {
        auto byte = static_cast<std::uint8_t>(run.typed[run.handedOut + i]);
        buffer[i] = byte == kCtrlC ? kCtrlD : byte == 'R' ? 'S' : byte;
        ref.bytes += static_cast<char>(buffer[i]);
    }
    run.handedOut += count;
    return static_cast<int>(count);
}

// What stands before a line: sometimes a cleared screen, a colour, and a
// prompt of any length.
void Prompt() {
    std::uint32_t roll = run.dice.Next();
    if (roll % 4 == 0) console::ClearScreen();
    if (roll % 3 == 0) console::SetForeground(static_cast<int>(roll >> 4) % 16);
    console::WriteText(std::string(roll % static_cast<std::uint32_t>(run.size.columns), 'p'), 0);
}

// One typed line, checked against the reference and the screen.
void TypeOneLine() {
    Prompt();
    console::Flush();
    run.lineStarts.push_back({console::CursorRow(), console::CursorColumn(), run.screen.scrolls});
    std::string line = lineinput::ReadLine();
    console::Flush();

    Reference& ref = run.reference;
    Advance(ref, true);
    property::Require(ref.ended && run.linesEnded == run.lineStarts.size(), "the reference ends the same line");
    property::Require(line.size() <= static_cast<std::size_t>(lineinput::kMaxLineLength),
                      "a line holds at most 254 characters");
    property::Require(line == ref.text, "the line is the reference's text");
    // Enter leaves the cursor under the line: under the edit position, or
    // under the line's end when that is on a later row.
    int row = std::max(Place(ref, ref.position).first, Place(ref, ref.text.size()).first);
    property::Require(console::CursorColumn() == 1 && console::CursorRow() == std::min(row + 1, run.size.rows),
                      "Enter leaves the cursor in column 1 of the row under the line");
    CheckTerminalCursor();
    if (run.escapes) {
        int scrolledByEnter = row == run.size.rows ? 1 : 0;
        property::Require(run.screen.scrolls - ref.scrollsAtStart == Scrolled(ref) + scrolledByEnter,
                          "the screen scrolls as far as the line reached");
        CheckShownLine(ref, scrolledByEnter);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::uint8_t settings = data[0];
    run = Run{};
    run.escapes = (settings & 1) != 0;
    bool singleByte = ((settings >> 1) & 7) == 7;
    run.size = kSizes[(settings >> 4) & 3];
    run.dice.state = data[1] * 2654435761u + 1;
    run.typed = std::string_view(reinterpret_cast<const char*>(data + 2), size - 2);

    UseCodeset(singleByte);
    emulator::Reset(run.screen, run.size.columns, run.size.rows, !singleByte, run.escapes);
    console::Start(run.size, run.escapes ? console::Output::Terminal : console::Output::PlainTerminal, Sink);
    keyboard::Start(ReadTyped, Resized, FuzzClock);
    while (run.handedOut < run.typed.size() || keyboard::KeyWaiting()) TypeOneLine();
    Advance(run.reference, false);
    property::Require(run.reference.next == run.reference.bytes.size() && run.reference.keys.empty(),
                      "every typed byte was used");
    return 0;
}
