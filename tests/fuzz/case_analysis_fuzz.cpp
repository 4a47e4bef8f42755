// Fuzz target: one lcg-period case end to end, from its fields to both
// reports. The first byte picks the options (the cycle structure, a few
// values, JSON); the rest is one line of fields "B C M [X0]". Whatever the
// line, no exception may escape: a bad field is reported by the reader, and
// every good case is answered. For a modulus up to 2^12 the answer is held
// to a brute-force walk over every start value.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lcg/period/analysis.h"
#include "lcg_period/input/batch_reader.h"
#include "lcg_period/input/case_fields.h"
#include "lcg_period/report/human_report.h"
#include "lcg_period/report/json_report.h"
#include "property.h"

namespace {

using lcg::Natural;

constexpr std::uint64_t kBruteForceLimit = 1 << 12;

struct Walk {
    std::uint64_t tail;
    std::uint64_t period;
};

std::uint64_t Next(std::uint64_t x, std::uint64_t b, std::uint64_t c, std::uint64_t m) { return (b * x + c) % m; }

// The tail and period from x, below m, by marking the steps.
Walk WalkFrom(std::uint64_t x, std::uint64_t b, std::uint64_t c, std::uint64_t m) {
    std::vector<std::int64_t> seenAt(m, -1);
    for (std::int64_t step = 0;; ++step) {
        if (seenAt[x] >= 0) return {static_cast<std::uint64_t>(seenAt[x]), static_cast<std::uint64_t>(step - seenAt[x])};
        seenAt[x] = step;
        x = Next(x, b, c, m);
    }
}

// Every cycle length with its number of cycles.
std::map<std::uint64_t, std::uint64_t> CyclesByWalking(std::uint64_t b, std::uint64_t c, std::uint64_t m) {
    std::map<std::uint64_t, std::uint64_t> points;  // length -> points on cycles of that length
    for (std::uint64_t x = 0; x < m; ++x) {
        const Walk walk = WalkFrom(x, b, c, m);
        if (walk.tail == 0) ++points[walk.period];
    }
    std::map<std::uint64_t, std::uint64_t> cycles;
    for (const auto& [length, count] : points) cycles[length] = count / length;
    return cycles;
}

void CheckAgainstWalking(const lcg::AnalysisRequest& request, const lcg::Analysis& analysis) {
    const lcg::Generator& g = request.generator;
    if (g.m > Natural(kBruteForceLimit)) return;
    const auto m = static_cast<std::uint64_t>(g.m.Low());
    const auto b = static_cast<std::uint64_t>((g.b % g.m).Low());
    const auto c = static_cast<std::uint64_t>((g.c % g.m).Low());
    if (analysis.run) {
        std::uint64_t x = 0;
        std::uint64_t extra = 0;
        if (*request.x0 >= g.m) {
            x = Next(static_cast<std::uint64_t>((*request.x0 % g.m).Low()), b, c, m);
            extra = 1;
        } else {
            x = static_cast<std::uint64_t>(request.x0->Low());
        }
        const Walk walk = WalkFrom(x, b, c, m);
        property::Require(analysis.run->tail == Natural(walk.tail + extra), "the tail is the walked tail");
        property::Require(analysis.run->period == Natural(walk.period), "the period is the walked period");
    }
    if (analysis.cycles) {
        std::map<std::uint64_t, std::uint64_t> got;
        for (const lcg::CycleCount& cycle : analysis.cycles->cycles)
            got[static_cast<std::uint64_t>(cycle.length.Low())] = static_cast<std::uint64_t>(cycle.count.Low());
        property::Require(got == CyclesByWalking(b, c, m), "the cycles are the walked cycles");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t options = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (text.find('\n') != std::string_view::npos) return 0;  // one line
    const lcgperiod::BatchLine line = lcgperiod::ClassifyLine(text, 1);
    if (line.kind != lcgperiod::LineKind::kCase) return 0;
    const bool cycles = (options & 1) != 0;
    const bool json = (options & 2) != 0;
    const std::size_t values = options >> 4;
    try {
        const lcgperiod::CaseParse parsed = lcgperiod::ParseCase(line.fields, cycles, values);
        if (!parsed.request) return 0;
        const lcg::Analysis analysis = lcg::Analyse(*parsed.request);
        const std::string report = json ? lcgperiod::JsonReport(*parsed.request, analysis)
                                        : lcgperiod::HumanReport(*parsed.request, analysis, std::nullopt);
        property::Require(!report.empty(), "every case gets a report");
        CheckAgainstWalking(*parsed.request, analysis);
    } catch (const std::exception& fault) {
        std::fprintf(stderr, "exception: %s\n", fault.what());
        property::Require(false, "no exception escapes a case");
    }
    return 0;
}
