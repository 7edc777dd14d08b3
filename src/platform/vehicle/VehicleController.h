#pragma once
// The controller of a drivable car: a Rigidbody with four WheelColliders (front left, front right,
// rear left, rear right), driven by an engine with a torque curve and a rev limit through an
// automatic gearbox, with brakes, a handbrake, speed-dependent steering, optional driving aids
// (traction control, anti-lock brakes, stability control) and some arcade help for a stunt game:
// the car levels itself in the air so that jumps land on the wheels, and rights itself gently
// after it has rolled over and come to rest.
//
// Each physics step it reads the driver's inputs — the keyboard and gamepad (axes "Vertical" and
// "Horizontal", the triggers' "Gas" and "Brake", the "Jump" button for the handbrake) and the
// on-screen controls that feed it through setTouchInput — merges them, smooths them (the same way
// whatever their source), and sets the wheels' motor and brake torques and steer angles.
//
// What the game uses: `canControl` (false: the car coasts, no input reaches it), `repairNow`
// (while set, the damage is repaired) and `handbrakeInput` (0–1 is the handbrake; any value far
// above 1, such as 1000000, is full braking that holds the car still, also on a slope).
//
// With `carNumber` set, the car's row of the car table (vehicles/cars.json, see CarTable.h) is
// applied to this controller, the Rigidbody and the wheels when the component is created.

#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/vehicle/DriverInput.h"

namespace rw {

class GameObject;
class Rigidbody;
class WheelCollider;
class VehicleDamage;
class VehicleSettings;

enum class DriveWheels { Front, Rear, All };

class VehicleController : public Component {
public:
    // ---- what the game sets -------------------------------------------------------------------
    /// False: no throttle, steering, brake or handbrake from any input; the car coasts. Default true.
    bool canControl = true;
    /// While set, the car's damage is repaired (the body mesh restored). Default false.
    bool repairNow = false;
    /// Handbrake from game code, 0–1; any value above 1.5 holds the car still (full brakes on
    /// every wheel, the car brought to rest and kept there, also on a slope). Default 0.
    float handbrakeInput = 0;

    // ---- set-up ---------------------------------------------------------------------------------
    /// Row of the car table applied when the component is created; 0 keeps the fields as set. Default 0.
    int carNumber = 0;
    /// Reads the keyboard, gamepad and on-screen controls (false for cars driven by code). Default true.
    bool playerInput = true;
    /// Front left, front right, rear left, rear right; found among the children when empty.
    std::vector<WheelCollider*> wheels;
    /// The wheels' visible models in the same order; each frame they take the wheels' poses.
    std::vector<GameObject*> wheelModels;

    // ---- engine and gearbox -----------------------------------------------------------------------
    /// Peak engine torque, newton-metres. Default 220.
    float engineTorque = 220;
    /// Engine speed at idle, at peak torque and at the rev limit, rpm. Defaults 900, 4200, 6800.
    float idleRpm = 900;
    float peakTorqueRpm = 4200;
    float maxRpm = 6800;
    /// Forward gears when `gearRatios` is empty. Default 5.
    int gearCount = 5;
    /// Overall ratios engine rpm : wheel rpm, first gear first. Empty: made from firstGearSpeed and
    /// topSpeed (spaced evenly in proportion) when the car starts. Default empty.
    std::vector<float> gearRatios;
    /// Speed at the rev limit in first gear, km/h (used when gearRatios is empty). Default 50.
    float firstGearSpeed = 50;
    /// Engine speeds of the automatic gearbox's changes, rpm; 0 = 92 % and 45 % of maxRpm. Default 0.
    float shiftUpRpm = 0;
    float shiftDownRpm = 0;
    /// Seconds without drive while a gear changes. Default 0.2.
    float shiftTime = 0.2f;
    /// Share of the engine's torque that reaches the wheels. Default 0.9.
    float drivetrainEfficiency = 0.9f;
    /// Driven wheels. Default Rear.
    DriveWheels drive = DriveWheels::Rear;
    /// Forward speed limit, km/h (the drive fades out over the last 2 %). Default 160.
    float topSpeed = 160;
    /// Reverse speed limit, km/h. Default 30.
    float reverseSpeed = 30;
    /// Air drag, newtons per (metre per second)². Default 0.4.
    float aeroDrag = 0.4f;
    /// Rolling resistance, share of the car's weight. Default 0.012.
    float rollingResistance = 0.012f;

