// Driving the program on its pseudo-terminal to the screens the benchmarks
// time: the parameter prompts, the verdict, the continue prompt.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pty_child.h"

namespace bench {

// What every measurement needs to start its children.
struct Setup {
    std::string program;  // the Release build of the program
    std::string oneLine;  // a C++ program that prints one line and waits
    std::string workDir;  // holds an empty help file: no help pages come first
    int runs = 15;
};

struct Parameters {
    std::string b, c, m, r0;
};

inline const Parameters kLongest{"1", "1", "32767", "32767"};
inline const Parameters kShort{"5", "3", "16", "7"};
// Entries listed for the longest examination: steps 0 to 32768.
constexpr long kLongestEntries = 32769;

inline constexpr std::string_view kFirstPrompt = "b (>0):";
inline constexpr std::string_view kContinuePrompt = "Folytassuk? (.../Esc)";
inline constexpr std::string_view kEsc = "\x1b";
inline constexpr std::string_view kAnyKey = " ";

constexpr milliseconds kDeadline{10000};

Launch ProgramLaunch(const Setup& setup, std::vector<std::string> wrapper = {});

// Answers the four prompts from offset `from` and waits, the verdict shown,
// until the program waits for the key that starts the examination. Returns
// the offset of the output's end.
std::size_t AnswerParameters(Child& child, const Parameters& parameters, std::size_t from);

}  // namespace bench
