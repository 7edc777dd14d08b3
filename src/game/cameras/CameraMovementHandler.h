#pragma once
// A free-hand look-around pivot: one finger inside the central band of the screen (the whole width,
// the middle two thirds of the height) turns the pivot, two fingers pinch to change the main
// camera's field of view. Unlike the gameplay rig it turns the opposite way (a drag to the right
// lowers the yaw, a drag upward raises the pitch), and while a finger rests the last step keeps
// being applied. Only the FreeHand mode moves the camera.

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/ui/UiTypes.h"

namespace rw {
class Engine;
}

enum class CAMERA_MODE { FreeHand = 0, Static = 1 };
RW_ENUM_NAMES(CAMERA_MODE, "FreeHand", "Static");

class CameraMovementHandler : public rw::Component {
public:
    /// The stored instance, or the first CameraMovementHandler of the loaded scenes when none is stored.
    static CameraMovementHandler* Instance(rw::Engine& engine);
    static CameraMovementHandler* Instance();

    CAMERA_MODE CameraMode = CAMERA_MODE::FreeHand;  ///< only FreeHand moves the camera
    float response = 0.1f;                           ///< degrees of turn per pixel (default 0.1)
    float yMinLimit = 10.0f;                         ///< lowest pitch, degrees (default 10)
    float yMaxLimit = 80.0f;                         ///< highest pitch, degrees (default 80)
    float zoomMinimum = 25.0f;                       ///< narrowest field of view, degrees (default 25)
    float zoomMaximum = 75.0f;                       ///< widest field of view, degrees (default 75)
    float zoomResponse = 0.1f;  ///< degrees of field of view per pixel of pinch (default 0.1)
    float fieldOfView = 0;      ///< current field of view, degrees; taken from the main camera at start
    float diffInMag = 0;        ///< current zoom step, degrees
    rw::Rect TouchLimit;        ///< accepted touch area, pixels (set at start from the screen size)
    float RightLimit = 0;       ///< right edge of TouchLimit, pixels
    float UpLimit = 0;          ///< top edge of TouchLimit, pixels
    rw::Vector3 initialPos;     ///< last pointer position of the one-finger drag, pixels
    bool isSingleTouchEnabled = false;  ///< one-finger turn active
    bool isMultiTouchEnabled = false;   ///< two-finger pinch active
    float xDiff = 0, yDiff = 0;         ///< pointer movement since the last frame, pixels
    float xOffset = 0;                  ///< yaw step, degrees, added per application
    float yOffset = 0;                  ///< pitch step, degrees, subtracted per application
    rw::Vector3 eulerAngle;             ///< working copy of the pivot's world Euler angles

    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    /// Applies one turn step: pitch - yOffset clamped to the limits, yaw + xOffset, roll 0.
    void ApplyTurn();

private:
    static CameraMovementHandler* _instance;
};
