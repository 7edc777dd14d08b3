/*
 * Produces repeatable random numbers with xoshiro256**, its state filled by splitmix64. The range
 * functions map the raw 64-bit output themselves.
 */
#include "platform/core/Random.h"

namespace rw {
namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::setSeed(uint64_t seed) {
    // splitmix advances seed on each call, so the four words differ. They cannot all be zero, a
    // state the generator would never leave.
    for (auto& s : m_state) s = splitmix(seed);
}

uint64_t Random::nextU64() {
    // xoshiro256**
    uint64_t result = rotl(m_state[1] * 5, 7) * 9;
    uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 45);
    return result;
}

double Random::next01() {
    // The top 53 bits divided by 2^53 fit a double exactly and stay below 1.
    return static_cast<double>(nextU64() >> 11) * (1.0 / 9007199254740992.0);
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Subtracting in 64 bits avoids int overflow across the full range. For range(3, 8) the span
    // is 5, and remainders 0 to 4 give 3 to 7.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(nextU64() % span));
}

float Random::range(float lo, float hi) {
    if (hi <= lo) return lo;
    // Dividing by 2^53 - 1 instead lets the largest value reach 1, and so hi.
    double u = static_cast<double>(nextU64() >> 11) * (1.0 / 9007199254740991.0);  // [0, 1]
    return static_cast<float>(lo + (hi - lo) * u);
}

}  // namespace rw
