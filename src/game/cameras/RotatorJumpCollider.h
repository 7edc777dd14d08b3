#pragma once
// The plain jump trigger: when the player car enters the volume the view cuts to one of the jump
// cameras (drawn at random; it keeps whatever placement or animation the scene gives it) and 2 s of
// game time later back to the normal camera. No aiming, no slow motion.

#include <vector>

#include "platform/core/Component.h"

class RotatorJumpCollider : public rw::Component {
public:
    std::vector<rw::GameObject*> cameras;     ///< the jump cameras, inactive camera objects (scene)
    rw::GameObject* mainCarCamera = nullptr;  ///< the normal camera ("Main Camera"), found at start
    int randomCameraInt = 0;                  ///< the jump camera in use (index into `cameras`)

    void onStart() override;
    void onTriggerEnter(rw::Collider& other) override;
    /// Back to the normal camera.
    void ResetCamPos();
};
