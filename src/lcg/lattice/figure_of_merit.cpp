// Normalisation constants and the figures through logarithms.
#include "lcg/lattice/figure_of_merit.h"

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace lcg {
namespace {

// gamma_t^t for t = 1..8, exactly: 1, 4/3, 2, 4, 8, 64/3, 64, 256.
constexpr double kHermitePower[] = {1.0, 4.0 / 3.0, 2.0, 4.0, 8.0, 64.0 / 3.0, 64.0, 256.0};

// Rogers' bound on gamma_t for t = 9..32 (Conway and Sloane, table 1.2 and
// eq. 47, as used by L'Ecuyer, Math. Comp. 68 (1999) 249-260).
constexpr double kRogers[] = {
    2.1411671718503, 2.2751349805586, 2.4081055004162, 2.5401903576369, 2.671499016465,
    2.8020630856483, 2.9320505407083, 3.0614381882081, 3.1903070449466, 3.318714864331,
    3.4466883426431, 3.5742655437525, 3.7014670196163, 3.8283274848644, 3.9548705630986,
    4.0811157647776, 4.2071543016103, 4.3328598061492, 4.4583196677731, 4.583548484021,
    4.7085595260287, 4.8333649016765, 4.9579756932973, 5.0824020747592};

// ln(pi^(t/2) / Gamma(t/2 + 1)) for t = 0..32, computed once: lgamma writes
// the global signgam, which threads must not share call by call.
long double LogBallFactor(unsigned t) {
    // The table is filled by the first call and shared by all later calls; t indexes it directly,
    // so t must be at most kMaxLatticeDimension. For d = 0 the entry is 0, and for d = 2 it is
    // ln(pi), since Gamma(2) = 1.
    static const auto table = [] {
        std::array<long double, kMaxLatticeDimension + 1> values{};
        for (unsigned d = 0; d <= kMaxLatticeDimension; ++d)
            values[d] = 0.5L * d * std::log(std::numbers::pi_v<long double>) - std::lgamma(0.5L * d + 1.0L);
        return values;
    }();
    return table[t];
}

}  // namespace

Normalisation NormalisationOf(unsigned t) { return t <= 8 ? Normalisation::kHermite : Normalisation::kRogers; }

double GammaConstant(unsigned t) {
    if (t < 1 || t > kMaxLatticeDimension) throw std::out_of_range("lattice dimension outside 1..32");
    // The exact gamma_t^t is raised to 1/t: for t = 2, (4/3)^(1/2) ≈ 1.1547.
    if (t <= 8) return std::pow(kHermitePower[t - 1], 1.0 / t);
    return kRogers[t - 9];
}

long double ToLongDouble(const Natural& n) {
    // Each u128 half is split into 64-bit words and rebuilt as high·2^64 + low. The whole value is
    // then High·2^128 + Low, with rounding at each step.
    constexpr long double kTwo128 = 340282366920938463463374607431768211456.0L;
    const auto part = [](u128 x) {
        return static_cast<long double>(static_cast<std::uint64_t>(x >> 64)) * 18446744073709551616.0L +
               static_cast<long double>(static_cast<std::uint64_t>(x));
    };
    return part(n.High()) * kTwo128 + part(n.Low());
}

// The members are set in declaration order, so t is ready before logGamma and logBallFactor read
// it. For t <= 8, ln gamma_t is taken as ln(gamma_t^t)/t from the exact table rather than through
// pow.
DimensionScale::DimensionScale(unsigned dimension, const Natural& latticeModulus)
    : t(dimension),
      logModulus(std::log(ToLongDouble(latticeModulus))),
      logGamma(t <= 8 ? std::log(static_cast<long double>(kHermitePower[t - 1])) / t
                      : std::log(static_cast<long double>(GammaConstant(t)))),
      logBallFactor(LogBallFactor(t)) {}

double DimensionScale::Figure(const Natural& nu2) const {
    // f_t = sqrt(nu2 / gamma_t) / M'^(1/t), taken as exp(0.5·(ln nu2 − ln gamma_t) − ln M'/t) so
    // that large integers never overflow a double.
    return static_cast<double>(std::exp(0.5L * (std::log(ToLongDouble(nu2)) - logGamma) - logModulus / t));
}

double DimensionScale::Mu(const Natural& nu2) const {
    // mu_t = ball factor · nu2^(t/2) / M', all in logarithms.
    return static_cast<double>(std::exp(logBallFactor + 0.5L * t * std::log(ToLongDouble(nu2)) - logModulus));
}

double HarmonicFigure(const std::vector<double>& figures) {
    if (figures.empty()) return 0;
    double weighted = 0, weights = 0;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        // figures[i] is f_(i+2), so t − 1 = i + 1. With f_2 = 0.8 and f_3 = 0.6: (0.8 + 0.3) / 1.5
        // ≈ 0.733.
        const double weight = 1.0 / static_cast<double>(i + 1);  // 1/(t-1)
        weighted += figures[i] * weight;
        weights += weight;
    }
    return weighted / weights;
}

}  // namespace lcg
