#pragma once
// The stop switch of a spinning hazard: a trigger volume under an ObjectRotationHandler's object.
// 0.1 s after it starts it takes the spinner its parent found; the player car entering it stops
// that spinner.

#include "platform/core/Component.h"

class RotateObject;

class StopObjRotation : public rw::Component {
public:
    rw::GameObject* rotationalObj =
        nullptr;                           ///< the parent handler's spinning child, taken 0.1 s after start
    RotateObject* rotateScript = nullptr;  ///< its spinner

    void onStart() override;
    void onTriggerEnter(rw::Collider& other) override;
    /// Takes the spinner from the parent's ObjectRotationHandler (run 0.1 s after start).
    void TakeSpinner();
};
