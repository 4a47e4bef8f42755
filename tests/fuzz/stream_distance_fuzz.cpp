// Fuzz target: the distance between two states against walking the
// generator, for M up to 2^12. The input gives M, B, C, X and Y, two bytes
// each; the walk from X records where each value is first met, and the
// reason for a value never met is checked by walking from that value.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lcg/factoring/factorisation.h"
#include "lcg/streams/distance.h"
#include "lcg/streams/jump.h"
#include "property.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 10) return 0;
    auto word = [&](std::size_t i) { return static_cast<unsigned>(data[2 * i] | (data[2 * i + 1] << 8)); };
    const unsigned m = 1 + word(0) % 4096;
    const unsigned b = word(1) % m;
    const unsigned c = word(2) % m;
    const unsigned x = word(3) % m;
    const unsigned y = word(4) % m;
    const lcg::Generator g{lcg::Natural(b), lcg::Natural(c), lcg::Natural(m)};
    const lcg::StreamGenerator streams = lcg::PrepareStreams(g, lcg::FactoriseModulus(lcg::Natural(m)));
    std::vector<long> first(m, -1);
    unsigned v = x;
    for (long n = 0; first[v] < 0; ++n) {
        first[v] = n;
        v = (b * v + c) % m;
    }
    const lcg::Distance d = lcg::StepsBetween(streams, lcg::Natural(x), lcg::Natural(y));
    if (first[y] >= 0) {
        property::Require(d.steps.has_value(), "a value the walk meets is reached");
        property::Require(*d.steps == lcg::Natural(static_cast<unsigned>(first[y])), "the distance is the first meeting");
        property::Require(lcg::JumpFrom(g, *d.steps, lcg::Natural(x)) == lcg::Natural(y), "the jump lands on Y");
    } else {
        property::Require(!d.steps.has_value(), "a value the walk never meets is never reached");
        bool onCycle = false;
        v = y;
        for (unsigned n = 0; n < m && !onCycle; ++n) {
            v = (b * v + c) % m;
            onCycle = v == y;
        }
        property::Require((d.reason == lcg::Unreached::kAnotherCycle) == onCycle, "the reason is true");
    }
    return 0;
}
