// Every escape sequence the program sends, in one place.
#pragma once

#include <string_view>

namespace sequences {

inline constexpr char kCsi[] = "\x1b[";
// Cursor to the top left, then erase the whole screen in the current colours.
inline constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
// Erase from the cursor to the end of the screen, in the current colours.
inline constexpr std::string_view kEraseBelow = "\x1b[J";
// Cursor one row up (same column); the column is then set with kColumnFinal.
inline constexpr std::string_view kCursorUp = "\x1b[A";
// CSI n G: cursor to column n of its row.
inline constexpr char kColumnFinal = 'G';
// SGR: select graphic rendition; parameters joined by ';', then 'm'.
inline constexpr char kRenditionFinal = 'm';
inline constexpr std::string_view kResetRendition = "\x1b[0m";
// SGR parameters.
inline constexpr int kForegroundBase = 30;       // 30-37
inline constexpr int kBrightForegroundBase = 90; // 90-97
inline constexpr int kBackgroundBase = 40;       // 40-47
inline constexpr int kBrightBackgroundBase = 100;// 100-107
inline constexpr int kDefaultForeground = 39;
inline constexpr int kDefaultBackground = 49;

// Queries. Each reply comes back on the input, among the typed keys.
// OSC 11 with "?": the background colour, answered as
// ESC ] 11 ; rgb:RRRR/GGGG/BBBB ended by BEL or ESC backslash.
inline constexpr std::string_view kBackgroundQuery = "\x1b]11;?\x1b\\";
// Primary device attributes: answered ESC [ ? ... c at once by nearly every
// terminal, so its reply marks that the replies to earlier queries are in.
inline constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";
// Cursor position report: answered ESC [ row ; column R.
inline constexpr std::string_view kCursorPositionQuery = "\x1b[6n";

}  // namespace sequences
