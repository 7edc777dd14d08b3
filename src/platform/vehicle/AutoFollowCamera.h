#pragma once
// The automatic part of the follow camera, on the "Car Camera Rig" beside CarCameraRig: it swings
// the rig's pivot round behind the target car's heading, keeping the pivot's pitch. The game
// disables it 5 s into a level, after which the player's orbit control has the heading and the
// rig still follows the car's position.

#include "platform/core/Component.h"

namespace rw {

class AutoFollowCamera : public Component {
public:
    /// How quickly the view turns to the car's heading, 1/s. Default 4.
    float turnSharpness = 4;
    /// Pitch of the pivot while following, degrees; below 0 keeps the pivot's own. Default −1.
    float pitch = -1;

    /// Turns the pivot behind the car at once (used when the rig gets its target).
    void snapBehind();
    /// One step of the swing (CarCameraRig calls it each frame, after moving the rig).
    void follow(float dt);

private:
    float headingOf(bool& ok) const;
};

}  // namespace rw
