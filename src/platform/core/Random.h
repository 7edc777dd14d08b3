#pragma once
// A seedable random source. The same seed gives the same sequence on every machine
// (the generator and the range mappings are our own, not the standard library's distributions).

#include <cstdint>

namespace rw {

class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed);
    /// A whole number in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    /// A number in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    /// A number in [0, 1).
    double next01();
    uint64_t nextU64();

private:
    uint64_t m_state[4]{};
};

}  // namespace rw
