#pragma once
// The follow camera (on the "Car Camera Rig" object, prefab "CarCameraRig"): given a target car, the
// rig follows the car's position smoothly; its pivot child (which the player's orbit control may
// turn) holds the main camera as its first child, `distance` metres behind the pivot along the
// pivot's view and `height` metres above the car. The camera never goes through the road or a
// wall: it is pulled in to the first thing between the pivot and where it would stand.
//
// The automatic follow component on the same object (AutoFollowCamera) also swings the pivot
// behind the car's heading; without it (the game disables it after 5 s) the heading is the
// player's.

#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace rw {

class GameObject;
class Transform;

class CarCameraRig : public Component {
public:
    /// The pivot (the child named "Pivot", else the first child, when empty).
    Transform* pivot = nullptr;
    /// Distance from the pivot to the camera, metres. Default 7.5.
    float distance = 7.5f;
    /// Height of the pivot above the car's origin, metres. Default 1.6.
    float height = 1.6f;
    /// How quickly the rig closes on the car, 1/s (the car's own motion is followed at once). Default 6.
    float followSharpness = 6;
    /// The car jumped this far (a reset, a teleport): the rig jumps with it, metres. Default 25.
    float snapDistance = 25;
    /// Radius kept clear around the camera, and the nearest it comes to the pivot, metres.
    /// Defaults 0.35 and 1.5.
    float cameraRadius = 0.35f;
    float minDistance = 1.5f;
    /// How quickly the camera moves back out after being pulled in, metres per second. Default 6.
    float recoverSpeed = 6;
    /// Layers the camera does not collide with, as a mask (the player car's layer 8 by default).
    int ignoreLayers = 1 << 8;
    /// Sizes the view to the car: a car longer than `referenceLength` or taller than
    /// `referenceHeight` (metres; a truck, a trailer) is seen from farther back and higher up.
    /// Defaults true, 4.3 and 1.4.
    bool fitToCar = true;
    float referenceLength = 4.3f;
    float referenceHeight = 1.4f;

    /// Gives the rig its target car (the game's set-up calls this with the spawned car) and puts the
    /// rig on it at once, behind the car when the automatic follow is on.
    void SetTargetCar(GameObject* car);
    GameObject* targetCar() const;
    Transform* pivotTransform() const { return pivot; }
    /// The camera's current distance from the pivot (less than the wanted one when pulled in).
    float currentDistance() const { return m_distance; }
    /// Distance and height used for the current car (`distance` and `height`, sized to the car).
    float wantedDistance() const { return distance * m_scaleDistance; }
    float wantedHeight() const { return height * m_scaleHeight; }

    void onCreate() override;
    void onLateFrame() override;

private:
    void follow(float dt, bool snap);
    void placeCamera(float dt, bool snap);
    void measureCar(GameObject& car);

    std::weak_ptr<GameObject> m_target;
    float m_distance = 0;
    float m_scaleDistance = 1, m_scaleHeight = 1;
    bool m_snapNext = false;
};

}  // namespace rw
