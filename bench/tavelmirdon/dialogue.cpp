// The four answers of the parameter screen and the wait for its verdict.
#include "dialogue.h"

namespace bench {
namespace {

// Both verdicts name the period ("...periódushossz:" or "...periódushossz<").
constexpr std::string_view kVerdict = "dushossz";

}  // namespace

Launch ProgramLaunch(const Setup& setup, std::vector<std::string> wrapper) {
    Launch launch;
    launch.argv = std::move(wrapper);
    launch.argv.push_back(setup.program);
    launch.cwd = setup.workDir;
    return launch;
}

std::size_t AnswerParameters(Child& child, const Parameters& parameters, std::size_t from) {
    struct Answer {
        std::string_view prompt;
        const std::string& typed;
    };
    const Answer answers[] = {{"b (>0):", parameters.b},
                              {"c (>0):", parameters.c},
                              {"m (>1):", parameters.m},
                              {"R0 (>=0):", parameters.r0}};
    std::size_t at = from;
    for (const Answer& answer : answers) {
        at = child.WaitFor(answer.prompt, at, kDeadline);
        child.Send(answer.typed + "\r");
    }
    child.WaitFor(kVerdict, at, kDeadline);
    child.WaitAsleep(kDeadline);
    return child.Output().size();
}

}  // namespace bench
