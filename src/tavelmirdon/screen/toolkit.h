// Screen toolkit: title screens, centring, key waits.
#pragma once

#include <string>
#include <string_view>

namespace toolkit {

// The longest text the program builds; joins are cut to it.
inline constexpr std::size_t kMaxShortText = 255;

void WaitForKey();
std::string Replicate(char ch, int count);
std::string Centre(std::string_view text, int width);

// `title` ends with carriage return and line feed. `pause` counts tenths of
// a second; a negative pause waits for a key instead.
void ShowTitle(std::string_view title, int pause);
void ShowTaggedTitle(std::string_view title, std::string_view tag, int pause);

}  // namespace toolkit
