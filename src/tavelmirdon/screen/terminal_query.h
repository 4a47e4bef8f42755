// Questions to the terminal: its background colour and where its cursor is.
//
// Each query is followed by a device attributes query that nearly every
// terminal answers at once, so a terminal that does not answer the first
// costs no waiting; one that answers neither costs kReplyWaitMs. Keys typed
// meanwhile are kept for the keyboard.
#pragma once

#include <optional>
#include <utility>

#include "tavelmirdon/screen/background.h"

namespace query {

// The longest wait for a terminal's replies.
inline constexpr int kReplyWaitMs = 100;

// The background colour's shade, Unknown when the terminal does not say.
background::Shade AskBackground();

// The cursor's row and column, or nothing when the terminal does not say.
std::optional<std::pair<int, int>> AskCursorPosition();

}  // namespace query
