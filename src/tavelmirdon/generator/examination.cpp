// The examination screen and its listing of index and value pairs.
#include "tavelmirdon/generator/examination.h"

#include <cstdint>

#include "tavelmirdon/generator/generator_state.h"
#include "tavelmirdon/generator/sequence_run.h"
#include "tavelmirdon/screen/colours.h"
#include "tavelmirdon/screen/console.h"
#include "tavelmirdon/screen/toolkit.h"

namespace generator {
namespace {

constexpr const char* kTitle = "Tavelmirdon v\xE9letlensz\xE1m-gener\xE1tor -- vizsg\xE1lat\r\n";
constexpr const char* kSeparator = ".:";
constexpr const char* kAperiodicLabel = "Aperiodikus szakasz hossza:";
constexpr const char* kPeriodLabel = "Peri\xF3" "dushossz:";

constexpr int kValueWidth = 4;
constexpr int kLastEntryStart = 70;  // a row holds entries up to this column
// Indexes in white, values in yellow, the rest of the screen light grey.
constexpr int kIndexColour = colours::kWhite;
constexpr int kValueColour = colours::kYellow;
constexpr int kTextColour = colours::kLightGrey;

// Decimal digits of a non-negative number.
int DigitCount(std::int32_t x) {
    int digits = 1;
    while (x >= 10) {
        x /= 10;
        ++digits;
    }
    return digits;
}

// Four columns for an index, one more than its digits from four digits on,
// so that a space always parts it from the value before it.
int IndexWidth(std::int32_t k) {
    const int digits = DigitCount(k);
    return digits >= 4 ? digits + 1 : 4;
}

// An entry starts a new row past column 70 or when it would not fit whole.
void StartRowIfNeeded(int entryWidth) {
    const int column = console::CursorColumn();
    if (column <= 1) return;
    const bool fits = column - 1 + entryWidth <= console::ScreenSize().columns;
    if (column > kLastEntryStart || !fits) console::EndLine();
}

// One listing entry: the index in white, ".:", the value in yellow.
void ShowPair(std::int32_t k, std::int16_t v) {
    const int indexWidth = IndexWidth(k);
    const int valueWidth = DigitCount(v) > kValueWidth ? DigitCount(v) : kValueWidth;
    StartRowIfNeeded(indexWidth + 2 + valueWidth);
    console::SetForeground(kIndexColour);
    console::WriteInt(k, indexWidth);
    console::WriteText(kSeparator, 0);
    console::SetForeground(kValueColour);
    console::WriteInt(v, kValueWidth);
    console::SetForeground(kTextColour);
}

// The two lengths under the listing, after one empty row.
void ShowLengths() {
    if (console::CursorColumn() > 1) console::EndLine();
    console::EndLine();
    const std::int32_t steps = StepCount();
    console::WriteText(kAperiodicLabel, 0);
    console::WriteInt(steps, 0);
    console::EndLine();
    console::WriteText(kPeriodLabel, 0);
    console::WriteInt(steps - IndexOfValue(ValueAt(steps)), 0);
    console::EndLine();
}

}  // namespace

// The screen waits for a key first, so the verdict stays readable.
void ExamineSequence() {
    console::SetForeground(kTextColour);
    toolkit::ShowTitle(kTitle, -1);
    StartRun();
    ShowPair(0, State.R);
    bool repeated = false;
    while (!repeated) {
        repeated = TakeStep();
        ShowPair(StepCount(), ValueAt(StepCount()));
    }
    ShowLengths();
}

}  // namespace generator
