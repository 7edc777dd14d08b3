// The audio tests' own synthesised sounds, registered with the sound set as the game registers
// its recipes.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "AudioTestSignals.h"
#include "platform/audio/SoundSet.h"

namespace rw::test {
namespace {

constexpr float kRate = static_cast<float>(SoundSet::kSampleRate);
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

size_t chirpFrames() {
    return static_cast<size_t>(0.6 * SoundSet::kSampleRate);
}
// A rising sweep, 400 → 1200 Hz, dying away; it fades in over 2 ms and ends near silence.
void chirp(std::vector<float>& out) {
    float phase = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        phase += kTwoPi * (400.0f + 1333.3f * t) / kRate;
        float fade = std::min(1.0f, t / 0.002f) * std::min(1.0f, (0.6f - t) / 0.01f);
        out[i] = 0.8f * std::exp(-3.0f * t) * fade * std::sin(phase);
    }
}

size_t humFrames() {
    return static_cast<size_t>(SoundSet::kSampleRate / 2);
}
// 220 Hz on the left and 330 Hz on the right, whole cycles over the half second, so it loops
// without a seam.
void hum(std::vector<float>& out) {
    for (size_t f = 0; f < out.size() / 2; ++f) {
        float t = static_cast<float>(f) / kRate;
        out[2 * f] = 0.5f * std::sin(kTwoPi * 220.0f * t);
        out[2 * f + 1] = 0.5f * std::sin(kTwoPi * 330.0f * t);
    }
}

const SoundSet::Registrar kRegistered{{
    {{kTestChirp, "test: a rising chirp", 1, false}, chirpFrames, chirp},
    {{kTestHumLoop, "test: a two-tone stereo hum", 2, true}, humFrames, hum},
}};

}  // namespace
}  // namespace rw::test
