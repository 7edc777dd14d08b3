#pragma once
// An on-screen button of the driving controls (gas, brake, steer left, steer right, handbrake): held
// while at least one finger that went down on it stays down, wherever that finger moves, so two
// thumbs can work two pedals at once. Shows its state by growing brighter and a little smaller.
// Sits on the object with the pedal's Image; tells the VehicleTouchControls above it of each change.

#include <array>

#include "platform/core/Component.h"

namespace rw {

class TouchPedal : public Component {
public:
    /// Scale of the pedal while held (1 when released). Default 0.92.
    float pressedScale = 0.92f;
    /// Display alpha of the pedal released and held. Defaults 0.75 and 1.
    float releasedAlpha = 0.75f;
    float pressedAlpha = 1.0f;

    bool isPressed() const { return m_count > 0; }
    /// Fingers holding the pedal.
    int fingerCount() const { return m_count; }
    /// Lets every finger go (the controls were hidden).
    void releaseAll();

    void onCreate() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onDisable() override;

private:
    void changed();
    static constexpr int kMaxFingers = 10;
    std::array<int, kMaxFingers> m_fingers{};
    int m_count = 0;
};

}  // namespace rw
