// What the program shows, and how to bring it to each of its waits: shared
// by the end-to-end tests. Texts are UTF-8, as the terminal shows them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

// ---- Screen texts ----

inline const std::string kParameterTitle = "Tavelmirdon véletlenszám-generátor -- paraméterek";
inline const std::string kParameterTitleRow = std::string(15, ' ') + kParameterTitle;
inline const std::string kExamTitle = "Tavelmirdon véletlenszám-generátor -- vizsgálat";
inline const std::string kExamTitleRow = std::string(16, ' ') + kExamTitle;
inline const std::string kHelpTitleRow =
    std::string(9, ' ') + "Tavelmirdon véletlenszám-generátor -- használat [tájékoztató]";
inline const std::string kMissingFile = "  Nincs meg a tájékoztató fájl!!!";
inline const std::vector<std::string> kPrompts = {"b (>0):", "c (>0):", "m (>1):", "R0 (>=0):"};
inline const std::string kVerdictLead = "A paraméterek az állítás elvárásait ";
inline const std::string kMet = "teljesíti. A periódushossz:";
inline const std::string kNotMet = "nem teljesíti. A periódushossz<";
inline const std::string kAperiodic = "Aperiodikus szakasz hossza:";
inline const std::string kPeriod = "Periódushossz:";
inline const std::string kContinue = "Folytassuk? (.../Esc)";
// The continue prompt's row as shown, and whole with its 80 columns.
inline const std::string kContinueRow = std::string(29, ' ') + kContinue;
inline const std::string kContinueRowWhole = kContinueRow + std::string(30, ' ');

// ---- Colours as the terminal's palette numbers ----

inline constexpr int kBlack = 0;
inline constexpr int kLightGrey = 7;
inline constexpr int kYellow = 11;  // the console's yellow 14 is the terminal's bright yellow
inline constexpr int kWhite = 15;

// ---- Help files ----

inline constexpr int kHelpPageLines = 18;
// Help text of `count` lines "Help line 01", ...
std::string NumberedHelp(int count);
Options WithHelp(std::string bytes);

// ---- Reaching each wait (80 x 25) ----

// A fresh parameter screen waiting at "b (>0):".
::testing::AssertionResult AtFirstPrompt(Terminal& t);
// "1" typed at the first prompt.
::testing::AssertionResult MidLine(Terminal& t);
// The first page of a 40-line numbered help file, waiting for its key.
::testing::AssertionResult AtHelpPage(Terminal& t);
// Answers the prompts of a fresh parameter screen in turn, each once it
// stands with the cursor after it.
::testing::AssertionResult AnswerPrompts(Terminal& t, const std::vector<std::string>& answers);
// The examination's wait after the verdict of 5, 3, 16, 7.
::testing::AssertionResult AtExaminationWait(Terminal& t);
// The continue prompt after the first pass of 5, 3, 16, 7.
::testing::AssertionResult AtContinuePrompt(Terminal& t);
// The examination has ended: the continue prompt stands, with the cursor
// in column 1 two rows below it, where the program waits for its key. Seeing
// the prompt alone is not enough: the rows after it may not have come yet.
::testing::AssertionResult ContinuePromptShown(Terminal& t, Deadline deadline = kDefaultDeadline);

// A wait, with the help file it needs.
struct WaitPoint {
    const char* name;
    int helpLines;  // lines of the help file; 0: an empty one
    ::testing::AssertionResult (*reach)(Terminal&);
};
void PrintTo(const WaitPoint& wait, std::ostream* os);

inline const WaitPoint kAtFirstPrompt{"AtFirstPrompt", 0, AtFirstPrompt};
inline const WaitPoint kMidLine{"MidLine", 0, MidLine};
inline const WaitPoint kAtHelpPage{"AtHelpPage", 40, AtHelpPage};
inline const WaitPoint kAtExaminationWait{"AtExaminationWait", 0, AtExaminationWait};
inline const WaitPoint kAtContinuePrompt{"AtContinuePrompt", 0, AtContinuePrompt};

}  // namespace e2e
