#pragma once
// White noise from a small xorshift generator: fast, and the same sequence for the same seed, so
// every generated sound is identical from run to run.

#include <cstdint>

namespace rw::synth {

class Noise {
public:
    explicit Noise(uint32_t seed = 0x9E3779B9u) : m_state(seed ? seed : 0x9E3779B9u) {}

    /// The next sample, uniformly in [−1, 1).
    float next() { return static_cast<float>(static_cast<int32_t>(nextBits())) * (1.0f / 2147483648.0f); }
    /// Uniformly in [0, 1).
    float uniform() { return static_cast<float>(nextBits() >> 8) * (1.0f / 16777216.0f); }

private:
    uint32_t nextBits() {
        uint32_t x = m_state;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        m_state = x;
        return x;
    }
    uint32_t m_state;
};

}  // namespace rw::synth
