#pragma once
// One route marker: inert until made live, then green with its trigger volume on; the player's car
// passing through it hides it and wakes the next marker (the marker's name is the next one's index).

#include "platform/core/Component.h"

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

    void onEnable() override;
    void onStart() override;
    void onTriggerEnter(rw::Collider& other) override;
    void ActivatePathTrigger();
    void SetActivateProperties();
};
