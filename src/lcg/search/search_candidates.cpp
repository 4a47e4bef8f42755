// Candidate multipliers and the seeded order in which a search draws them.
#include "lcg/search/search_candidates.h"

#include <stdexcept>

namespace lcg {
namespace {

int CheckBits(unsigned bits) {
    if (bits < kMinSearchBits || bits > kMaxSearchBits) throw std::out_of_range("multiplier bits outside 4..128");
    return 0;
}

std::uint64_t SplitMix64(std::uint64_t& state) {
    // Each call advances the caller's state, so one seed always yields the same sixteen words in
    // the same order.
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
    // One in eight of the 2^(K-1) numbers of K bits is 5 (mod 8): K = 4 gives just 13.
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
    : CandidateShuffle(Width{(CheckBits(bits), bits - 4)}, seed) {}

CandidateShuffle CandidateShuffle::OfWidth(unsigned width, std::uint64_t seed) {
    if (width > 128) throw std::out_of_range("shuffle width above 128");
    return CandidateShuffle(Width{width}, seed);
}

CandidateShuffle::CandidateShuffle(Width width, std::uint64_t seed)
    : width_(width.value), mask_(width.value == 128 ? ~u128{0} : (u128{1} << width.value) - 1) {
    std::uint64_t state = seed;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t z0 = SplitMix64(state), z1 = SplitMix64(state);
        const std::uint64_t z2 = SplitMix64(state), z3 = SplitMix64(state);
        // The OR makes each multiplier odd, so it has an inverse mod 2^128, and so mod every 2^w.
        multiplier_[i] = Wide(z0, z1) | 1;
        addend_[i] = Wide(z2, z3);
        // m^-1 mod 2^128 by Newton's iteration (each step doubles the
        // correct low bits; an odd m is its own inverse mod 8).
        u128 inverse = multiplier_[i];
        // Starting from 3 correct bits, six steps give 3 · 2^6 = 192, more than 128.
        for (int k = 0; k < 6; ++k) inverse *= 2 - multiplier_[i] * inverse;
        inverse_[i] = inverse;
    }
}

u128 CandidateShuffle::operator()(u128 j) const {
    if (j > mask_) throw std::out_of_range("candidate index out of range");
    const unsigned shift = width_ / 2 + 1;
    u128 x = j;
    for (int i = 0; i < 4; ++i) {
        // The low w bits of the product depend only on the low w bits of x, so the masked affine
        // step is a bijection of [0, 2^w).
        x = (x * multiplier_[i] + addend_[i]) & mask_;
        x ^= x >> shift;
    }
    return x;
}

u128 CandidateShuffle::Inverse(u128 x) const {
    if (x > mask_) throw std::out_of_range("candidate index out of range");
    const unsigned shift = width_ / 2 + 1;
    for (int i = 3; i >= 0; --i) {
        x ^= x >> shift;  // its own inverse: the top bits it reads stay
        // The inverse mod 2^128 is also one mod 2^w, so the mask restores x.
        x = ((x - addend_[i]) * inverse_[i]) & mask_;
    }
    return x;
}

}  // namespace lcg
