#pragma once
// A jump trigger with a camera cut and slow motion. When the player car enters the volume the view
// cuts to one of the jump cameras (drawn at random) that keeps aiming at the car; 0.5 s later the
// game slows to a fifth of its speed, at 1.2 s it runs at full speed again, and at 2 s (game time,
// about 4.8 s of real time) the normal camera is back. Every entry schedules its own three steps.
// A handler removed in the middle of a cut (the level reloads) puts full speed back itself, so the
// next scene never starts in slow motion.

#include <memory>
#include <vector>

#include "platform/core/Component.h"

class JumpEffectHandler : public rw::Component {
public:
    /// The time scale of the slow motion.
    static constexpr float kSlowMotion = 0.2f;

    std::vector<rw::GameObject*>
        cameras;  ///< the jump cameras, inactive camera objects around the jump (scene)
    rw::GameObject* mainCarCamera = nullptr;  ///< the normal camera ("Main Camera"), found at start
    int randomCameraInt = 0;                  ///< the jump camera in use (index into `cameras`)
    bool jumpStarted = false;                 ///< from the car's entry until the view returns

    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(rw::Collider& other) override;
    void onDestroy() override;
    /// Slows the game down (time scale 0.2), its sounds with it.
    void TimeSlowDown();
    /// Back to full speed (time scale 1), whatever the scale was, and the sounds' pitch.
    void TimeReset();
    /// Back to the normal camera.
    void ResetCamPos();

private:
    /// The car the camera aims at: the level's player car, else the object that entered.
    rw::GameObject* aimTarget() const;
    std::weak_ptr<rw::GameObject> m_entered;
};
