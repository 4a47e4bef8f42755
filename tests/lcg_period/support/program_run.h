// Runs the built lcg-period with given arguments, standard input and
// environment, and collects its exit status and both outputs. Files stand
// in for the pipes, so no output size can block the program.
#pragma once

#include <string>
#include <vector>

namespace programrun {

struct Result {
    int status = -1;  // the exit status; 128 + signal when a signal ended it
    std::string out;
    std::string err;
};

// `environment` replaces the environment whole ("NAME=value" each).
Result RunProgram(const std::vector<std::string>& arguments, const std::string& input,
           const std::vector<std::string>& environment);

// The same with another copy of the program.
Result RunProgramAt(const std::string& binary, const std::vector<std::string>& arguments, const std::string& input,
                    const std::vector<std::string>& environment);

// The same with `setup` run in the child just before the program starts,
// its standard streams in place: to close one, point it elsewhere, or set a
// limit (setrlimit) for the program.
Result RunProgramWithSetup(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                           void (*setup)());
Result RunProgramIn(const std::string& binary, const std::vector<std::string>& arguments, const std::string& input,
                    const std::vector<std::string>& environment, void (*setup)());

// The English messages: the C.UTF-8 locale, no LANGUAGE.
inline const std::vector<std::string> kEnglish{"LC_ALL=C.UTF-8"};
// Hungarian without a generated locale: LANGUAGE is honoured under any
// locale but C.
inline const std::vector<std::string> kHungarian{"LC_ALL=C.UTF-8", "LANGUAGE=hu"};

}  // namespace programrun
