/*
 * Moves the car along its own forward axis each frame, so setting a new yaw is enough to change
 * its course. Volumes are recognised by object name.
 */
#include "game/props/TrafficCar.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

void TrafficCar::onFrame() {
    // A frame of 0.02 s moves the car 0.2 units.
    transform().translate(rw::Vector3::forward() * (kSpeed * engine().time().deltaTime()), rw::Space::Self);
}

void TrafficCar::turnTo(float yaw) {
    // Keep the car's own pitch and roll; only the heading changes.
    rw::Vector3 local = transform().localEulerAngles();
    transform().setEulerAngles({local.x, yaw, local.z});
    logInfo(fmt::format("Car turned to yaw {}", yaw));
}

void TrafficCar::onTriggerEnter(rw::Collider& other) {
    const std::string& name = other.gameObject().name();
    rw::Vector3 angles = transform().localEulerAngles();
    logInfo(fmt::format("Car triggered to :{} angle :({}, {}, {})", name, angles.x, angles.y, angles.z));
    // A car at yaw 90 passes this test and is turned to -90; one at yaw 0 drives on.
    if (name == "CarTrigger_1" && angles.y >= 90.0f) {
        turnTo(-90.0f);
    } else if (name == "CarTrigger_2" && angles.y >= -90.0f) {  // the reported yaw is never negative
        turnTo(90.0f);
    }
}

RW_COMPONENT(TrafficCar) {}
