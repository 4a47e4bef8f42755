// The help pager: the help text shown page by page at start.
#pragma once

#include <string_view>

namespace help {

// The help file's name, looked for as help_location.h describes.
inline constexpr char HelpFileName[] = "Tavelmirdon.hlp";
// The tag placed after the title of every help page.
inline constexpr char HelpTag[] = " [t\xE1j\xE9koztat\xF3]";
// Shown, bright, when no help file can be opened.
inline constexpr char MissingFileMessage[] = "  Nincs meg a t\xE1j\xE9koztat\xF3 f\xE1jl!!!  ";
// The most help lines on one page.
inline constexpr int kPageLines = 18;

// Shows the help file `fileName` under `title` (which ends with carriage
// return and line feed) marked with the tag, one page at a time, each page
// followed by a wait for a key. Without a help file it says so and waits
// for one key. A read failure after the file opened ends the program with
// a runtime error report (runtime_error.h).
void ShowHelp(std::string_view fileName, std::string_view title);

}  // namespace help
