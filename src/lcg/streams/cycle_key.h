// Which cycle a point lies on, as a key: two points on cycles get equal keys
// exactly when they lie on one cycle. Grouping many points by their keys
// takes one key each, where comparing each with one point of every cycle
// met before takes as many distances as there are cycles.
//
// The map is split over the prime powers q = p^e of M. On a part where the
// map contracts, a point on a cycle is the fixed point: nothing to tell.
// On the others each cycle has an invariant of its own:
//   - p odd, B ≢ 1 (mod p): u = (B - 1)·x + C moves as u -> B·u, so the
//     cycle of x is the coset u·<B>; with v = v_p(u) and w = u / p^v, a unit
//     mod p^(e-v) in a cyclic group, the coset is told by w^L, L the order
//     of B there (the cycle length): x -> x^L has exactly <B> as its kernel;
//   - p odd, B ≡ 1 (mod p): the cycle of x is x + p^v·Z, v = v_p(u) (S(n)
//     takes every value mod p^(e-v)), told by v and x mod p^v;
//   - p = 2, B = 1: the cycle is x + C·Z, told by x mod 2^v_2(C);
//   - p = 2, B ≠ 1: with d = v_2(B - 1), u = (B - 1)·x + C mod 2^(e+d)
//     tells x and moves as u -> B·u; w = u / 2^v is a unit mod 2^j, and
//     for B ≡ 1 (mod 4) the powers of B are the units ≡ 1 mod 2^min(d, j),
//     so the coset w·<B> is told by w mod 2^min(d, j); for B ≡ 3 (mod 4)
//     the powers of B² are those ≡ 1 mod 2^min(a, j), a = v_2(B² - 1), and
//     the coset by the lesser of w and w·B mod 2^min(a, j).
// A point of M is on a cycle of every part; the cycle through it is one of
// the lcm(L_i) long ones inside the product of its parts' cycles. With
// n_i the steps from a fixed point of each part's cycle (the first met) to
// the point's part, that cycle is the class of (n_i) under adding one t to
// every n_i mod L_i; its least member (lexicographically) is found part by
// part, each step narrowing the t left to a congruence. One discrete
// logarithm a part, and none for the first point of a part's cycle. The
// steps between two points of one cycle then follow from their n_i alone:
// the least t with t ≡ n_i(to) - n_i(from) (mod L_i) on every part.
#pragma once

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/streams/congruence.h"
#include "lcg/streams/distance.h"

namespace lcg {

// Where a point lies: the key of its cycle, and on each part that does
// not contract n_i mod L_i.
struct CyclePlace {
    std::vector<Natural> key;
    std::vector<Congruence> steps;
};

class CycleKeys {
public:
    // `cancellation` bounds the discrete logarithms (distance.h).
    explicit CycleKeys(const StreamGenerator& g, const Cancellation& cancellation = {});

    // point below M and on a cycle. Throws LogOutOfReach as the distance does.
    CyclePlace PlaceOf(const Natural& point);

    // The steps from one point to another of the same cycle (equal keys),
    // both placed by this object.
    static Natural StepsAlong(const CyclePlace& from, const CyclePlace& to);

private:
    const StreamGenerator& g_;
    Cancellation cancellation_;
    // For each part, its cycles met so far: invariant -> the first point.
    std::vector<std::map<std::pair<Natural, Natural>, u128>> firstOnCycle_;
};

}  // namespace lcg
