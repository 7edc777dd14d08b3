#pragma once
// A trigger volume that starts its parent's animation when the player car enters: the parent's
// animation component is switched off when the scene starts and on (playing from its start) at
// the first entry of an object tagged "Player".

#include "platform/core/Component.h"

class animstart : public rw::Component {
public:
    rw::GameObject* obstscletoanimate = nullptr;  ///< its parent object, taken at start

    void onStart() override;
    void onTriggerEnter(rw::Collider& other) override;
};
