#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/CarTable.h"
#include "platform/vehicle/VehicleDamage.h"
#include "platform/vehicle/VehicleSettings.h"

namespace rw {

RW_COMPONENT(VehicleController) {
    r.field("canControl", &VehicleController::canControl)
        .field("repairNow", &VehicleController::repairNow)
        .field("handbrakeInput", &VehicleController::handbrakeInput)
        .field("carNumber", &VehicleController::carNumber)
        .field("playerInput", &VehicleController::playerInput)
        .field("wheels", &VehicleController::wheels)
        .field("wheelModels", &VehicleController::wheelModels)
        .field("engineTorque", &VehicleController::engineTorque)
        .field("idleRpm", &VehicleController::idleRpm)
        .field("peakTorqueRpm", &VehicleController::peakTorqueRpm)
        .field("maxRpm", &VehicleController::maxRpm)
        .field("gearCount", &VehicleController::gearCount)
        .field("gearRatios", &VehicleController::gearRatios)
        .field("firstGearSpeed", &VehicleController::firstGearSpeed)
        .field("shiftUpRpm", &VehicleController::shiftUpRpm)
        .field("shiftDownRpm", &VehicleController::shiftDownRpm)
        .field("shiftTime", &VehicleController::shiftTime)
        .field("drivetrainEfficiency", &VehicleController::drivetrainEfficiency)
        .field("drive", &VehicleController::drive)
        .field("topSpeed", &VehicleController::topSpeed)
        .field("reverseSpeed", &VehicleController::reverseSpeed)
        .field("aeroDrag", &VehicleController::aeroDrag)
        .field("rollingResistance", &VehicleController::rollingResistance)
        .field("brakeTorque", &VehicleController::brakeTorque)
        .field("frontBrakeBias", &VehicleController::frontBrakeBias)
        .field("handbrakeTorque", &VehicleController::handbrakeTorque)
        .field("handbrakeGripLoss", &VehicleController::handbrakeGripLoss)
        .field("holdDeceleration", &VehicleController::holdDeceleration)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
        .field("highSpeedSteerSpeed", &VehicleController::highSpeedSteerSpeed)
        .field("steerSpeed", &VehicleController::steerSpeed)
        .field("steerReturnSpeed", &VehicleController::steerReturnSpeed)
        .field("pedalResponse", &VehicleController::pedalResponse)
        .field("tractionControl", &VehicleController::tractionControl)
        .field("tractionLimit", &VehicleController::tractionLimit)
        .field("antiLockBrakes", &VehicleController::antiLockBrakes)
        .field("absLimit", &VehicleController::absLimit)
        .field("stabilityControl", &VehicleController::stabilityControl)
        .field("stabilityStrength", &VehicleController::stabilityStrength)
        .field("rearGripBias", &VehicleController::rearGripBias)
        .field("downforce", &VehicleController::downforce)
        .field("antiRollStiffness", &VehicleController::antiRollStiffness)
        .field("airLeveling", &VehicleController::airLeveling)
        .field("airAngularDamping", &VehicleController::airAngularDamping)
        .field("selfRightingDelay", &VehicleController::selfRightingDelay)
        .field("selfRightingStrength", &VehicleController::selfRightingStrength)
        .op("Repair", &VehicleController::Repair);
}

namespace {
constexpr float kHoldThreshold = 1.5f;

float moveTowards(float from, float to, float step) {
    if (std::fabs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

float smoothstep01(float t) {
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}

/// Wheel spin in rpm at a road speed in km/h.
float wheelRpmAt(float kmh, float radius) {
    return kmh / 3.6f / (2 * kPi * std::max(radius, 0.05f)) * 60.0f;
}
}  // namespace

// ---- set-up -------------------------------------------------------------------------------------

void VehicleController::onCreate() {
    m_body = getComponent<Rigidbody>();
    if (!m_body) logError("VehicleController needs a Rigidbody on its object");
    m_damage = getComponent<VehicleDamage>();
    findWheels();
    if (carNumber > 0) applyTable();
    buildRatios();

    m_frontCount = wheels.size() >= 4 ? 2 : (wheels.size() + 1) / 2;
    if (wheels.size() >= 2) {
        float front = 0, rear = 0;
        size_t nf = 0, nr = 0;
        for (size_t i = 0; i < wheels.size(); ++i) {
            float z =
                transform().inverseTransformPoint(wheels[i]->transform().transformPoint(wheels[i]->center)).z;
            (isFront(i) ? front : rear) += z;
            ++(isFront(i) ? nf : nr);
        }
        if (nf && nr) m_wheelbase = std::max(0.5f, front / nf - rear / nr);
    }
    m_rearGrip.resize(wheels.size());
    // A little more grip at the back than at the front: the car runs wide before it spins.
    for (size_t i = 0; i < wheels.size(); ++i)
        m_rearGrip[i] =
            wheels[i]->sidewaysFriction.stiffness * (isFront(i) ? 1.0f : std::max(rearGripBias, 0.1f));
    m_rpm = idleRpm;
    // The sideways acceleration the tyres can hold, m/s² (for the stability control).
    float grip = 0;
    for (WheelCollider* w : wheels) grip += w->sidewaysFriction.extremumValue * w->sidewaysFriction.stiffness;
    m_gripAcceleration = wheels.empty() ? 9.81f : 9.81f * grip / static_cast<float>(wheels.size());
    // How far the body reaches from its centre of mass (for turning it over clear of the ground).
    std::vector<BoxCollider*> boxes;
    gameObject().getComponents(boxes);
    Vector3 reach;
    for (BoxCollider* b : boxes)
        if (!b->isTrigger) {
            Vector3 half = Vector3::scale(b->size, transform().lossyScale()) * 0.5f;
            reach = {std::max(reach.x, half.x), std::max(reach.y, half.y), std::max(reach.z, half.z)};
        }
    if (reach.x > 0) m_halfSize = reach;
}

void VehicleController::findWheels() {
    wheels.erase(std::remove(wheels.begin(), wheels.end(), nullptr), wheels.end());
    if (!wheels.empty()) return;
    gameObject().getComponentsInChildren<WheelCollider>(wheels, true);
    // Only the car's own wheels (not those of a trailer with its own Rigidbody).
    wheels.erase(std::remove_if(wheels.begin(), wheels.end(),
                                [this](WheelCollider* w) {
                                    return w->gameObject().getComponentInParent<Rigidbody>() != m_body;
                                }),
                 wheels.end());
    // Front first (larger local z), then left before right.
    auto local = [this](WheelCollider* w) {
        return transform().inverseTransformPoint(w->transform().transformPoint(w->center));
    };
    std::sort(wheels.begin(), wheels.end(), [&](WheelCollider* a, WheelCollider* b) {
        Vector3 pa = local(a), pb = local(b);
        if (std::fabs(pa.z - pb.z) > 0.1f) return pa.z > pb.z;
        return pa.x < pb.x;
    });
}

void VehicleController::applyTable() {
    DataValue entry;
    std::string error;
    // The table is the game's own data: a car it cannot describe is not driven on defaults.
    if (!CarTable::entry(engine(), carNumber, entry, error)) throw DataError(error);
    auto apply = [&](Component* c, const char* section) {
        const DataValue* fields = entry.find(section);
        if (!c || !fields) return;
        std::string e = CarTable::applyFields(*c, *fields);
        if (!e.empty())
            throw DataError(std::string(CarTable::kPath) + ", car " + std::to_string(carNumber) + ", \"" +
                            section + "\": " + e);
    };
    apply(this, "controller");
    apply(m_body, "rigidbody");
    for (size_t i = 0; i < wheels.size(); ++i) {
        apply(wheels[i], "wheels");
        apply(wheels[i], i < 2 ? "frontWheels" : "rearWheels");
    }
}

void VehicleController::buildRatios() {
    gearRatios.erase(std::remove_if(gearRatios.begin(), gearRatios.end(), [](float r) { return !(r > 0); }),
                     gearRatios.end());
    if (!gearRatios.empty()) return;
    float radius = wheels.empty() ? 0.35f : wheels[0]->radius;
    int n = std::clamp(gearCount, 1, 8);
    float top = maxRpm / wheelRpmAt(std::max(topSpeed, 10.0f) * 1.06f, radius);
    float first = maxRpm / wheelRpmAt(std::clamp(firstGearSpeed, 5.0f, std::max(topSpeed, 10.0f)), radius);
    for (int i = 0; i < n; ++i) {
        float t = n == 1 ? 1.0f : static_cast<float>(i) / static_cast<float>(n - 1);
        gearRatios.push_back(n == 1 ? top : first * std::pow(top / first, t));
    }
}

bool VehicleController::isDriven(size_t i) const {
    switch (drive) {
        case DriveWheels::Front:
            return isFront(i);
        case DriveWheels::Rear:
            return !isFront(i);
        case DriveWheels::All:
            return true;
    }
    return true;
}

float VehicleController::torqueAt(float rpm) const {
    if (rpm >= maxRpm) return 0;
    float idle = std::max(idleRpm, 1.0f);
    float peak = std::clamp(peakTorqueRpm, idle + 1, maxRpm - 1);
    float shape;
    if (rpm <= peak) {
        shape = 0.65f + 0.35f * smoothstep01((rpm - idle) / (peak - idle));
    } else {
        float t = (rpm - peak) / (maxRpm - peak);
        shape = 1.0f - 0.3f * t * t;
    }
    return engineTorque * shape;
}

float VehicleController::damage() const {
    return m_damage ? m_damage->damage() : 0.0f;
}

void VehicleController::Repair() {
    if (m_damage) m_damage->Repair();
}

void VehicleController::ResetAt(const Vector3& position, const Quaternion& rotation) {
    transform().setPosition(position);
    transform().setRotation(rotation);
    if (m_body) {
        m_body->setVelocity({});
        m_body->setAngularVelocity({});
    }
    m_gear = 1;
    m_reverse = false;
    m_throttle = m_brake = m_steer = 0;
    m_flipTimer = 0;
    m_righting = false;
}

// ---- inputs -------------------------------------------------------------------------------------

DriverInput VehicleController::gatherInput() {
    DriverInput in;
    if (!canControl || !playerInput) return in;
    InputSystem& input = InputSystem::of(engine());
    float v = std::clamp(input.getAxisRaw("Vertical"), -1.0f, 1.0f);
    float h = std::clamp(input.getAxisRaw("Horizontal"), -1.0f, 1.0f);
    // The gamepad's triggers are analog pedals beside the keys and the stick.
    in.throttle = std::max(std::max(v, 0.0f), input.getAxisRaw("Gas"));
    in.brake = std::max(std::max(-v, 0.0f), input.getAxisRaw("Brake"));
    in.steer = h;
    in.steerIsAnalog = std::fabs(h) > 0.001f && std::fabs(h) < 0.999f;  // a stick part-way over
    in.handbrake = input.getButton("Jump") ? 1.0f : 0.0f;

    const DriverInput& t = m_touch;
    in.throttle = std::max(in.throttle, clamp01(t.throttle));
    in.brake = std::max(in.brake, clamp01(t.brake));
    in.handbrake = std::max(in.handbrake, clamp01(t.handbrake));
    if (std::fabs(t.steer) > std::fabs(in.steer) || (t.steerIsAnalog && std::fabs(in.steer) < 0.001f)) {
        in.steer = std::clamp(t.steer, -1.0f, 1.0f);
        in.steerIsAnalog = t.steerIsAnalog;
    }
    if (!m_settings) m_settings = &VehicleSettings::load(engine());
    if (m_settings->autoAccelerate && in.brake < 0.05f) in.throttle = 1;
    return in;
}

void VehicleController::updateInputs(const DriverInput& raw, float dt) {
    if (!m_settings) m_settings = &VehicleSettings::load(engine());
    float sensitivity = std::clamp(m_settings->steeringSensitivity, 0.25f, 3.0f);
    bool towardsCentre = std::fabs(raw.steer) < std::fabs(m_steer) || raw.steer * m_steer < 0;
    float rate = towardsCentre ? steerReturnSpeed : steerSpeed;
    if (raw.steerIsAnalog) rate *= 3;
    m_steer = moveTowards(m_steer, raw.steer, std::max(rate * sensitivity, 0.01f) * dt);
    m_throttle = moveTowards(m_throttle, raw.throttle, std::max(pedalResponse, 0.01f) * dt);
    m_brake = moveTowards(m_brake, raw.brake, std::max(pedalResponse, 0.01f) * 2 * dt);
}

// ---- the drive step ----------------------------------------------------------------------------

void VehicleController::onPhysicsStep() {
    if (!m_body || wheels.empty()) return;
    if (repairNow && m_damage && m_damage->damage() > 0) m_damage->Repair();
    StepContext s = beginStep();
    choosePedals(s);
    senseGround(s);
    runGearbox(s);
    driveAndBrake(s);
    applyBodyForces(s);
    applyStability(s);
    applyHold(s);
    applyAirControl(s);
    applySelfRighting(s);
}

VehicleController::StepContext VehicleController::beginStep() {
    StepContext s;
    s.dt = engine().time().fixedDeltaTime();
    Rigidbody& rb = *m_body;
    s.rot = rb.rotation();
    s.fwd = s.rot * Vector3::forward();
    s.up = s.rot * Vector3::up();
    s.vel = rb.velocity();
    m_forwardSpeed = Vector3::dot(s.vel, s.fwd);
    s.absSpeed = std::fabs(m_forwardSpeed);
    s.tilt = Vector3::dot(s.up, Vector3::up());

    m_raw = gatherInput();
    updateInputs(m_raw, s.dt);
    return s;
}

void VehicleController::choosePedals(StepContext& s) {
    s.hold = handbrakeInput > kHoldThreshold;
    m_handbrake = s.hold ? 1.0f : std::max(canControl ? m_raw.handbrake : 0.0f, clamp01(handbrakeInput));

    // Forward or reverse: the brake pedal at (near) rest backs the car up; the gas pedal while
    // backing brakes, and near rest drives forward again.
    if (!m_reverse) {
        if (m_brake > 0.1f && m_throttle < 0.05f && m_forwardSpeed < 0.5f) m_reverse = true;
    } else if (m_throttle > 0.1f && m_forwardSpeed > -0.5f) {
        m_reverse = false;
    }
    s.drivePedal = m_reverse ? m_brake : m_throttle;
    s.brakePedal = m_reverse ? m_throttle : m_brake;
    if (m_reverse && m_forwardSpeed > 1.0f) {  // still rolling forwards: the pedal brakes first
        s.brakePedal = std::max(s.brakePedal, m_brake);
        s.drivePedal = 0;
    }
    if (s.hold) {
        s.drivePedal = 0;
        s.brakePedal = 1;
    }
    m_appliedBrake = s.brakePedal;
}

void VehicleController::senseGround(StepContext& s) {
    m_grounded = 0;
    Vector3 groundNormal;
    WheelHit hit;
    for (WheelCollider* w : wheels)
        if (w->GetGroundHit(hit)) {
            ++m_grounded;
            groundNormal += hit.normal;
        }
    s.groundNormal = m_grounded ? groundNormal.normalized() : Vector3::up();
}

void VehicleController::runGearbox(StepContext& s) {
    // Engine speed from the driven wheels through the gear.
    float wheelRpm = 0;
    s.driven = 0;
    for (size_t i = 0; i < wheels.size(); ++i)
        if (isDriven(i)) {
            wheelRpm += wheels[i]->rpm();
            ++s.driven;
        }
    wheelRpm = s.driven ? wheelRpm / static_cast<float>(s.driven) : 0.0f;
    const int gears = static_cast<int>(gearRatios.size());
    if (m_reverse)
        m_gear = -1;
    else if (m_gear < 1)
        m_gear = 1;
    m_gear = std::min(m_gear, std::max(gears, 1));
    auto ratioOf = [&](int g) {
        return gearRatios.empty() ? 10.0f : gearRatios[static_cast<size_t>(std::clamp(g, 1, gears) - 1)];
    };
    s.ratio = ratioOf(m_gear);
    float clutchRpm = idleRpm;
    if (m_gear <= 1) clutchRpm = idleRpm + s.drivePedal * std::max(0.0f, peakTorqueRpm * 0.7f - idleRpm);
    m_rpm = std::clamp(std::max(std::fabs(wheelRpm) * s.ratio, clutchRpm), idleRpm, maxRpm * 1.05f);

    if (m_shiftTimer > 0) m_shiftTimer = std::max(0.0f, m_shiftTimer - s.dt);
    float upAt = shiftUpRpm > 0 ? shiftUpRpm : maxRpm * 0.92f;
    float downAt = shiftDownRpm > 0 ? shiftDownRpm : maxRpm * 0.45f;
    // The gearbox changes by road speed (a spinning wheel does not make it change up).
    float radius = std::max(wheels[0]->radius, 0.05f);
    float roadRpm = std::fabs(m_forwardSpeed) / (2 * kPi * radius) * 60.0f;
    if (!m_reverse && m_shiftTimer <= 0 && m_grounded >= 2) {
        if (roadRpm * s.ratio > upAt && m_gear < gears && m_forwardSpeed > 0) {
            ++m_gear;
            m_shiftTimer = shiftTime;
        } else if (m_gear > 1 && roadRpm * s.ratio < downAt) {
            --m_gear;
            m_shiftTimer = shiftTime * 0.5f;
        }
    }
}

void VehicleController::driveAndBrake(const StepContext& s) {
    // Drive torque at the wheels.
    float total = s.drivePedal * torqueAt(m_rpm) * s.ratio * drivetrainEfficiency;
    if (m_shiftTimer > 0 || !canControl) total = 0;
    if (m_reverse) {
        float back = -m_forwardSpeed * 3.6f, limit = std::max(reverseSpeed, 1.0f);
        total *= -clamp01((limit - back) / (limit * 0.1f));
    } else {
        float limit = std::max(topSpeed, 1.0f);
        total *= clamp01((limit - m_forwardSpeed * 3.6f) / (limit * 0.02f));
    }
    const float perWheel = s.driven ? total / static_cast<float>(s.driven) : 0.0f;

    // Steering: less lock at speed.
    // The lock falls off quickly with speed (the same lock turns the car ever more sharply), to
    // highSpeedSteerAngle at highSpeedSteerSpeed and on towards two thirds of it beyond.
    float share = s.absSpeed * 3.6f / std::max(highSpeedSteerSpeed, 1.0f);
    float lock = share < 1
                     ? highSpeedSteerAngle + (maxSteerAngle - highSpeedSteerAngle) * (1 - share) * (1 - share)
                     : highSpeedSteerAngle * std::max(0.66f, 1.0f / share);
    m_steerAngle = m_steer * lock;

    WheelHit hit;
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider& w = *wheels[i];
        bool front = isFront(i);
        bool onGround = w.GetGroundHit(hit);

        // Traction control: no more drive than the tyre's grip under its load can take, so the
        // wheel does not spin up (the grip falls off once it does).
        const float grip =
            w.forwardFriction.extremumValue * w.forwardFriction.stiffness * std::max(w.radius, 0.05f);
        float motor = isDriven(i) ? perWheel : 0.0f;
        if (tractionControl && onGround && motor != 0) {
            // Within the grip that cornering leaves over (the tyre's grip is shared both ways).
            const WheelFrictionCurve& side = w.sidewaysFriction;
            float cornering = clamp01(std::fabs(hit.sidewaysSlip) / std::max(side.extremumSlip, 0.01f));
            float most = tractionLimit * grip * hit.force *
                         std::sqrt(std::max(0.0f, 1.0f - cornering * cornering * 0.75f));
            motor = std::clamp(motor, -most, most);
        }
        w.motorTorque = motor;

        // Brakes, with anti-lock on the pedal (not on the handbrake).
        float axle = front ? frontBrakeBias : 1.0f - frontBrakeBias;
        float brake = s.brakePedal * brakeTorque * 2.0f * clamp01(axle);
        // Anti-lock: no more brake than the tyre's grip takes, so the wheel keeps turning (and steering).
        if (antiLockBrakes && !s.hold && onGround && brake > 0 && s.absSpeed > 2.0f)
            brake = std::min(brake, absLimit * grip * hit.force);
        if (!front) brake += m_handbrake * handbrakeTorque;
        if (s.hold) brake = std::max(brake, (brakeTorque + handbrakeTorque) * 10.0f);
        w.brakeTorque = brake;

        w.steerAngle = front ? m_steerAngle : 0.0f;
        if (!front)
            w.sidewaysFriction.stiffness =
                m_rearGrip[i] * (1.0f - clamp01(handbrakeGripLoss) * (s.hold ? 0.0f : m_handbrake));
    }
}

void VehicleController::applyBodyForces(StepContext& s) {
    Rigidbody& rb = *m_body;
    const float mass = std::max(rb.mass, 1.0f);
    s.gravity = engine().system<PhysicsWorld>().gravity();
    s.g = s.gravity.magnitude();

    // Air drag and rolling resistance.
    rb.AddForce(-s.vel * (s.vel.magnitude() * aeroDrag));
    if (m_grounded > 0)
        rb.AddForce(-s.fwd * (std::clamp(m_forwardSpeed, -1.0f, 1.0f) * rollingResistance * mass * s.g));
    if (m_grounded < 2) return;

    // Downforce keeps the tyres pressed on at speed.
    rb.AddForce(-s.up * (downforce * m_forwardSpeed * m_forwardSpeed));

    // Anti-roll bars: an axle leaning one way pushes the other wheel down.
    for (size_t a = 0; a + 1 < wheels.size(); a += 2) {
        WheelCollider& l = *wheels[a];
        WheelCollider& r = *wheels[a + 1];
        float sl = std::max(l.suspensionDistance, 0.01f), sr = std::max(r.suspensionDistance, 0.01f);
        float el = l.isGrounded() ? l.suspensionTravel() / sl : 1.0f;
        float er = r.isGrounded() ? r.suspensionTravel() / sr : 1.0f;
        float force = (el - er) * antiRollStiffness;
        Vector3 pl, pr;
        Quaternion q;
        l.GetWorldPose(pl, q);
        r.GetWorldPose(pr, q);
        if (l.isGrounded()) rb.AddForceAtPosition(-s.up * force, pl);
        if (r.isGrounded()) rb.AddForceAtPosition(s.up * force, pr);
    }
}

void VehicleController::applyStability(const StepContext& s) {
    // Damp a yaw rate well beyond what the steering asks for (and the grip allows); the handbrake
    // is for sliding, so it switches this off.
    if (!(m_grounded >= 2 && stabilityControl && s.absSpeed > 3.0f && !s.hold && m_handbrake < 0.1f)) return;
    Rigidbody& rb = *m_body;
    Vector3 w = rb.angularVelocity();
    float yaw = Vector3::dot(w, s.up);
    // What the steering asks for, but no more than the tyres' grip can give at this speed.
    float wanted = m_forwardSpeed * std::tan(m_steerAngle * kDeg2Rad) / m_wheelbase;
    float most = m_gripAcceleration / std::max(s.absSpeed, 1.0f);
    wanted = std::clamp(wanted, -most, most);
    float excess = yaw - wanted;
    const float deadBand = 0.12f;
    if (std::fabs(excess) > deadBand) {
        float over = excess - std::copysign(deadBand, excess);
        rb.AddTorque(-s.up * (over * std::min(stabilityStrength * s.dt, 0.5f)), ForceMode::VelocityChange);
    }
}

void VehicleController::applyHold(const StepContext& s) {
    // The holding handbrake: bring the car to rest and keep it there. On the ground the tyres'
    // grip does it (up to holdDeceleration, the slope's pull taken out); with gravity off (the
    // car put back by the game) it simply stays where it is.
    Rigidbody& rb = *m_body;
    if (!s.hold || (m_grounded < 2 && rb.useGravity)) return;
    const float dt = s.dt;
    Vector3 n = m_grounded >= 2 ? s.groundNormal : Vector3::up();
    Vector3 along = m_grounded >= 2 ? s.vel - n * Vector3::dot(s.vel, n) : s.vel;
    Vector3 pull = rb.useGravity ? (s.gravity - n * Vector3::dot(s.gravity, n)) * dt : Vector3{};
    Vector3 change = -along - pull;
    float most = holdDeceleration * dt + pull.magnitude();
    if (change.magnitude() > most) change = change.normalized() * most;
    rb.AddForce(change, ForceMode::VelocityChange);
    Vector3 spin = rb.angularVelocity();
    if (m_grounded >= 2) spin = s.up * Vector3::dot(spin, s.up);  // the suspension takes pitch and roll
    rb.AddTorque(-spin * std::min(1.0f, 10 * dt), ForceMode::VelocityChange);
}

void VehicleController::applyAirControl(const StepContext& s) {
    // In the air: level out and damp the tumbling, so that jumps land on the wheels.
    Rigidbody& rb = *m_body;
    if (m_grounded != 0 || !rb.useGravity || m_righting) return;
    Vector3 w = rb.angularVelocity();
    Vector3 pitchRoll = w - s.up * Vector3::dot(w, s.up);
    rb.AddTorque(-pitchRoll * std::min(1.0f, airAngularDamping * s.dt), ForceMode::VelocityChange);
    Vector3 axis = Vector3::cross(s.up, Vector3::up());
    if (s.tilt > -0.2f) rb.AddTorque(axis * airLeveling, ForceMode::Acceleration);
}

void VehicleController::applySelfRighting(const StepContext& s) {
    // Rolled over and come to rest: right the car gently — lift it clear of the ground, roll it
    // upright slowly, then lower it onto its wheels.
    Rigidbody& rb = *m_body;
    const float dt = s.dt, tilt = s.tilt, g = s.g;
    const Vector3 up = s.up, vel = s.vel;
    bool stuck = tilt < 0.34f && m_grounded <= 1 && vel.magnitude() < 3.0f;
    m_flipTimer = stuck || m_righting ? m_flipTimer + dt : 0.0f;
    if (!m_righting && m_flipTimer > selfRightingDelay) m_righting = true;
    if (!m_righting) return;
    bool upright = tilt > 0.96f;
    if ((upright && m_grounded >= 3) || m_flipTimer > selfRightingDelay + 8.0f) {
        m_righting = false;
        m_flipTimer = 0;
        return;
    }
    // Height of the centre of mass above the ground below it.
    Vector3 com = rb.worldCenterOfMass();
    RaycastHit below;
    uint32_t notThisCar = ~(1u << static_cast<uint32_t>(gameObject().layer()));
    float clearance =
        engine().system<PhysicsWorld>().raycast(Ray{com, Vector3::down()}, 20, below, notThisCar)
            ? below.distance
            : 0.0f;
    // How far the body reaches out from the axis it turns about.
    Vector3 axis = Vector3::cross(up, Vector3::up());
    axis = axis.magnitude() < 0.05f ? s.fwd : axis.normalized();
    Vector3 a = s.rot.inverse() * axis;
    float reach = std::sqrt(m_halfSize.x * m_halfSize.x * (1 - a.x * a.x) +
                            m_halfSize.y * m_halfSize.y * (1 - a.y * a.y) +
                            m_halfSize.z * m_halfSize.z * (1 - a.z * a.z));
    float wantedUp;
    if (!upright) {
        float hold = reach + 0.25f;  // room to turn over without touching the ground
        wantedUp = std::clamp((hold - clearance) * 2.0f, -1.0f, 1.5f);
    } else {
        wantedUp = -1.0f;  // upright: down onto the wheels at a walking pace
    }
    float lift = g + std::clamp((wantedUp - vel.y) * 6.0f, -g, g);
    rb.AddForce(Vector3::up() * lift, ForceMode::Acceleration);
    rb.AddForce(-Vector3{vel.x, 0, vel.z} * std::min(1.0f, 3 * dt), ForceMode::VelocityChange);

    float remaining = std::acos(std::clamp(tilt, -1.0f, 1.0f));
    bool clear = clearance > reach * 0.8f || upright;
    float rate = clear ? std::min(selfRightingStrength * 0.25f, remaining * 2.0f) : 0.0f;
    Vector3 wanted = upright ? Vector3{} : axis * rate;
    rb.AddTorque((wanted - rb.angularVelocity()) * std::min(1.0f, 8 * dt), ForceMode::VelocityChange);
}

void VehicleController::onFrame() {
    size_t n = std::min(wheels.size(), wheelModels.size());
    for (size_t i = 0; i < n; ++i) {
        if (!wheels[i] || !wheelModels[i]) continue;
        Vector3 p;
        Quaternion q;
        wheels[i]->GetWorldPose(p, q);
        Transform& t = wheelModels[i]->transform();
        t.setPosition(p);
        t.setRotation(q);
    }
}

}  // namespace rw
