// The two ways a generator family's question goes unanswered.
//
// FamilyInputError: the generator or state itself is not allowed (a last
// coefficient of zero, a state of the wrong length, moduli that share a
// prime, ...). Its message names the fault; front ends show it as it is.
//
// AnswerNotAvailable: the input is fine, but this library cannot give the
// answer exactly (the period of an MRG modulo a prime power, a factoring
// beyond 2^128). Its message says why.
#pragma once

#include <stdexcept>

namespace lcg {

class FamilyInputError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class AnswerNotAvailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace lcg
