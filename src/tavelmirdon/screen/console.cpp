// The console's screen model: cursor, attribute, and the output buffer that
// carries both to the terminal.
#include "tavelmirdon/screen/console.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <poll.h>
#include <string>

#include "tavelmirdon/screen/code_page.h"
#include "tavelmirdon/screen/colours.h"
#include "tavelmirdon/screen/plain_text.h"
#include "tavelmirdon/screen/terminal_sequences.h"

namespace console {
namespace {

// The attribute's fields.
constexpr int kForegroundBits = 0x0F;
constexpr int kColourBits = 0x07;
constexpr int kBackgroundBits = 0x70;
constexpr int kBlinkBit = 0x80;
constexpr int kBackgroundShift = 4;

constexpr std::uint8_t kStartAttribute = colours::kLightGrey;
// Buffered output is sent once it reaches this size, so a long screen does
// not wait for the next key to start showing. A few kilobytes a write keep
// the terminal drawing while the rest is formatted; much larger pieces
// leave it idle while they are built and then stall in the write.
constexpr std::size_t kFlushThreshold = 8 * 1024;
// Console colour numbers to the terminal's: blue 1 is the terminal's 4, ...
constexpr std::array<int, 8> kTerminalColour = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kUnknown = -1;
constexpr std::size_t kLongestLead = 255;

void DiscardOutput(std::string_view) {}

// All of the console's state.
struct State {
    Size size{80, 25};
    Output output = Output::Text;
    bool escapes = false;
    Sink sink = DiscardOutput;
    int column = 1;
    int row = 1;
    std::uint8_t attribute = kStartAttribute;
    // The background found at start stands for the terminal's own until a
    // background is set explicitly, or a light terminal makes black the
    // program's own.
    bool ownBackground = true;
    // The SGR codes the terminal is drawing in now.
    int sentForeground = sequences::kDefaultForeground;
    int sentBackground = sequences::kDefaultBackground;
    std::string buffer;
    // What was written on the row since its start: a typed line's prompt.
    std::array<char, kLongestLead> lead{};
    std::size_t leadLength = 0;
    plaintext::Held held;  // plain text only
};
State state;

int ForegroundCode(std::uint8_t attribute) {
    int colour = attribute & kForegroundBits;
    int base = (colour & colours::kBright) == 0 ? sequences::kForegroundBase : sequences::kBrightForegroundBase;
    return base + kTerminalColour[static_cast<std::size_t>(colour & kColourBits)];
}

int BackgroundCode(std::uint8_t attribute) {
    int colour = (attribute & kBackgroundBits) >> kBackgroundShift;
    bool blink = (attribute & kBlinkBit) != 0;
    if (state.ownBackground && !blink && colour == (kStartAttribute & kBackgroundBits) >> kBackgroundShift)
        return sequences::kDefaultBackground;
    int base = blink ? sequences::kBrightBackgroundBase : sequences::kBackgroundBase;
    return base + kTerminalColour[static_cast<std::size_t>(colour)];
}

void AppendNumber(int value) {
    char digits[12];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    state.buffer.append(digits, end);
}

// Sends the codes that differ from what the terminal draws in now; a space
// shows only its background, so its foreground need not be sent.
void SendColours(bool foregroundVisible) {
    if (!state.escapes) return;
    int foreground = ForegroundCode(state.attribute);
    int background = BackgroundCode(state.attribute);
    bool sendForeground = foregroundVisible && foreground != state.sentForeground;
    bool sendBackground = background != state.sentBackground;
    if (!sendForeground && !sendBackground) return;
    state.buffer += sequences::kCsi;
    if (sendForeground) AppendNumber(foreground);
    if (sendForeground && sendBackground) state.buffer += ';';
    if (sendBackground) AppendNumber(background);
    state.buffer += sequences::kRenditionFinal;
    if (sendForeground) state.sentForeground = foreground;
    if (sendBackground) state.sentBackground = background;
}

void FlushIfFull() {
    if (state.buffer.size() >= kFlushThreshold) Flush();
}

// One row down; at the bottom the screen scrolls in the current background.
void LineFeed() {
    if (state.row == state.size.rows) SendColours(false);
    else ++state.row;
    state.buffer += '\n';
    state.leadLength = 0;
}

// Shows a byte as its glyph, control bytes included, one column right.
void PutGlyph(std::uint8_t byte) {
    SendColours(byte != ' ');
    state.buffer += codepage::TerminalBytes(byte);
    if (state.leadLength < kLongestLead) state.lead[state.leadLength++] = static_cast<char>(byte);
    if (++state.column > state.size.columns) {
        // The console wraps at once; terminals that defer the wrap are
        // brought to the same place explicitly.
        state.column = 1;
        state.buffer += '\r';
        LineFeed();
    }
}

// Shows one byte at the cursor and moves the cursor as a console does.
void Put(std::uint8_t byte) {
    switch (byte) {
    case '\r':
        state.column = 1;
        state.buffer += '\r';
        state.leadLength = 0;
        return;
    case '\n':
        LineFeed();
        return;
    case '\b':
        if (state.column > 1) {
            --state.column;
            state.buffer += '\b';
            if (state.leadLength > 0) --state.leadLength;
        }
        return;
    case '\a':
        return;
    default:
        PutGlyph(byte);
        return;
    }
}

}  // namespace

void Start(Size size, Output output, Sink sink) {
    state = State{};
    if (size.columns > 0 && size.rows > 0) state.size = size;
    state.output = output;
    state.escapes = output == Output::Terminal;
    state.sink = sink ? sink : DiscardOutput;
}

void UseBlackBackground() { state.ownBackground = false; }

bool SendsEscapes() { return state.escapes; }

Size ScreenSize() { return state.size; }

void Resize(Size size) {
    if (size.columns <= 0 || size.rows <= 0) return;
    state.size = size;
    PlaceCursor(state.row, state.column);
}

void PlaceCursor(int row, int column) {
    state.row = std::clamp(row, 1, state.size.rows);
    state.column = std::clamp(column, 1, state.size.columns);
}

std::uint8_t Attribute() { return state.attribute; }

void SetForeground(int colour) {
    state.attribute = static_cast<std::uint8_t>((state.attribute & kBackgroundBits) |
                                                (colour & (kForegroundBits | kBlinkBit)));
}

void SetBackground(int colour) {
    state.attribute = static_cast<std::uint8_t>((state.attribute & ~kBackgroundBits) |
                                                ((colour << kBackgroundShift) & kBackgroundBits));
    state.ownBackground = false;
}

void Brighten() { state.attribute |= colours::kBright; }
void Dim() { state.attribute &= static_cast<std::uint8_t>(~(colours::kBright | kBlinkBit)); }

void ResetColours() {
    SetForeground(colours::kLightGrey);
    SetBackground(colours::kBlack);
}

void ClearScreen() {
    if (state.escapes) {
        SendColours(false);
        state.buffer += sequences::kClearScreen;
    } else if (state.column > 1) {
        state.buffer += "\r\n";
    }
    state.column = 1;
    state.row = 1;
    state.leadLength = 0;
}

int CursorColumn() { return state.column; }
int CursorRow() { return state.row; }

void WriteText(std::string_view text, int width) {
    for (int pad = width - static_cast<int>(text.size()); pad > 0; --pad) Put(' ');
    for (char ch : text) Put(static_cast<std::uint8_t>(ch));
    FlushIfFull();
}

void WriteInt(long value, int width) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    WriteText(std::string_view(digits, static_cast<std::size_t>(end - digits)), width);
}

