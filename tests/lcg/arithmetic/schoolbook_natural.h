// Naturals of any size as plain little-endian base-2^32 limbs, with
// schoolbook arithmetic: the independent reference that the tests and the
// fuzz targets hold the 256-bit naturals and the number reader to.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lcg/arithmetic/natural.h"

namespace schoolbook {

// Trimmed of high zero limbs, so that zero is empty.
using Big = std::vector<std::uint32_t>;

inline void Trim(Big& a) {
    while (!a.empty() && a.back() == 0) a.pop_back();
}

inline int Compare(const Big& a, const Big& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

inline Big Add(const Big& a, const Big& b) {
    Big sum(std::max(a.size(), b.size()) + 1, 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < sum.size(); ++i) {
        carry += (i < a.size() ? a[i] : 0) + std::uint64_t{i < b.size() ? b[i] : 0u};
        sum[i] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    Trim(sum);
    return sum;
}

inline Big Subtract(const Big& a, const Big& b) {  // a >= b
    Big difference(a.size(), 0);
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t d = std::int64_t{a[i]} - (i < b.size() ? b[i] : 0) - borrow;
        borrow = d < 0 ? 1 : 0;
        difference[i] = static_cast<std::uint32_t>(d + (borrow << 32));
    }
    Trim(difference);
    return difference;
}

inline Big Multiply(const Big& a, const Big& b) {
    Big product(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            carry += std::uint64_t{a[i]} * b[j] + product[i + j];
            product[i + j] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        product[i + b.size()] = static_cast<std::uint32_t>(carry);
    }
    Trim(product);
    return product;
}

// 2^k.
inline Big PowerOfTwo(unsigned k) {
    Big power(k / 32 + 1, 0);
    power.back() = std::uint32_t{1} << (k % 32);
    return power;
}

// The low `limbs` limbs: the value mod 2^(32·limbs).
inline Big Truncate(Big a, std::size_t limbs) {
    if (a.size() > limbs) a.resize(limbs);
    Trim(a);
    return a;
}

inline Big FromNatural(const lcg::Natural& n) {
    Big limbs;
    for (int i = 0; i < 4; ++i) limbs.push_back(static_cast<std::uint32_t>(n.Low() >> (32 * i)));
    for (int i = 0; i < 4; ++i) limbs.push_back(static_cast<std::uint32_t>(n.High() >> (32 * i)));
    Trim(limbs);
    return limbs;
}

}  // namespace schoolbook
