#pragma once
// A state-variable filter in the topology-preserving form: stays stable while its cutoff sweeps
// every sample, and gives low-pass, band-pass and high-pass outputs from one state.
// Plus a one-pole smoother for gentle tone shaping.

#include <cmath>
#include <numbers>

namespace rw::synth {

enum class FilterMode { LowPass, BandPass, HighPass };

class Filter {
public:
    explicit Filter(float sampleRate = 44100.0f, FilterMode mode = FilterMode::LowPass)
        : m_rate(sampleRate), m_mode(mode) {
        set(1000.0f, 0.707f);
    }

    void setMode(FilterMode mode) { m_mode = mode; }
    /// Cutoff in hertz (clamped below the Nyquist frequency) and resonance Q (0.5 soft … 10 ringing).
    void set(float cutoffHz, float q) {
        float limit = m_rate * 0.45f;
        float fc = cutoffHz < 10.0f ? 10.0f : (cutoffHz > limit ? limit : cutoffHz);
        m_g = std::tan(std::numbers::pi_v<float> * fc / m_rate);
        m_k = 1.0f / (q < 0.1f ? 0.1f : q);
        m_a1 = 1.0f / (1.0f + m_g * (m_g + m_k));
    }

    float process(float x) {
        float v3 = x - m_ic2;
        float v1 = m_a1 * m_ic1 + m_g * m_a1 * v3;
        float v2 = m_ic2 + m_g * v1;
        m_ic1 = 2.0f * v1 - m_ic1;
        m_ic2 = 2.0f * v2 - m_ic2;
        switch (m_mode) {
            case FilterMode::LowPass:
                return v2;
            case FilterMode::BandPass:
                return v1;
            case FilterMode::HighPass:
                return x - m_k * v1 - v2;
        }
        return v2;
    }

private:
    float m_rate;
    FilterMode m_mode;
    float m_g = 0, m_k = 1, m_a1 = 1;
    float m_ic1 = 0, m_ic2 = 0;
};

/// One-pole low-pass (and its high-pass complement).
class OnePole {
public:
    OnePole(float sampleRate, float cutoffHz) { setCutoff(sampleRate, cutoffHz); }
    void setCutoff(float sampleRate, float cutoffHz) {
        m_coef = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoffHz / sampleRate);
    }
    float lowPass(float x) {
        m_state += m_coef * (x - m_state);
        return m_state;
    }
    float highPass(float x) { return x - lowPass(x); }

private:
    float m_coef = 1.0f;
    float m_state = 0.0f;
};

}  // namespace rw::synth
