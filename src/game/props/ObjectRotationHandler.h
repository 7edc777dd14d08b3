#pragma once
// The outer switch of a spinning hazard: a trigger volume whose first child carries the spinner
// (a RotateObject). The spinner stands still from the start until the player car enters this
// volume; a StopObjRotation volume below it (or DisableRotateObj) stops it again.

#include "platform/core/Component.h"

class RotateObject;

class ObjectRotationHandler : public rw::Component {
public:
    rw::GameObject* rotationalObj = nullptr;  ///< its first child, taken at start
    RotateObject* rotateScript = nullptr;     ///< that child's spinner, taken at start

    void onStart() override;
    void onTriggerEnter(rw::Collider& other) override;
    /// Stops the spinner (scene bindings may call it).
    void DisableRotateObj();
};