    // ---- brakes --------------------------------------------------------------------------------------
    /// Brake torque per wheel at full pedal with an even split, newton-metres. Default 1800.
    float brakeTorque = 1800;
    /// Share of the braking on the front axle, 0–1. Default 0.6.
    float frontBrakeBias = 0.6f;
    /// Torque of the handbrake on each rear wheel at full handbrake, newton-metres. Default 3000.
    float handbrakeTorque = 3000;
    /// Rear grip lost at full handbrake (for handbrake turns), share 0–1. Default 0.45.
    float handbrakeGripLoss = 0.45f;
    /// The most a holding handbrake slows the car, metres per second². Default 12.
    float holdDeceleration = 12;

    // ---- steering and pedals -------------------------------------------------------------------------
    /// Steer angle at full lock when standing, degrees. Default 34.
    float maxSteerAngle = 34;
    /// Steer angle at full lock at highSpeedSteerSpeed, degrees (falling from maxSteerAngle as the
    /// square of the speed's share, and beyond it towards two thirds of this). Default 8.
    float highSpeedSteerAngle = 8;
    /// km/h. Default 120.
    float highSpeedSteerSpeed = 120;
    /// How fast the steering follows a button, full lock per second (analog controls: 3 times
    /// faster); scaled by the settings' steering sensitivity. Default 3.5.
    float steerSpeed = 3.5f;
    /// How fast the steering goes back to the centre, full lock per second. Default 5.
    float steerReturnSpeed = 5;
    /// How fast the pedals follow their inputs, full travel per second. Default 6.
    float pedalResponse = 6;

    // ---- driving aids ---------------------------------------------------------------------------------
    /// Holds each driven wheel's drive within `tractionLimit` times what its tyre's grip under
    /// the wheel's load can take, so the wheels do not spin up. Default true, 0.95.
    bool tractionControl = true;
    float tractionLimit = 0.95f;
    /// Holds each wheel's pedal brake within `absLimit` times its grip, so the wheels do not lock
    /// (above 2 m/s; the handbrake is not limited). Default true, 0.95.
    bool antiLockBrakes = true;
    float absLimit = 0.95f;
    /// Sideways grip of the rear tyres against the front ones (above 1: the car runs wide rather
    /// than spinning). Default 1.2.
    float rearGripBias = 1.2f;
    /// Damps a yaw rate beyond the one the steering asks for (and the grip allows). Default true.
    bool stabilityControl = true;
    /// Angular acceleration per radian per second of excess yaw rate, 1/s. Default 3.
    float stabilityStrength = 3;

    // ---- arcade help ----------------------------------------------------------------------------------
    /// Downward push on the ground, newtons per (metre per second)². Default 1.
    float downforce = 1;
    /// Anti-roll bars: newtons per unit of travel difference across an axle. Default 9000.
    float antiRollStiffness = 9000;
    /// In the air: turn towards level (radians per second² at 90°) and damping of pitch and roll
    /// spin (1/s), so that jumps land on the wheels. Defaults 3 and 1.5.
    float airLeveling = 3;
    float airAngularDamping = 1.5f;
    /// Rolled over (tilted beyond 70°) and nearly still for this long, seconds: the car rights
    /// itself gently. Default 1.5.
    float selfRightingDelay = 1.5f;
    /// How fast the righting turns the car over, radians per second × 4 (the car is lifted clear
    /// of the ground, turned at up to a quarter of this, and lowered onto its wheels). Default 6.
    float selfRightingStrength = 6;

    // ---- state ----------------------------------------------------------------------------------------
    /// Forward speed, metres per second (negative backwards).
    float speed() const { return m_forwardSpeed; }
    float speedKmh() const { return m_forwardSpeed * 3.6f; }
    float engineRpm() const { return m_rpm; }
    /// −1 reverse, 1 … gears.
    int gear() const { return m_gear; }
    bool isShifting() const { return m_shiftTimer > 0; }
    /// The smoothed inputs acting on the car: gas 0–1, brake pedal 0–1, steering −1 … 1.
    float throttleInput() const { return m_throttle; }
    float brakeInput() const { return m_brake; }
    float steerInput() const { return m_steer; }
    /// The brake pedal acting on the wheels now, 0–1 (in reverse the gas pedal brakes).
    float appliedBrake() const { return m_appliedBrake; }
    /// The handbrake acting now (player and game code), 0–1.
    float handbrakeAmount() const { return m_handbrake; }
    /// True while a handbrake input far above 1 holds the car.
    bool isHolding() const { return handbrakeInput > 1.5f; }
    /// The merged driver inputs of the last physics step, before smoothing.
    const DriverInput& rawInput() const { return m_raw; }
    int groundedWheelCount() const { return m_grounded; }
    /// Current steer angle of the front wheels, degrees.
    float steerAngle() const { return m_steerAngle; }
    /// 0 (as new) … 1, from the car's VehicleDamage (0 without one).
    float damage() const;
    Rigidbody* body() const { return m_body; }
    /// The overall gear ratios in use (filled in when the car starts).
    const std::vector<float>& ratios() const { return gearRatios; }

