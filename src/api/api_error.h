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
    kCoefficients,               // an MRG's (Error::index: which, component)
    kState,                      // a family's state (component)
    kStates,                     // a combination's states, one a component
    kComponents,                 // a combination's components
    kDeltas,                     // a combination's weights (index: which)
    kA, kLag, kCarry,            // a multiply-with-carry generator (kB: b)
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
    kFamily,           // a generator family's input: fault (FamilyFault)
};

// What is wrong with a generator family's input (ErrorKind::kFamily).
enum class FamilyFault {
    kNoCoefficients,        // kCoefficients
    kTooManyCoefficients,   // kCoefficients: value = how many, most
    kLastCoefficientZero,   // kCoefficients: most = m
    kWrongCount,            // kState, kStates, kDeltas: value given, most wanted
    kAllZero,               // kState
    kOneComponent,          // kComponents: value = how many
    kNotCoprime,            // kComponents: index and other, value and most their moduli
    kProductAboveLimit,     // kComponents: the product of the moduli above 2^128
    kDeltaNotUnit,          // kDeltas: index; value (reduced), most = its modulus
    kModulusAboveLimit,     // kM: a·b^r - 1 above 2^128
    kModulusBelowTwo,       // kM: a·b^r - 1 below 2
};

struct Error {
    ErrorKind kind = ErrorKind::kOutOfRange;
    Parameter parameter = Parameter::kB;
    lcg::Natural value, least, most;
    std::string module, reason;
    lcg::Natural prime, largestFactor;
    double real = 0;        // a real out of range: seconds, a figure
    double seconds = 0;     // kOutOfTime: the time each logarithm had
    std::size_t index = 0;  // kSeed: its place in the list, from 0; a family's coefficient, component, delta
    std::size_t other = 0;  // kNotCoprime: the other component
    std::size_t component = 0;  // a family's component of a coefficient or state
    bool negative = false;  // kOutOfRange of a signed value: value is its magnitude
    FamilyFault fault = FamilyFault::kNoCoefficients;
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
