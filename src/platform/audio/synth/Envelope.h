#pragma once
// An ADSR envelope: linear attack to 1, exponential decay to the sustain level while the gate is
// held, exponential release to silence once it is let go. Times are seconds; each exponential
// stage gets within 1 % of its target after its time.

#include <cmath>

namespace rw::synth {

class Envelope {
public:
    Envelope(float sampleRate, float attack, float decay, float sustain, float release) : m_sustain(sustain) {
        m_attackStep = attack > 0.0f ? 1.0f / (attack * sampleRate) : 1.0f;
        m_decayCoef = coefficient(decay, sampleRate);
        m_releaseCoef = coefficient(release, sampleRate);
    }

    void noteOn() { m_stage = Stage::Attack; }
    void noteOff() {
        if (m_stage != Stage::Idle) m_stage = Stage::Release;
    }
    bool finished() const { return m_stage == Stage::Idle; }
    float level() const { return m_level; }

    float next() {
        switch (m_stage) {
            case Stage::Attack:
                m_level += m_attackStep;
                if (m_level >= 1.0f) {
                    m_level = 1.0f;
                    m_stage = Stage::Decay;
                }
                break;
            case Stage::Decay:
                m_level = m_sustain + (m_level - m_sustain) * m_decayCoef;
                break;
            case Stage::Release:
                m_level *= m_releaseCoef;
                if (m_level < 1e-4f) {
                    m_level = 0.0f;
                    m_stage = Stage::Idle;
                }
                break;
            case Stage::Idle:
                break;
        }
        return m_level;
    }

private:
    enum class Stage { Idle, Attack, Decay, Release };
    static float coefficient(float seconds, float rate) {
        return seconds > 0.0f ? std::exp(-4.6f / (seconds * rate)) : 0.0f;
    }

    float m_sustain;
    float m_attackStep;
    float m_decayCoef;
    float m_releaseCoef;
    float m_level = 0.0f;
    Stage m_stage = Stage::Idle;
};

/// exp(−t / tau) decay evaluated incrementally: multiply by `factor()` each sample.
class Decay {
public:
    /// `seconds`: time to fall to 1 % (−40 dB).
    Decay(float sampleRate, float seconds, float start = 1.0f)
        : m_value(start), m_factor(seconds > 0.0f ? std::exp(-4.6f / (seconds * sampleRate)) : 0.0f) {}
    float next() {
        float v = m_value;
        m_value *= m_factor;
        return v;
    }

private:
    float m_value;
    float m_factor;
};

}  // namespace rw::synth
