#pragma once
// What a car sounds and leaves behind: the engine's sound, whose pitch follows the engine speed
// (and whose volume rises with the gas), the tyres' skid sound, and skid marks on the road where a
// wheel slides. Reads the VehicleController on the same object each frame.

#include <vector>

#include "platform/core/Component.h"

namespace rw {

class AudioSource;
class TrailRenderer;
class VehicleController;

class VehicleEffects : public Component {
public:
    /// The engine sound (a looping clip such as "engine_loop").
    AudioSource* engineSound = nullptr;
    /// The skid sound (a looping clip such as "tyre_skid").
    AudioSource* skidSound = nullptr;
    /// One skid-mark ribbon per wheel, in the controller's wheel order (empty entries allowed).
    std::vector<TrailRenderer*> skidMarks;
    /// Engine sound pitch at idle and at the rev limit. Defaults 0.6 and 1.9.
    float idlePitch = 0.6f;
    float maxPitch = 1.9f;
    /// Engine sound volume with the gas released and fully pressed, 0–1. Defaults 0.3 and 0.75.
    float idleVolume = 0.3f;
    float fullVolume = 0.75f;
    /// A wheel slides (skid marks, skid sound) beyond this sideways slip angle, radians. Default 0.22.
    float sidewaysSkidSlip = 0.22f;
    /// … or this forward slip (spinning or locked). Default 0.5.
    float forwardSkidSlip = 0.5f;
    /// Skid sound volume at full slide, 0–1. Default 0.8.
    float skidVolume = 0.8f;

    /// The slide of wheel `index` in the last frame, 0 (gripping) … 1 (sliding hard).
    float skidAmount(size_t index) const { return index < m_skid.size() ? m_skid[index] : 0.0f; }
    /// The strongest slide of any wheel in the last frame.
    float maxSkid() const { return m_maxSkid; }

    void onCreate() override;
    void onFrame() override;
    void onDisable() override;

private:
    VehicleController* m_controller = nullptr;
    std::vector<float> m_skid;
    float m_maxSkid = 0;
};

}  // namespace rw
