// The generator families' speed goals, in process, printed as Markdown
// rows (medians of RUNS rounds).
//   lcg_families_bench [RUNS]
//
// 1. The spectral test of MRG32k3a (the combination of its two order-3
//    components), t = 2..32 (goal <= 1 s on one core).
// 2. The jump of MRG32k3a by 2^127: A^N for both components (goal < 100 us).
// 3. An MRG of order 8 modulo 2^61 - 1, t = 2..8, against the LCG of the
//    same modulus (goal: at most twice its time).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "lcg/families/family_lattice.h"
#include "lcg/families/multiple_recursive.h"
#include "lcg/lattice/spectral_test.h"

namespace {

using Clock = std::chrono::steady_clock;
using lcg::Natural;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename Work>
double MeanSeconds(int calls, int rounds, Work work) {
    std::vector<double> means;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        for (int i = 0; i < calls; ++i) work();
        means.push_back(std::chrono::duration<double>(Clock::now() - start).count() / calls);
    }
    return Median(means);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    const Natural m1(4294967087u), m2(4294944443u);
    const lcg::Mrg first = lcg::CheckedMrg(m1, {Natural(0), Natural(1403580), m1 - Natural(810728)});
    const lcg::Mrg second = lcg::CheckedMrg(m2, {Natural(527612), Natural(0), m2 - Natural(1370589)});
    std::printf("| Case | Time | Goal |\n|---|---|---|\n");
    const double spectral = MeanSeconds(1, rounds, [&] {
        lcg::FamilySpectralTest test({first, second});
        for (unsigned t = 2; t <= 32; ++t) test.Next();
    });
    std::printf("| MRG32k3a spectral test, t = 2..32 | %.3f s | <= 1 s |\n", spectral);
    const double jump = MeanSeconds(200, rounds, [&] {
        const lcg::ResidueMatrix a = lcg::JumpMatrix(first, Natural::PowerOfTwo(127));
        const lcg::ResidueMatrix b = lcg::JumpMatrix(second, Natural::PowerOfTwo(127));
        if (a.empty() || b.empty()) std::abort();
    });
    std::printf("| MRG32k3a jump by 2^127 (both matrices) | %.1f us | < 100 us |\n", jump * 1e6);
    const Natural m = Natural::PowerOfTwo(61) - Natural(1);
    const lcg::Mrg order8 = lcg::CheckedMrg(m, {Natural(123456789), Natural(987654321), Natural(5), Natural(7),
                                                  Natural(11), Natural(13), Natural(17), Natural(1234567)});
    const double mrg = MeanSeconds(50, rounds, [&] {
        lcg::FamilySpectralTest test({order8});
        for (unsigned t = 2; t <= 8; ++t) test.Next();
    });
    const double lcgTime = MeanSeconds(50, rounds, [&] {
        lcg::SpectralTest test(Natural(123456789), m);
        for (unsigned t = 2; t <= 8; ++t) test.Next();
    });
    std::printf("| MRG of order 8 mod 2^61 - 1, t = 2..8 | %.1f us (LCG %.1f us, ratio %.2f) | <= 2 x LCG |\n", mrg * 1e6,
                lcgTime * 1e6, mrg / lcgTime);
    return 0;
}
