// Text made for messages: printf into a string, and any bytes quoted safely.
#pragma once

#include <string>
#include <string_view>

namespace lcgperiod {

// printf into a string; the format comes from the catalogue, so arguments
// may be taken by position ("%2$s").
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text in double quotes, safe for any terminal and for JSON: printable
// ASCII stays, every other byte becomes \xNN, and a long text is cut.
std::string Quote(std::string_view text);

}  // namespace lcgperiod
