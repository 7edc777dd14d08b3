#include "game/hud/CarControlCS.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace {

rw::Image* pedalImage(rw::Engine& engine, const char* name) {
    rw::GameObject* o = engine.findIncludingInactive(name);
    return o ? o->getComponent<rw::Image>() : nullptr;
}

// Whether a finger is on the pedal (a shown pedal only).
bool pressed(const rw::Image* pedal, const rw::InputSystem& input) {
    if (!pedal || !pedal->isActiveAndEnabled()) return false;
    const rw::RectTransform* rect = pedal->rectTransform();
    if (!rect) return false;
    for (int i = 0; i < input.touchCount(); ++i) {
        const rw::Touch& t = input.touch(i);
        if (!t.ended() && rect->containsScreenPoint(t.position)) return true;
    }
    return false;
}

void showPedal(rw::Image* pedal, bool on) {
    if (pedal && pedal->gameObject().activeSelf() != on) pedal->gameObject().setActive(on);
}

// Whole number nearest to v, halves going to the even neighbour (42.5 → 42, 43.5 → 44).
long roundHalfEven(float v) {
    double f = std::floor(static_cast<double>(v));
    double diff = static_cast<double>(v) - f;
    long n = static_cast<long>(f);
    if (diff > 0.5) return n + 1;
    if (diff < 0.5) return n;
    return (n % 2 == 0) ? n : n + 1;
}

}  // namespace

void CarControlCS::onStart() {
    gasPedal = pedalImage(engine(), "GasPedal");
    brakePedal = pedalImage(engine(), "BrakePedal");
    leftPedal = pedalImage(engine(), "LeftPedal");
    rightPedal = pedalImage(engine(), "RightPedal");
    if (auto* body = getComponent<rw::Rigidbody>()) body->setCenterOfMass(centerOfGravity);
}

void CarControlCS::onPhysicsStep() {
    // 1. The wheel models follow their wheels.
    for (size_t i = 0; i < 4 && i < wheels.size() && i < tires.size(); ++i) {
        if (!wheels[i] || !tires[i]) continue;
        rw::Vector3 pos;
        rw::Quaternion rot;
        wheels[i]->GetWorldPose(pos, rot);
        tires[i]->transform().setPosition(pos);
        tires[i]->transform().setRotation(rot);
    }

    // 2. Speed and the caps.
    auto* body = getComponent<rw::Rigidbody>();
    rw::Vector3 v = body ? body->velocity() : rw::Vector3::zero();
    currentSpeed = v.magnitude() * kMphPerMps;
    float forward = transform().inverseTransformDirection(v).z;
    if (body && (currentSpeed > maxSpeed || forward * kMphPerMps < -maxReverseSpeed))
        body->setVelocity(v * 0.99f);
    reversing = forward < -0.1f;

    // 3. The pedals show exactly in pedal mode.
    for (rw::Image* pedal : {gasPedal, brakePedal, leftPedal, rightPedal}) showPedal(pedal, mobileInput);

    auto wheel = [this](size_t i) { return i < wheels.size() ? wheels[i] : nullptr; };
    auto& input = engine().system<rw::InputSystem>();
    if (mobileInput) {
        // 4. Pedal mode, while a finger is on the screen; otherwise the wheels keep what they had.
        // A finger on the gas pedal drives, on the brake pedal backs up, on the left or right
        // pedal steers; gas and brake together (or left and right) cancel out.
        throttleInput =
            static_cast<int>(pressed(gasPedal, input)) - static_cast<int>(pressed(brakePedal, input));
        steerInput =
            static_cast<int>(pressed(rightPedal, input)) - static_cast<int>(pressed(leftPedal, input));
        if (input.touchCount() > 0) {
            for (size_t i = 0; i < 2; ++i)
                if (rw::WheelCollider* w = wheel(i))
                    w->steerAngle = maxSteer * static_cast<float>(steerInput);
            for (size_t i = 0; i < 4; ++i)
                if (rw::WheelCollider* w = wheel(i))
                    w->motorTorque = maxTorque * static_cast<float>(throttleInput);
        }
    } else {
        // 5. Axis mode.
        float throttle = input.getAxis("Vertical");
        float steer = input.getAxis("Horizontal");
        float brake = input.getButton("Jump") ? handBrakeTorque : 0.0f;
        for (size_t i = 0; i < 4; ++i) {
            rw::WheelCollider* w = wheel(i);
            if (!w) continue;
            w->motorTorque = maxTorque * throttle;
            w->brakeTorque = brake;
            if (i < 2) w->steerAngle = maxSteer * steer;
        }
    }

    // 6. Engine pitch and gear from the gear table: the last entry not above the speed decides.
    auto* sound = getComponent<rw::AudioSource>();
    for (size_t i = 0; i < GearRatio.size(); ++i) {
        float high = GearRatio[i];
        if (high > currentSpeed) break;
        float low = i == 0 ? 0.0f : GearRatio[i - 1];
        // A table with two equal entries would divide by zero: that entry then sets no pitch.
        if (sound && high > low) sound->setPitch((currentSpeed - low) / (high - low) + 0.8f);
        gear = static_cast<int>(i);
    }
}

std::string CarControlCS::SpeedText(float mph) {
    return "MPH: " + std::to_string(roundHalfEven(mph));
}

std::string CarControlCS::GearText(int g, bool reverse) {
    return reverse ? std::string("Gear: R") : "Gear: " + std::to_string(g);
}

void CarControlCS::onImmediateGui() {
    auto* body = getComponent<rw::Rigidbody>();
    float mph = body ? body->velocity().magnitude() * kMphPerMps : 0.0f;
    rw::UiSystem& ui = rw::UiSystem::of(engine());
    ui.addBox(rw::Rect(10, 10, 70, 30), SpeedText(mph));
    ui.addBox(rw::Rect(10, 70, 70, 30), GearText(gear, reversing));
}

RW_COMPONENT(CarControlCS) {
    r.field("wheels", &CarControlCS::wheels)
        .field("tires", &CarControlCS::tires)
        .field("centerOfGravity", &CarControlCS::centerOfGravity)
        .field("gasPedal", &CarControlCS::gasPedal)
        .field("brakePedal", &CarControlCS::brakePedal)
        .field("leftPedal", &CarControlCS::leftPedal)
        .field("rightPedal", &CarControlCS::rightPedal)
        .field("maxTorque", &CarControlCS::maxTorque)
        .field("maxReverseSpeed", &CarControlCS::maxReverseSpeed)
        .field("handBrakeTorque", &CarControlCS::handBrakeTorque)
        .field("maxSteer", &CarControlCS::maxSteer)
        .field("mobileInput", &CarControlCS::mobileInput)
        .field("GearRatio", &CarControlCS::GearRatio)
        .field("maxSpeed", &CarControlCS::maxSpeed);
}
