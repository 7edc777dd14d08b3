#pragma once
// Objects that roll down when anything comes near: held still (kinematic) from the start and let
// go (dynamic, under gravity) whenever any collider enters the volume.

#include <vector>

#include "platform/core/Component.h"

namespace rw {
class Transform;
}

class TrigRollObjects : public rw::Component {
public:
    std::vector<rw::Transform*> Opponents;  ///< the objects with rigid bodies (scene)

    void onStart() override;
    void onTriggerEnter(rw::Collider& other) override;

private:
    void hold(bool still);
};
