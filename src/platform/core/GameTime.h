#pragma once
// The engine's clocks. Game (scaled) time advances by the frame delta times the time scale;
// unscaled time by the real frame delta. Both are kept in double so long runs do not drift.

#include <cstdint>

namespace rw {

class GameTime {
public:
    /// Length of one physics step in seconds of game time.
    static constexpr double kFixedStep = 0.02;

    /// Scaled game time since the engine started, seconds.
    float time() const { return static_cast<float>(m_time); }
    double timeExact() const { return m_time; }
    /// Scaled duration of the current frame, seconds (during a physics step: the fixed step).
    float deltaTime() const { return static_cast<float>(m_inPhysicsStep ? kFixedStep : m_delta); }
    float fixedDeltaTime() const { return static_cast<float>(kFixedStep); }
    float unscaledTime() const { return static_cast<float>(m_unscaledTime); }
    double unscaledTimeExact() const { return m_unscaledTime; }
    float unscaledDeltaTime() const { return static_cast<float>(m_unscaledDelta); }
    /// Game time at the start of the current physics step (advances by kFixedStep per step).
    double fixedTimeExact() const { return m_fixedTime; }
    float timeScale() const { return m_timeScale; }
    void setTimeScale(float scale) { m_timeScale = scale < 0 ? 0 : scale; }
    uint64_t frameCount() const { return m_frameCount; }
    bool inPhysicsStep() const { return m_inPhysicsStep; }

    // Driven by the engine loop.
    void beginFrame(double unscaledDelta) {
        m_unscaledDelta = unscaledDelta;
        m_unscaledTime += unscaledDelta;
        m_delta = unscaledDelta * m_timeScale;
        m_time += m_delta;
        ++m_frameCount;
    }
    void setInPhysicsStep(bool on) { m_inPhysicsStep = on; }
    void advanceFixed() { m_fixedTime += kFixedStep; }

private:
    double m_time = 0, m_delta = 0, m_unscaledTime = 0, m_unscaledDelta = 0, m_fixedTime = 0;
    float m_timeScale = 1.0f;
    uint64_t m_frameCount = 0;
    bool m_inPhysicsStep = false;
};

}  // namespace rw
