#pragma once
// The orbit rig of the gameplay camera. It sits on the camera pivot (whose first child carries the
// main camera) and turns the pivot by the drag of one assigned finger: yaw freely, pitch between
// yMinLimit and yMaxLimit, roll always 0. The turn glides to a stop after the finger lifts. Once a
// level is won or lost (LevelFailRoateCam, set by the in-game screen controller) the view slowly
// spins by itself. A finger becomes the camera finger only when it goes down while the drag region
// (TouchRegion) is pressed, so a finger on the pedals never turns the camera.

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace rw {
class Camera;
}

class CameraTouchMovementControl : public rw::Component {
public:
    /// The current rig; set when the component is created (cleared when it is destroyed).
    static CameraTouchMovementControl* Instance;

    float response = 0.1f;      ///< degrees of turn per pixel of finger movement (default 0.1)
    float yMinLimit = 10.0f;    ///< lowest pitch, degrees (default 10)
    float yMaxLimit = 80.0f;    ///< highest pitch, degrees (default 80)
    float xDiff = 0;            ///< finger movement since the last frame, pixels (x)
    float yDiff = 0;            ///< finger movement since the last frame, pixels (y)
    float xOffset = 0;          ///< yaw step, degrees, added per application of the turn
    float yOffset = 0;          ///< pitch step, degrees, subtracted per application of the turn
    rw::Vector3 eulerAngle;     ///< working copy of the pivot's world Euler angles; y is the yaw accumulator
    rw::Vector3 rotationRef;    ///< last position of the camera finger, pixels (z always 0)
    int rotationFingerId = -1;  ///< id of the camera finger; -1 for none
    rw::Vector3 positionRef;    ///< position of the last other finger that went down (bookkeeping only)
    int positionFingerId = -1;  ///< id of the last other finger that went down; -1 for none
    bool StoreFingerID = true;  ///< true while no camera finger is assigned
    bool LevelFailRoateCam = false;  ///< level-end spin active (set when a result screen comes up)
    rw::Vector3 targetPos;           ///< local position the pivot settles toward (default 0, 0, 0)
    float f_PosLerpSpeed = 2.0f;     ///< settling rate per second (default 2)

    void onCreate() override;
    void onFrame() override;
    void onDestroy() override;

    /// Applies one turn step to the pivot: pitch - yOffset clamped to the limits, yaw + xOffset, roll 0.
    void ApplyTurn();

private:
    rw::Camera* mainCamera();
};
