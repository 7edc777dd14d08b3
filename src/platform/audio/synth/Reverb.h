#pragma once
// A small room: four damped feedback combs and two all-pass diffusers per channel (the classic
// Schroeder layout), with the right channel's delays slightly longer for width. Cheap enough for
// short effects; the music uses the echo instead.

#include <array>
#include <vector>

namespace rw::synth {

class Reverb {
public:
    /// `roomSize` 0–1 (the combs' feedback), `damping` 0–1 (how quickly the highs die away).
    Reverb(float sampleRate, float roomSize = 0.8f, float damping = 0.35f) {
        static constexpr std::array<int, 4> kCombs = {1116, 1188, 1277, 1356};
        static constexpr std::array<int, 2> kAllPasses = {556, 441};
        float scale = sampleRate / 44100.0f;
        for (int ch = 0; ch < 2; ++ch) {
            int spread = ch == 0 ? 0 : 23;
            for (size_t i = 0; i < kCombs.size(); ++i)
                m_combs[ch][i].buffer.assign(static_cast<size_t>((kCombs[i] + spread) * scale), 0.0f);
            for (size_t i = 0; i < kAllPasses.size(); ++i)
                m_allPasses[ch][i].buffer.assign(static_cast<size_t>((kAllPasses[i] + spread) * scale), 0.0f);
        }
        m_feedback = 0.7f + 0.28f * roomSize;
        m_damping = damping;
    }

    /// Feeds one mono sample; returns the wet signal of both channels.
    void process(float in, float& outL, float& outR) {
        float input = in * 0.2f;
        float out[2];
        for (int ch = 0; ch < 2; ++ch) {
            float sum = 0.0f;
            for (Comb& c : m_combs[ch]) {
                float y = c.buffer[c.pos];
                c.store = y * (1.0f - m_damping) + c.store * m_damping;
                c.buffer[c.pos] = input + c.store * m_feedback;
                if (++c.pos == c.buffer.size()) c.pos = 0;
                sum += y;
            }
            for (AllPass& a : m_allPasses[ch]) {
                float buffered = a.buffer[a.pos];
                a.buffer[a.pos] = sum + buffered * 0.5f;
                if (++a.pos == a.buffer.size()) a.pos = 0;
                sum = buffered - sum;
            }
            out[ch] = sum;
        }
        outL = out[0];
        outR = out[1];
    }

private:
    struct Comb {
        std::vector<float> buffer;
        size_t pos = 0;
        float store = 0.0f;
    };
    struct AllPass {
        std::vector<float> buffer;
        size_t pos = 0;
    };
    std::array<std::array<Comb, 4>, 2> m_combs;
    std::array<std::array<AllPass, 2>, 2> m_allPasses;
    float m_feedback = 0.84f;
    float m_damping = 0.35f;
};

}  // namespace rw::synth
