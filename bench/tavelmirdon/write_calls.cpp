// The write calls and bytes of the longest examination's screen, traced.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "figures.h"

namespace bench {
namespace {

constexpr milliseconds kTracedDeadline{60000};

std::string FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        std::size_t colon = rest.find(':');
        std::filesystem::path candidate = std::filesystem::path(rest.substr(0, colon)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    throw std::runtime_error(name + " is not installed");
}

// The result of a traced call: the number after its last "= ".
long Result(const std::string& line) {
    std::size_t equals = line.rfind("= ");
    return equals == std::string::npos ? -1 : std::stol(line.substr(equals + 2));
}

// Counts the writes between the read that took the key starting the screen
// (the one space) and the next read of the keyboard.
WriteCalls CountScreenWrites(const std::string& log) {
    std::ifstream trace(log);
    WriteCalls calls;
    bool inScreen = false;
    bool seen = false;
    std::string line;
    while (std::getline(trace, line)) {
        if (line.starts_with("read(0, ")) {
            if (inScreen) break;
            inScreen = line.starts_with("read(0, \"\\x20\", ");
            seen = seen || inScreen;
        } else if (inScreen && line.starts_with("write(")) {
            ++calls.writes;
            if (line.starts_with("write(1, ")) calls.bytes += std::max(Result(line), 0L);
        }
    }
    if (!seen) throw std::runtime_error("the trace shows no key starting the examination");
    return calls;
}

}  // namespace

WriteCalls MeasureWriteCalls(const Setup& setup) {
    std::string log = setup.workDir + "/write-calls.trace";
    Child program(ProgramLaunch(
        setup, {FindInPath("strace"), "-o", log, "-e", "trace=read,write", "-xx", "-s", "4"}));
    std::size_t mark = AnswerParameters(program, kLongest, 0);
    program.Send(kAnyKey);
    program.WaitFor(kContinuePrompt, mark, kTracedDeadline);
    program.WaitAsleep(kTracedDeadline);
    program.Send(kEsc);
    program.WaitExit(kTracedDeadline);
    WriteCalls calls = CountScreenWrites(log);
    std::filesystem::remove(log);
    return calls;
}

}  // namespace bench
