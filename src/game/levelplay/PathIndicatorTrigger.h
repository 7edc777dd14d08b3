#pragma once
// One route marker: inert until made live, then green with its trigger volume on; the player's car
// passing through it hides it and wakes the next marker (the marker's name is the next one's index).
// With the colour-blind-safe colours on, the live marker is told from the others by brightness and
// shape rather than hue: it glows bright with its arrow on the road under it, while the inert ones
// are dark gates without arrows. The setting is followed at once.

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace rw {
class MeshRenderer;
class BoxCollider;
}  // namespace rw
class PathIndicator;

class PathIndicatorTrigger : public rw::Component {
public:
    PathIndicator* script_pathIndicator = nullptr;
    rw::MeshRenderer* rend = nullptr;
    rw::BoxCollider* mbox_col = nullptr;
    /// The arrow on the road under the gate (shown under the live marker only while the safe colours
    /// are on). Default none.
    rw::GameObject* routeArrow = nullptr;

    /// The live marker's bar with the safe colours: a bright, glowing yellow (yellow against the blue
    /// sky stays apart for red-green colour blindness, and it is far brighter than the inert bars).
    static constexpr rw::Color kSafeLiveColor{1.0f, 0.86f, 0.12f, 1};
    static constexpr rw::Color kSafeLiveGlow{0.9f, 0.72f, 0.05f, 1};
    /// An inert marker's bar with the safe colours: dark, see-through.
    static constexpr rw::Color kSafeInertColor{0.18f, 0.18f, 0.2f, 0.6f};

    void onEnable() override;
    void onStart() override;
    void onLateFrame() override;
    void onTriggerEnter(rw::Collider& other) override;
    void ActivatePathTrigger();
    void SetActivateProperties();

    bool isLive() const { return m_live; }

private:
    void applyLook();
    bool m_live = false;
    bool m_lookSaved = false;
    rw::Color m_ownColor, m_ownGlow;
    int m_safeApplied = -1;  // the colour-blind setting last applied: -1 none yet
};
