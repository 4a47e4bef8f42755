// What a call of the analysis API returns: its value, or an Error that
// carries the facts a message needs (which parameter, its value, the
// bounds, the module, the prime). The API words nothing: the command line
// and the Python module each say it in their own terms.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

#include "lcg/arithmetic/natural.h"

namespace lcgapi {

// The parameters of the API's calls.
enum class Parameter {
    kB, kC, kM, kX0,             // a case
    kX, kY,                      // the states of a distance
    kN,                          // the steps of a jump
    kValues,                     // how many values of a run
    kDimensions,                 // the lattice's highest dimension
    kPoints,                     // the points of a picture
    kWindowX, kWindowY, kWindowWidth,  // a window of the graph
    kLimit,                      // the most pairs of a window
    kTimeout,                    // seconds for a discrete logarithm
    kSeed,                       // a seed of a list (Error::index: which)
    kLength,                     // the draws within which streams overlap
    kModulus, kMultiplierBits, kMinFigure, kTop, kCandidates,  // a search
    kSearchSeed, kShard, kThreads,
};

enum class ErrorKind {
    kOutOfRange,       // parameter, value, least, most
    kNotBelowM,        // parameter, value; most = M
    kValuesWithoutX0,  // values asked for without a start
    kTooManyPairs,     // most = the limit; counted with total, else estimate
    kModuleMissing,    // module (its file), reason (the engine's words)
    kOutOfTime,        // prime, largestFactor, seconds
    kInterrupted,      // stopped by the caller
    kNeedsCandidates,  // a search's seed without its candidates
    // A search's run (search_run.h): module = the checkpoint's path,
    // reason = the detail in words.
    kCheckpointUnwritable,  // no file to replace, or its write failed
    kCheckpointUnreadable,  // reason: the system's words
    kNotACheckpoint,        // reason: what the file does not prove
    kOtherSearch,           // a checkpoint of another search
    kCheckpointUntrusted,   // reason: the entry whose figures are wrong
    kSearchFailed,          // reason: the candidates or the engine's words
};

struct Error {
    ErrorKind kind = ErrorKind::kOutOfRange;
    Parameter parameter = Parameter::kB;
    lcg::Natural value, least, most;
    std::string module, reason;
    lcg::Natural prime, largestFactor;
    double real = 0;        // a real out of range: seconds, a figure
    double seconds = 0;     // kOutOfTime: the time each logarithm had
    std::size_t index = 0;  // kSeed: its place in the list, from 0
    bool counted = false;   // kTooManyPairs: total is exact
    lcg::Natural total;
    long double estimate = 0;
};

// A value or an error.
template <typename T>
class Outcome {
public:
    Outcome(T value) : held_(std::move(value)) {}  // NOLINT: a value is an outcome
    Outcome(Error error) : held_(std::move(error)) {}  // NOLINT: so is an error

    bool Ok() const { return held_.index() == 0; }
    explicit operator bool() const { return Ok(); }
    const T& Value() const& { return std::get<0>(held_); }
    T&& Value() && { return std::get<0>(std::move(held_)); }
    const T& operator*() const& { return Value(); }
    const T* operator->() const { return &Value(); }
    const Error& Failure() const { return std::get<1>(held_); }

private:
    std::variant<T, Error> held_;
};

// An error of a value outside least .. most.
Error OutOfRange(Parameter parameter, const lcg::Natural& value, const lcg::Natural& least, const lcg::Natural& most);

// An error of a module that cannot be loaded, from the engine's exception.
Error ModuleMissing(const char* module, const std::string& reason);

}  // namespace lcgapi
