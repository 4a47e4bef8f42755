// An Up arrow whose bytes arrive apart must still be one key: at the continue
// prompt it starts the next pass with its key code (72, "H") typed.
#include <time.h>

#include <algorithm>
#include <stdexcept>

#include "figures.h"

namespace bench {
namespace {

constexpr std::string_view kUpArrow = "\x1b[A";
constexpr char kUpCode = 'H';

// The text after `from` with escape sequences taken out.
std::string VisibleText(const std::string& output, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < output.size(); ++i) {
        if (output[i] != '\x1b') {
            text += output[i];
            continue;
        }
        if (i + 1 < output.size() && output[i + 1] == '[') {
            i += 2;
            while (i < output.size() && (output[i] < 0x40 || output[i] > 0x7E)) ++i;
        } else {
            ++i;
        }
    }
    return text;
}

void Sleep(milliseconds gap) {
    timespec time{0, static_cast<long>(gap.count()) * 1000000L};
    clock_nanosleep(CLOCK_MONOTONIC, 0, &time, nullptr);
}

}  // namespace

ArrowKey MeasureSlowArrow(const Setup& setup, milliseconds gap) {
    Child program(ProgramLaunch(setup));
    std::size_t mark = AnswerParameters(program, kShort, 0);
    program.Send(kAnyKey);
    program.WaitFor(kContinuePrompt, mark, kDeadline);
    program.WaitAsleep(kDeadline);
    std::size_t before = program.Output().size();
    ArrowKey result;
    Clock::time_point last = Clock::now();
    for (std::size_t i = 0; i < kUpArrow.size(); ++i) {
        if (i > 0) {
            Sleep(gap);
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - last).count();
            result.gapMs = std::max(result.gapMs, ms);
        }
        last = Clock::now();
        program.Send(kUpArrow.substr(i, 1));
    }
    try {
        std::size_t prompt = program.WaitFor(kFirstPrompt, before, kDeadline);
        program.WaitAsleep(kDeadline);
        result.oneKey = VisibleText(program.Output(), prompt).starts_with(kUpCode);
    } catch (const std::runtime_error&) {
        result.oneKey = false;  // the Esc was taken alone and ended the program
    }
    return result;
}

}  // namespace bench
