// The two number-theory libraries lcg-period could build on, timed on the
// same numbers: PARI's integer factoring (what gp's factor runs) and
// FLINT's. Each lives in a file of its own, since their headers do not mix.
#pragma once

#include <string>
#include <vector>

namespace lcgbench {

// Milliseconds for one factoring of the decimal number, and the primes
// found, in ascending order.
struct Factored {
    double ms = 0;
    std::vector<std::string> primes;
};

void StartPari();
Factored PariFactor(const std::string& decimal);
Factored FlintFactor(const std::string& decimal);
// Milliseconds for PARI's znorder(Mod(b, m)) in process, through the PARI
// this tool is linked with (Debian's shared library): what gp does, without
// gp's own static link.
double PariOrderMs(const std::string& b, const std::string& m);

// A random prime with exactly `bits` bits, from PARI's generator seeded
// by `seed`.
std::string PariRandomPrime(unsigned bits, unsigned long seed);

}  // namespace lcgbench
