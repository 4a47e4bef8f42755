// Screen texts and the ways to each wait of the program.
#include "program.h"

namespace e2e {

std::string NumberedHelp(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "Help line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\n";
    return text;
}

Options WithHelp(std::string bytes) {
    Options options;
    options.helpFile = std::move(bytes);
    return options;
}

void PrintTo(const WaitPoint& wait, std::ostream* os) { *os << wait.name; }

::testing::AssertionResult AtFirstPrompt(Terminal& t) {
    // Column 8 is the cell right after the seven characters of "b (>0):".
    if (auto shown = t.WaitForRow(3, kPrompts[0]); !shown) return shown;
    return t.WaitForCursor(3, 8);
}

::testing::AssertionResult MidLine(Terminal& t) {
    if (auto ready = AtFirstPrompt(t); !ready) return ready;
    t.Send("1");
    if (auto shown = t.WaitForRow(3, "b (>0):1"); !shown) return shown;
    // One typed character moves the cursor from column 8 to 9.
    return t.WaitForCursor(3, 9);
}

::testing::AssertionResult AtHelpPage(Terminal& t) {
    // The page's last line, number kHelpPageLines, is waited for first, so the title and cursor
    // are checked on a finished page.
    if (auto shown = t.WaitForRow(20, "Help line 18"); !shown) return shown;
    if (auto title = t.WaitForRow(1, kHelpTitleRow); !title) return title;
    return t.WaitForCursor(21, 1);
}

::testing::AssertionResult AnswerPrompts(Terminal& t, const std::vector<std::string>& answers) {
    for (std::size_t i = 0; i < answers.size(); ++i) {
        // Prompt i stands on row 3 + i, with the cursor one past its bytes: "R0 (>=0):" has 9, so
        // column 10. The answers must number at most kPrompts.size().
        const int row = 3 + int(i);
        if (auto shown = t.WaitForRow(row, kPrompts[i]); !shown) return shown;
        if (auto at = t.WaitForCursor(row, int(kPrompts[i].size()) + 1); !at) return at;
        t.Send(answers[i] + "\r");
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult AtExaminationWait(Terminal& t) {
    if (auto answered = AnswerPrompts(t, {"5", "3", "16", "7"}); !answered) return answered;
    if (auto verdict = t.WaitForText(7, kVerdictLead); !verdict) return verdict;
    return t.WaitForCursor(9, 1);
}

::testing::AssertionResult AtContinuePrompt(Terminal& t) {
    if (auto waiting = AtExaminationWait(t); !waiting) return waiting;
    // The examination waits for any key; a space is sent.
    t.Send(" ");
    return ContinuePromptShown(t);
}

::testing::AssertionResult ContinuePromptShown(Terminal& t, Deadline deadline) {
    return t.WaitUntil(
        [&t] {
            // FindRow gives 0 when no row matches, hence the check.
            const int row = t.FindRow(kContinueRow);
            return row > 0 && t.Cursor() == Position{row + 2, 1};
        },
        "the continue prompt, the cursor two rows below it", deadline);
}

}  // namespace e2e
