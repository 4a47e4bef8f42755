// Questions to the terminal, each fenced by a device attributes query.
#include "tavelmirdon/screen/terminal_query.h"

#include <string>

#include "tavelmirdon/screen/console.h"
#include "tavelmirdon/screen/keyboard.h"
#include "tavelmirdon/screen/terminal_sequences.h"

namespace query {
namespace {

// Sends a query and its fence in one write, then waits for the replies.
const keyboard::Replies& Ask(std::string_view sequence, bool position) {
    std::string both(sequence);
    both += sequences::kDeviceAttributesQuery;
    console::SendControl(both);
    keyboard::ExpectReplies(position);
    keyboard::AwaitReplies(kReplyWaitMs);
    return keyboard::LastReplies();
}

}  // namespace

background::Shade AskBackground() {
    const keyboard::Replies& replies = Ask(sequences::kBackgroundQuery, false);
    return replies.text ? background::FromColourReply(*replies.text) : background::Shade::Unknown;
}

std::optional<std::pair<int, int>> AskCursorPosition() {
    return Ask(sequences::kCursorPositionQuery, true).position;
}

}  // namespace query
