#pragma once
// A breakable structure: when an object named "char_anim" enters the volume the first time, each
// part gets a rigid body (with gravity, mass `Mass`) and falls apart, and is removed 7 s later;
// on every such entry the crane (when set) loses its rope. The player car does not break it.

#include <vector>

#include "platform/core/Component.h"

namespace rw {
class Rigidbody;
}
class CraneOperator;

class BreakTrigger : public rw::Component {
public:
    std::vector<rw::GameObject*> Body;  ///< the parts (scene)
    float Mass = 1.0f;                  ///< kg given to each part when it breaks. Default 1.
    CraneOperator* crane = nullptr;     ///< the crane whose rope goes (optional)
    rw::Rigidbody* rb = nullptr;        ///< the last rigid body added; empty until it breaks

    void onTriggerEnter(rw::Collider& other) override;
};
