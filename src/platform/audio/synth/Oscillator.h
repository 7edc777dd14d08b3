#pragma once
// A band-limited oscillator: sine, triangle, saw, square and pulse waves from one phase
// accumulator. Saw, square and pulse edges are smoothed with polyBLEP steps, so high notes do
// not alias into harsh whistles. Kept inline: it runs once per sample in every voice.

#include <array>
#include <cmath>
#include <numbers>

namespace rw::synth {

/// sin(2π·phase) from a table with linear interpolation (error below 1e-6): several times
/// cheaper than std::sin, which matters in voices that run a few sines per sample.
inline float sinCycles(float phase) {
    static constexpr int kSize = 4096;
    static const std::array<float, kSize + 1> table = [] {
        std::array<float, kSize + 1> t{};
        for (int i = 0; i <= kSize; ++i)
            t[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kSize));
        return t;
    }();
    // the fractional part without std::floor, which is slow on the baseline x86-64 target
    int whole = static_cast<int>(phase);
    if (phase < static_cast<float>(whole)) --whole;
    float p = phase - static_cast<float>(whole);
    float x = p * static_cast<float>(kSize);
    int i = static_cast<int>(x);
    if (i >= kSize) i = kSize - 1;
    float frac = x - static_cast<float>(i);
    float a = table[static_cast<size_t>(i)];
    return a + (table[static_cast<size_t>(i) + 1] - a) * frac;
}

enum class Wave { Sine, Triangle, Saw, Square, Pulse };

class Oscillator {
public:
    explicit Oscillator(float sampleRate = 44100.0f) : m_rate(sampleRate) {}

    /// Frequency in hertz (may change every sample: vibrato, pitch sweeps).
    void setFrequency(float hz) { m_increment = hz / m_rate; }
    /// Duty cycle of the pulse wave, 0.05–0.95 (0.5 is a square).
    void setPulseWidth(float width) { m_width = width < 0.05f ? 0.05f : (width > 0.95f ? 0.95f : width); }
    /// Phase in cycles, 0–1.
    void setPhase(float phase) { m_phase = phase - std::floor(phase); }
    float phase() const { return m_phase; }

    /// The next sample, −1 to 1.
    float next(Wave wave) {
        float t = m_phase;
        float dt = m_increment;
        float out = 0.0f;
        switch (wave) {
            case Wave::Sine:
                out = sinCycles(t);
                break;
            case Wave::Triangle:
                out = t < 0.5f ? 4.0f * t - 1.0f : 3.0f - 4.0f * t;
                break;
            case Wave::Saw:
                out = 2.0f * t - 1.0f - blep(t, dt);
                break;
            case Wave::Square:
            case Wave::Pulse: {
                float w = wave == Wave::Square ? 0.5f : m_width;
                out = t < w ? 1.0f : -1.0f;
                out += blep(t, dt);
                float t2 = t - w;
                if (t2 < 0.0f) t2 += 1.0f;
                out -= blep(t2, dt);
                // keep the pulse centred on zero whatever its width
                out -= 2.0f * w - 1.0f;
                break;
            }
        }
        m_phase += dt;
        if (m_phase >= 1.0f) {
            m_phase -= 1.0f;
            if (m_phase >= 1.0f) m_phase -= std::floor(m_phase);  // a frequency above the sample rate
        }
        return out;
    }

private:
    // The polyBLEP correction for a unit step at phase 0 (t and dt in cycles).
    static float blep(float t, float dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0f;
        }
        if (t > 1.0f - dt && dt > 0.0f) {
            t = (t - 1.0f) / dt;
            return t * t + t + t + 1.0f;
        }
        return 0.0f;
    }

    float m_rate;
    float m_phase = 0.0f;
    float m_increment = 0.0f;
    float m_width = 0.5f;
};

/// Frequency of a MIDI note number (69 = A4 = 440 Hz); fractional notes bend.
inline float midiToHz(float note) {
    return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

}  // namespace rw::synth