void EndLine() { WriteText("\r\n", 0); }

std::string_view LineLead() { return {state.lead.data(), state.leadLength}; }

void WriteGlyph(std::uint8_t byte) {
    PutGlyph(byte);
    FlushIfFull();
}

bool CursorBack() {
    if (state.column > 1) {
        --state.column;
        state.buffer += '\b';
        return true;
    }
    if (state.row == 1) return false;
    --state.row;
    state.column = state.size.columns;
    if (state.escapes) {
        state.buffer += sequences::kCursorUp;
        state.buffer += sequences::kCsi;
        AppendNumber(state.column);
        state.buffer += sequences::kColumnFinal;
    }
    return true;
}

void EraseBelow() {
    if (!state.escapes) return;
    SendColours(false);
    state.buffer += sequences::kEraseBelow;
}

void SendControl(std::string_view sequence) {
    if (!state.escapes) return;
    state.buffer += sequence;
    Flush();
}

void PauseMs(int ms) {
    if (ms <= 0) return;
    Flush();
    poll(nullptr, 0, ms);
}

void Flush() {
    if (state.buffer.empty()) return;
    if (state.output == Output::Text) {
        std::string text;
        plaintext::Append(text, state.buffer, state.held);
        state.buffer.clear();
        if (!text.empty()) state.sink(text);
        return;
    }
    state.sink(state.buffer);
    state.buffer.clear();
}

void ReleaseColours() {
    if (state.escapes && (state.sentForeground != sequences::kDefaultForeground ||
                          state.sentBackground != sequences::kDefaultBackground)) {
        state.buffer += sequences::kResetRendition;
        state.sentForeground = sequences::kDefaultForeground;
        state.sentBackground = sequences::kDefaultBackground;
    }
    Flush();
}

void Close() {
    ReleaseColours();
    if (state.output != Output::Text) return;
    std::string rest;
    plaintext::Finish(rest, state.held);
    if (!rest.empty()) state.sink(rest);
}

void ForgetSentColour() {
    state.sentForeground = kUnknown;
    state.sentBackground = kUnknown;
}

}  // namespace console
