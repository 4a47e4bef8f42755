// Dimension by dimension, stopping at the first proof that the candidate
// cannot reach the threshold.
#include "lcg/search/candidate_score.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "lcg/lattice/spectral_test.h"

namespace lcg {
namespace {

constexpr double kHarmonicMargin = 1e-9;

}  // namespace

std::optional<std::vector<double>> ScoreCandidate(const Natural& b, const Natural& latticeModulus, unsigned dimensions,
                                                  SearchScore score, double threshold, double floor,
                                                  const ReductionEngine& engine) {
    if (dimensions < 2 || dimensions > 32) throw std::out_of_range("lattice dimension outside 2..32");
    SpectralTest test(b, latticeModulus, engine);
    std::vector<double> figures;
    figures.reserve(dimensions - 1);
    // For harmonic: the weights 1/(t-1), their sum, and the weighted sum so far.
    double weights = 0;
    for (unsigned t = 2; t <= dimensions; ++t) weights += 1.0 / (t - 1);
    double done = 0, doneWeights = 0;
    for (unsigned t = 2; t <= dimensions; ++t) {
        double needed = threshold;
        if (score == SearchScore::kHarmonic && std::isfinite(threshold)) {
            const double weight = 1.0 / (t - 1);
            const double after = weights - doneWeights - weight;  // f = 1 for every t after this one
            needed = (threshold * weights - done - after) / weight - kHarmonicMargin;
        }
        const auto result = test.NextIfAtLeast(std::max(needed, floor));
        if (!result || result->figure < floor) return std::nullopt;
        figures.push_back(result->figure);
        done += result->figure / (t - 1);
        doneWeights += 1.0 / (t - 1);
    }
    return figures;
}

}  // namespace lcg
