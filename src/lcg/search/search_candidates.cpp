// Candidate multipliers and the seeded order in which a search draws them.
#include "lcg/search/search_candidates.h"

#include <stdexcept>

namespace lcg {
namespace {

void CheckBits(unsigned bits) {
    if (bits < kMinSearchBits || bits > kMaxSearchBits) throw std::out_of_range("multiplier bits outside 4..128");
}

std::uint64_t SplitMix64(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

u128 Wide(std::uint64_t high, std::uint64_t low) { return (static_cast<u128>(high) << 64) | low; }

}  // namespace

u128 CandidateCount(unsigned bits) {
    CheckBits(bits);
    return static_cast<u128>(1) << (bits - 4);
}

Natural CandidateMultiplier(unsigned bits, u128 r) {
    if (r >= CandidateCount(bits)) throw std::out_of_range("candidate index out of range");
    return Natural::PowerOfTwo(bits - 1) + Natural(r) * Natural(8) + Natural(5);
}

bool IsCandidate(unsigned bits, const Natural& b) {
    CheckBits(bits);
    return b.BitWidth() == bits && (b.Low() & 7) == 5;
}

CandidateShuffle::CandidateShuffle(unsigned bits, std::uint64_t seed)
    : width_(bits - 4), mask_(CandidateCount(bits) - 1) {
    std::uint64_t state = seed;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t z0 = SplitMix64(state), z1 = SplitMix64(state);
        const std::uint64_t z2 = SplitMix64(state), z3 = SplitMix64(state);
        multiplier_[i] = Wide(z0, z1) | 1;
        addend_[i] = Wide(z2, z3);
    }
}

u128 CandidateShuffle::operator()(u128 j) const {
    if (j > mask_) throw std::out_of_range("candidate index out of range");
    const unsigned shift = width_ / 2 + 1;
    u128 x = j;
    for (int i = 0; i < 4; ++i) {
        x = (x * multiplier_[i] + addend_[i]) & mask_;
        x ^= x >> shift;
    }
    return x;
}

}  // namespace lcg
