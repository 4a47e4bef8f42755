// Fuzz target: the pairs of a window of the graph of f(x) = (B·x + C) mod M
// (lcg/window_pairs.h), from any B, C, M and window the bytes make.
//
// The first byte picks the kind of case. Even: M up to 2^12 from 16-bit
// fields, held to a walk over every x of the window. Odd: B, C, M, X, Y, W
// of up to 128 bits each (M = 0 stands for 2^128), W cut so that the window
// holds some hundreds of pairs on a good lattice (a bad one may hold
// more, which must then be reported, not listed); every pair listed must be
// on the graph, inside the window and after the one before, and for an even
// W the four quarters of the window must hold the same pairs between them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lcg/arithmetic/natural.h"
#include "lcg/arithmetic/wide_integer.h"
#include "lcg/plane/window_pairs.h"
#include "property.h"

namespace {

using lcg::Natural;
using lcg::u128;

constexpr std::size_t kLimit = 2048;
constexpr std::size_t kSmallModulus = 4096;  // a small window holds at most this many pairs

// Little-endian fields from the bytes; missing bytes are zeros.
class Fields {
public:
    Fields(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    u128 Next(std::size_t bytes) {
        u128 value = 0;
        for (std::size_t i = 0; i < bytes; ++i, ++at_)
            if (at_ < size_) value |= u128{data_[at_]} << (8 * i);
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void SmallCase(Fields& fields) {
    const std::uint64_t m = 1 + static_cast<std::uint64_t>(fields.Next(2)) % kSmallModulus;
    const auto b = static_cast<std::uint64_t>(fields.Next(2)), c = static_cast<std::uint64_t>(fields.Next(2));
    const std::uint64_t x = static_cast<std::uint64_t>(fields.Next(2)) % m;
    const std::uint64_t y = static_cast<std::uint64_t>(fields.Next(2)) % m;
    const std::uint64_t w = 1 + static_cast<std::uint64_t>(fields.Next(2)) % m;
    const lcg::WindowPairs found = lcg::ListWindowPairs({b, c, m, x, y, w}, kSmallModulus);
    property::Require(!found.tooMany, "a window of at most 4096 pairs was refused");
    std::vector<lcg::GraphPoint> walked;
    for (std::uint64_t v = x; v < m && v < x + w; ++v) {
        const std::uint64_t fv = (b % m * v + c) % m;
        if (fv >= y && fv < y + w) walked.push_back({v, fv});
    }
    property::Require(found.points == walked, "the pairs differ from the walk over the window");
}

void Check(const lcg::WindowRequest& r, const lcg::WindowPairs& found) {
    const Natural b = r.b % r.m, c = r.c % r.m;
    for (std::size_t i = 0; i < found.points.size(); ++i) {
        const lcg::GraphPoint& p = found.points[i];
        property::Require((b * Natural(p.x) + c) % r.m == Natural(p.y), "a listed pair is not on the graph");
        property::Require(Natural(p.x) >= r.x && Natural(p.x) < r.x + r.width && Natural(p.y) >= r.y &&
                              Natural(p.y) < r.y + r.width,
                          "a listed pair is outside the window");
        property::Require(Natural(p.x) < r.m && Natural(p.y) < r.m, "a listed pair is outside [0, M)^2");
        property::Require(i == 0 || found.points[i - 1].x < p.x, "the pairs are not sorted by x");
    }
}

void LargeCase(Fields& fields) {
    lcg::WindowRequest r;
    r.b = fields.Next(16);
    r.c = fields.Next(16);
    const u128 m = fields.Next(16);
    r.m = m == 0 ? Natural::PowerOfTwo(128) : Natural(m);
    r.x = Natural(fields.Next(16)) % r.m;
    r.y = Natural(fields.Next(16)) % r.m;
    // W up to sqrt(256·M): about 256 pairs at most on a good lattice.
    const long double bound = std::sqrt(256.0L * lcg::WideInteger::FromNatural(r.m).ToLongDouble());
    Natural cap = lcg::WideInteger::FromLongDouble(bound).Magnitude();
    if (cap > r.m) cap = r.m;
    if (cap.IsZero()) cap = Natural(1);
    r.width = Natural(1) + Natural(fields.Next(16)) % cap;
    const lcg::WindowPairs found = lcg::ListWindowPairs(r, kLimit);
    if (found.tooMany) return;
    Check(r, found);
    if (r.width.Bit(0) || r.width < Natural(2)) return;
    const Natural half = r.width / Natural(2);
    std::size_t quarters = 0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            lcg::WindowRequest q = r;
            q.x = r.x + (i ? half : Natural(0));
            q.y = r.y + (j ? half : Natural(0));
            q.width = half;
            if (q.x >= r.m || q.y >= r.m) continue;  // past M - 1: no pairs there
            const lcg::WindowPairs part = lcg::ListWindowPairs(q, kLimit);
            property::Require(!part.tooMany, "a quarter holds more pairs than the whole window");
            Check(q, part);
            quarters += part.points.size();
        }
    property::Require(quarters == found.points.size(), "the quarters hold another number of pairs than the window");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Fields fields(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        SmallCase(fields);
    } else {
        LargeCase(fields);
    }
    return 0;
}
