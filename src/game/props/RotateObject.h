#pragma once
// A spinner or a pendulum. As a spinner it turns about one of its own axes by `speed` degrees
// per frame (tuned at 60 fps; see FrameSteps.h). As a pendulum it swings about that axis from
// the angle the scene gave it minus `pendulum_dist` to that angle plus `pendulum_dist` and back,
// `pendumum_time` seconds a swing (ease in-out sine), for as long as it lives.

#include "platform/core/Component.h"

enum class Typee { Rotation, Pendulum };
enum class RotationAxis { X, Y, Z };
RW_ENUM_NAMES(Typee, "Rotation", "Pendulum");
RW_ENUM_NAMES(RotationAxis, "X", "Y", "Z");

class RotateObject : public rw::Component {
public:
    /// "Rotation" spins, "Pendulum" swings. Default Rotation.
    Typee r_type = Typee::Rotation;
    /// The object's own axis to turn about: "X", "Y" or "Z". Default Z.
    RotationAxis axis = RotationAxis::Z;
    /// Pendulum: swing amplitude each side, degrees. Default 1.
    float pendulum_dist = 1.0f;
    /// Pendulum: seconds of one swing from side to side. Default 1.
    float pendumum_time = 1.0f;
    /// Spinner: degrees per frame at 60 fps (0 = still); the pendulum ignores it. Default 0.
    float speed = 0.0f;

    void onStart() override;
    void onFrame() override;

    /// The unit vector of an axis, and the Euler component of a vector along it.
    static rw::Vector3 axisVector(RotationAxis a);
    static float& component(rw::Vector3& v, RotationAxis a);
};
