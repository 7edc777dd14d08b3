#pragma once
// The on-screen driving controls (the prefab "VehicleTouchControls": a screen-widget subtree the
// game puts inside its HUD canvas). It shows the controls of the style chosen in the vehicle
// settings — the buttons "GasPedal", "BrakePedal", "LeftPedal", "RightPedal" and the handbrake;
// or the steering wheel with the gas, brake and handbrake; or tilt steering with them; or nothing
// for keyboard and gamepad — follows a change of the style at run time, and feeds what the
// fingers do to the player's car: the car the follow camera targets, else the car with a
// VehicleController tagged "Player".

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/vehicle/DriverInput.h"
#include "platform/vehicle/VehicleSettings.h"

namespace rw {

class GameObject;
class TouchPedal;
class TouchSteeringWheel;
class VehicleController;

class VehicleTouchControls : public Component {
public:
    TouchPedal* gasPedal = nullptr;
    TouchPedal* brakePedal = nullptr;
    TouchPedal* leftPedal = nullptr;
    TouchPedal* rightPedal = nullptr;
    TouchPedal* handbrake = nullptr;
    TouchSteeringWheel* steeringWheel = nullptr;
    /// The groups shown by style: the gas, brake and handbrake (every touch style); the steer
    /// buttons (TouchButtons); the wheel (SteeringWheel); the tilt hint (Tilt).
    GameObject* pedalGroup = nullptr;
    GameObject* steerButtonGroup = nullptr;
    GameObject* steeringWheelGroup = nullptr;
    GameObject* tiltGroup = nullptr;
    /// The car to drive; empty: the follow camera's target, else the "Player" car.
    VehicleController* target = nullptr;
    /// The settings object whose control style is shown. Default "VehicleSettings".
    std::string settingsName = "VehicleSettings";
    /// Device roll for full lock in the tilt style, degrees. Default 25.
    float tiltFullLock = 25;

    /// The style shown now.
    VehicleControlType shownStyle() const { return m_shown; }
    /// What the controls ask of the car now.
    DriverInput currentInput() const;
    /// The car being fed (nullptr when there is none).
    VehicleController* currentTarget();

    /// Called by the pedals and the wheel when they change: the car gets the new input at once.
    void controlsChanged();

    void onEnable() override;
    void onFrame() override;
    void onDisable() override;

private:
    void applyStyle(VehicleControlType style);
    VehicleController* resolveTarget();
    void push();

    VehicleControlType m_shown = VehicleControlType::TouchButtons;
    bool m_styleApplied = false;
    std::weak_ptr<Component> m_target;
    uint64_t m_lastSearchFrame = 0;
    DriverInput m_lastPushed;
};

}  // namespace rw
