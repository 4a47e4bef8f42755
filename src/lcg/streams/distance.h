// The distance between two states: the least n >= 0 with f^n(X) = Y.
//
// By the Chinese remainder theorem f^n(X) = Y mod M exactly when it holds
// mod every prime power q = p^e of M, so the n of each part are found and
// intersected. On one part the n form one of four sets:
//   - p | B (the map contracts): the run from X reaches the fixed point
//     within e steps and its values before are distinct, so Y is met once
//     (n = n0), from some step on (Y the fixed point: n >= n0), or never;
//   - p does not divide B: the map is a bijection and the n are a
//     congruence n ≡ r (mod L), L the cycle length of X, or there are none.
// The congruence comes from the sequence u(n) = (B - 1)·x(n) + C, which
// obeys u(n+1) = B·u(n):
//   - p odd, B ≢ 1 (mod p): B - 1 is a unit, so x(n) = Y exactly when
//     B^n·u(0) = u_Y (mod q), a discrete logarithm in (Z/p^k)* once the
//     common power of p is divided out (moving the fixed point to 0);
//   - p odd, B ≡ 1 (mod p): x(n) - X = S(n)·u(0) with S(n) = 1 + B + ... +
//     B^(n-1), a congruence S(n) ≡ tau (mod p^k) solved digit by digit (for
//     B ≡ 1 mod q that is the linear n·C ≡ Y - X);
//   - p = 2, B ≠ 1: with d = v_2(B - 1), x(n) ≡ Y (mod 2^e) exactly when
//     u(n) ≡ (B - 1)·Y + C (mod 2^(e+d)), a 2-adic logarithm, O(e) bit
//     by bit, without any module; for B = 1 the linear congruence.
// The parts combine into the least n that is in every set. When there is
// none, Y is either on a cycle (then on another one than X's) or on a tail
// that the run from X does not pass through.
//
// Every step is exact. Only a logarithm mod a prime p whose p - 1 has a
// prime above kOwnLogLimit (discrete_log.h) leaves the word-size code; if
// that one does not finish in time, LogOutOfReach is thrown.
#pragma once

#include <optional>
#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/factoring/factorisation.h"
#include "lcg/period/generator.h"
#include "lcg/period/prime_power_generator.h"
#include "lcg/streams/cancellation.h"
#include "lcg/streams/congruence.h"

namespace lcg {

// The generator split over the prime powers of M, once for many questions.
struct StreamGenerator {
    Generator generator;  // b and c reduced mod m
    ModulusFactors factors;
    std::vector<PrimePowerGenerator> parts;
};

StreamGenerator PrepareStreams(const Generator& g, const ModulusFactors& factors);

enum class Unreached {
    kAnotherCycle,    // Y lies on a cycle that X does not run into
    kTailNotPassed,   // Y lies on a tail that the run from X does not pass
};

struct Distance {
    std::optional<Natural> steps;  // the least n; none when Y is never reached
    Unreached reason = Unreached::kAnotherCycle;  // when there is no n
};

// x and y below M. `cancellation` bounds the discrete logarithms beyond
// machine words: past its deadline LogOutOfReach, stopped Stopped.
Distance StepsBetween(const StreamGenerator& g, const Natural& x, const Natural& y,
                      const Cancellation& cancellation = {});

// Every n with f^n(x) = y mod one prime power, as one of the four sets.
struct PartSteps {
    enum class Kind { kNever, kOnce, kFrom, kEvery } kind;
    Natural first;      // kOnce, kFrom
    Congruence every;   // kEvery
};
PartSteps StepsOnPart(const PrimePowerGenerator& part, const ModulusPrime& prime, u128 x, u128 y,
                      const Cancellation& cancellation = {});

// True when y (below M) lies on a cycle.
bool OnCycle(const StreamGenerator& g, const Natural& y);

}  // namespace lcg
