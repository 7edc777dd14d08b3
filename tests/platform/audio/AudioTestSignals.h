#pragma once
// Test signals and measurements for the audio tests: clips built from formulas, and what the
// loopback device rendered, measured.

#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundStream.h"

namespace rw::test {

/// Sounds the audio tests register with the sound set for themselves (TestSounds.cpp), so they
/// need no game: a mono one-shot of 0.6 s and a stereo loop of 0.5 s.
inline constexpr std::string_view kTestChirp = "test_chirp";
inline constexpr std::string_view kTestHumLoop = "test_hum_loop";

inline std::shared_ptr<AudioClip> sineClip(std::string name, float hz, double seconds, float amplitude = 0.5f,
                                           int rate = 44100) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) /
                                    static_cast<float>(rate));
    return AudioClip::fromFloat(std::move(name), rate, 1, s);
}

/// The sine of sineClip a block at a time, as music streams.
class SineStream : public SoundStream {
public:
    SineStream(float hz, size_t frames, float amplitude, int rate)
        : m_hz(hz), m_frames(frames), m_amplitude(amplitude), m_rate(rate) {}
    void next(std::span<float> out) override {
        for (float& v : out) {
            v = m_amplitude * std::sin(2.0f * std::numbers::pi_v<float> * m_hz * static_cast<float>(m_at) /
                                       static_cast<float>(m_rate));
            if (++m_at == m_frames) m_at = 0;
        }
    }
    void rewind() override { m_at = 0; }

private:
    float m_hz;
    size_t m_frames;
    float m_amplitude;
    int m_rate;
    size_t m_at = 0;
};

/// sineClip as a clip that streams.
inline std::shared_ptr<AudioClip> streamedSineClip(std::string name, float hz, double seconds,
                                                   float amplitude = 0.5f, int rate = 44100) {
    auto held = sineClip(name, hz, seconds, amplitude, rate);
    size_t frames = held->frames();
    return std::make_shared<AudioClip>(
        std::move(name), rate, 1, frames, [held] { return held->samples(); },
        [=] { return std::make_unique<SineStream>(hz, frames, amplitude, rate); });
}

/// A positive level falling in a straight line from `start` to 0 over the clip: the level heard
/// tells how far into the clip playback is.
inline std::shared_ptr<AudioClip> rampClip(std::string name, double seconds, float start = 0.8f,
                                           int rate = 44100) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = start * (1.0f - static_cast<float>(i) / static_cast<float>(s.size()));
    return AudioClip::fromFloat(std::move(name), rate, 1, s);
}

/// Interleaved stereo frames.
struct Stereo {
    std::vector<float> samples;
    size_t frames() const { return samples.size() / 2; }
    float at(size_t frame, int channel) const { return samples[frame * 2 + static_cast<size_t>(channel)]; }

    /// Root-mean-square level of one channel (or both, −1) over frames [from, to).
    double rms(int channel = -1, size_t from = 0, size_t to = SIZE_MAX) const {
        to = std::min(to, frames());
        double sum = 0;
        size_t n = 0;
        for (size_t f = from; f < to; ++f)
            for (int c = 0; c < 2; ++c)
                if (channel < 0 || channel == c) {
                    sum += static_cast<double>(at(f, c)) * at(f, c);
                    ++n;
                }
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
    }
    /// Mean of the left channel over frames [from, to).
    double mean(size_t from, size_t to) const {
        double sum = 0;
        for (size_t f = from; f < to; ++f) sum += at(f, 0);
        return to > from ? sum / static_cast<double>(to - from) : 0.0;
    }
    double peak() const {
        double p = 0;
        for (float s : samples) p = std::max(p, static_cast<double>(std::fabs(s)));
        return p;
    }
    /// Sign changes of the left channel.
    int zeroCrossings() const {
        int n = 0;
        for (size_t f = 1; f < frames(); ++f)
            if ((at(f, 0) >= 0.0f) != (at(f - 1, 0) >= 0.0f)) ++n;
        return n;
    }
};

}  // namespace rw::test
