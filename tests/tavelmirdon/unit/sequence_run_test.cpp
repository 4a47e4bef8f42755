// The run of the generator to its first repeated value: values, the two
// lengths, and runs that reach the ends of the tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tavelmirdon/generator/generator_state.h"
#include "tavelmirdon/generator/sequence_run.h"

namespace {

struct Lengths {
    std::int32_t aperiodic;
    std::int32_t period;
};

// Runs to the repeat as the examination does and gives both lengths.
Lengths RunToRepeat(int b, int c, int m, int r0) {
    generator::State = {static_cast<std::int16_t>(b), static_cast<std::int16_t>(c),
                        static_cast<std::int16_t>(m), static_cast<std::int16_t>(r0), -1};
    generator::StartRun();
    while (!generator::TakeStep()) {
    }
    const std::int32_t steps = generator::StepCount();
    return {steps, steps - generator::IndexOfValue(generator::ValueAt(steps))};
}

std::vector<int> Values() {
    std::vector<int> values;
    for (std::int32_t k = 0; k <= generator::StepCount(); ++k) values.push_back(generator::ValueAt(k));
    return values;
}

TEST(SequenceRun, ListsEveryValueUpToTheRepeat) {
    const Lengths lengths = RunToRepeat(5, 3, 16, 7);
    EXPECT_EQ(Values(), (std::vector<int>{7, 6, 1, 8, 11, 10, 5, 12, 15, 14, 9, 0, 3, 2, 13, 4, 7}));
    EXPECT_EQ(lengths.aperiodic, 16);
    EXPECT_EQ(lengths.period, 16);
    EXPECT_EQ(generator::State.R, 7) << "R is the last value generated";
}

TEST(SequenceRun, RepeatInsideTheRun) {
    const Lengths lengths = RunToRepeat(2, 1, 10, 0);
    EXPECT_EQ(Values(), (std::vector<int>{0, 1, 3, 7, 5, 1}));
    EXPECT_EQ(generator::IndexOfValue(1), 1);
    EXPECT_EQ(lengths.aperiodic, 5);
    EXPECT_EQ(lengths.period, 4);
}

struct RunCase {
    int b, c, m, r0;
    std::int32_t aperiodic, period;
};

const RunCase kRuns[] = {
    {5, 3, 16, 20, 17, 16},             // start above the modulus never recurs
    {1, 1, 2, 0, 2, 2},                 // smallest modulus
    {3, 3, 16, 0, 8, 8},                // verdict not met: shorter period
    {21, 1, 1000, 1000, 1001, 1000},    // past 1000 steps
    {21, 1, 1000, 1001, 1001, 1000},    // start value past 1000
    {1, 1, 32767, 0, 32767, 32767},     // full period of the largest modulus
    {1, 1, 32767, 32767, 32768, 32767}, // the longest run of all
    {32767, 32767, 32767, 32767, 2, 1}, // largest product: 0 then 0
    {32767, 32767, 32766, 32767, 32767, 32766}, // b*R + c near 2^30 stays exact
    {2, 1, 7, 6, 1, 1},                 // a fixed point: 6 -> 6
};

TEST(SequenceRun, LengthsOfEdgeRuns) {
    for (const RunCase& r : kRuns) {
        const Lengths lengths = RunToRepeat(r.b, r.c, r.m, r.r0);
        EXPECT_EQ(lengths.aperiodic, r.aperiodic) << "b=" << r.b << " c=" << r.c << " m=" << r.m << " R0=" << r.r0;
        EXPECT_EQ(lengths.period, r.period) << "b=" << r.b << " c=" << r.c << " m=" << r.m << " R0=" << r.r0;
    }
}

// A value seen in the previous run must not end this one early.
TEST(SequenceRun, EachRunStartsWithNoValueSeen) {
    RunToRepeat(1, 1, 32767, 0);
    const Lengths lengths = RunToRepeat(5, 3, 16, 7);
    EXPECT_EQ(lengths.aperiodic, 16);
    EXPECT_EQ(lengths.period, 16);
}

// One step is exact over the whole entry range, checked in 64 bits.
TEST(SequenceRun, NextValueIsExactAtTheLargestOperands) {
    const int params[][3] = {{32767, 32767, 32766}, {32767, 1, 32749}, {12345, 32767, 2}, {32000, 31999, 30001}};
    for (const auto& p : params) {
        generator::State = {static_cast<std::int16_t>(p[0]), static_cast<std::int16_t>(p[1]),
                            static_cast<std::int16_t>(p[2]), 0, 32767};
        const std::int64_t expected = (std::int64_t{p[0]} * 32767 + p[1]) % p[2];
        EXPECT_EQ(generator::NextValue(), expected);
        EXPECT_EQ(generator::State.R, expected);
    }
}

}  // namespace