    /// The on-screen controls' inputs (kept until replaced or cleared).
    void setTouchInput(const DriverInput& input) { m_touch = input; }
    void clearTouchInput() { m_touch = DriverInput{}; }
    const DriverInput& touchInput() const { return m_touch; }

    /// Repairs the damage at once.
    void Repair();
    /// Puts the car at a pose at rest (tests, tools, the tuning scene): zero velocity, first gear.
    void ResetAt(const Vector3& position, const Quaternion& rotation);

    /// Engine torque at an engine speed for full throttle, newton-metres (0 beyond the rev limit).
    float torqueAt(float rpm) const;

    void onCreate() override;
    void onPhysicsStep() override;
    void onFrame() override;

private:
    /// What the stages of one physics step share.
    struct StepContext {
        float dt = 0;
        Quaternion rot;
        Vector3 fwd, up, vel;
        float absSpeed = 0;
        float tilt = 1;  // the car's up against the world's: 1 upright, −1 on its roof
        bool hold = false;
        float drivePedal = 0, brakePedal = 0;
        Vector3 groundNormal;
        int driven = 0;   // driven wheels
        float ratio = 1;  // overall ratio of the gear in use
        Vector3 gravity;
        float g = 0;
    };
    // The stages of a physics step, in the order onPhysicsStep runs them.
    /// Reads the body's motion and the driver's inputs.
    StepContext beginStep();
    /// Forward or reverse, the gas and brake pedals and the handbrake.
    void choosePedals(StepContext& s);
    /// Counts the wheels on the ground and averages the ground's normal under them.
    void senseGround(StepContext& s);
    /// Engine speed through the gear, and gear changes by road speed.
    void runGearbox(StepContext& s);
    /// Drive and brake torque and steering on each wheel (traction control, anti-lock, handbrake grip).
    void driveAndBrake(const StepContext& s);
    /// Air drag, rolling resistance, downforce and the anti-roll bars.
    void applyBodyForces(StepContext& s);
    /// Damps a yaw rate beyond what the steering and grip allow.
    void applyStability(const StepContext& s);
    /// The holding handbrake brings the car to rest and keeps it there.
    void applyHold(const StepContext& s);
    /// Levels the car and damps its tumbling in the air.
    void applyAirControl(const StepContext& s);
    /// Rights a car rolled over and come to rest.
    void applySelfRighting(const StepContext& s);

    void findWheels();
    void applyTable();
    void buildRatios();
    DriverInput gatherInput();
    void updateInputs(const DriverInput& raw, float dt);
    bool isFront(size_t i) const { return i < m_frontCount; }
    bool isDriven(size_t i) const;

    Rigidbody* m_body = nullptr;
    VehicleDamage* m_damage = nullptr;
    VehicleSettings* m_settings = nullptr;  // the engine's, alive as long as it is
    DriverInput m_touch, m_raw;
    size_t m_frontCount = 2;
    float m_wheelbase = 2.6f;
    float m_gripAcceleration = 9.81f;
    std::vector<float> m_rearGrip;  // sideways stiffness as built, per wheel

    float m_throttle = 0, m_brake = 0, m_steer = 0, m_handbrake = 0, m_appliedBrake = 0;
    float m_steerAngle = 0;
    float m_forwardSpeed = 0;
    float m_rpm = 900;
    int m_gear = 1;
    bool m_reverse = false;
    float m_shiftTimer = 0;
    int m_grounded = 0;
    float m_flipTimer = 0;
    Vector3 m_halfSize{0.8f, 0.6f, 2.0f};  // of the body's boxes
    bool m_righting = false;
};

}  // namespace rw

RW_ENUM_NAMES(rw::DriveWheels, "Front", "Rear", "All");
