#pragma once
// A ping-pong echo: a mono send bounces between the left and right channels, each repeat quieter
// and darker than the one before. Used on the music's send bus and on a few effects.

#include <vector>

#include "platform/audio/synth/Filter.h"

namespace rw::synth {

class StereoDelay {
public:
    /// `delayFrames`: time between repeats; `feedback`: level of each repeat (0–0.9);
    /// `dampingHz`: low-pass on the repeats.
    StereoDelay(float sampleRate, int delayFrames, float feedback, float dampingHz)
        : m_left(static_cast<size_t>(delayFrames > 1 ? delayFrames : 1), 0.0f),
          m_right(m_left.size(), 0.0f),
          m_feedback(feedback),
          m_dampL(sampleRate, dampingHz),
          m_dampR(sampleRate, dampingHz) {}

    /// Feeds one mono send sample; returns the echo for the left and right channels.
    void process(float send, float& outL, float& outR) {
        float l = m_left[m_pos];
        float r = m_right[m_pos];
        // The send enters on the left; each channel's echo feeds the other one.
        m_left[m_pos] = send + m_dampR.lowPass(r) * m_feedback;
        m_right[m_pos] = m_dampL.lowPass(l) * m_feedback;
        if (++m_pos == m_left.size()) m_pos = 0;
        outL = l;
        outR = r;
    }

private:
    std::vector<float> m_left, m_right;
    size_t m_pos = 0;
    float m_feedback;
    OnePole m_dampL, m_dampR;
};

}  // namespace rw::synth
