#pragma once
// The vehicle package's global settings object: which control style drives the player's car, the
// page of the settings screen last selected and the steering sensitivity. It is loaded by resource
// name (assets/vehicles/<name>.json holds its starting values) and lives as long as its engine, so
// a change survives scene loads. The on-screen controls show the style selected here and follow a
// change at run time.
//
//   auto& settings = rw::VehicleSettings::load(engine());
//   settings.controlType = rw::VehicleControlType::TouchButtons;   // the touch-screen (mobile) style
//   settings.selectedPage = 1;

#include <string>
#include <string_view>

#include "platform/core/Registry.h"

namespace rw {

class Engine;

enum class VehicleControlType {
    /// The touch-screen (mobile) style: gas, brake/reverse, steer-left and steer-right buttons and a
    /// handbrake.
    TouchButtons,
    /// An on-screen steering wheel with the gas, brake and handbrake buttons.
    SteeringWheel,
    /// Steering by tilting the device, with the gas, brake and handbrake buttons; needs an
    /// accelerometer (TiltInput), otherwise the buttons are used.
    Tilt,
    /// No on-screen controls: keyboard and gamepad only.
    Keyboard,
};

class VehicleSettings {
public:
    static constexpr std::string_view kDefaultName = "VehicleSettings";

    /// The settings object of that name on `engine`, read from assets/vehicles/<name>.json the
    /// first time it is asked for (a missing or faulty file logs an error and gives the defaults).
    static VehicleSettings& load(Engine& engine, std::string_view name = kDefaultName);

    /// The chosen control style. Default TouchButtons.
    VehicleControlType controlType = VehicleControlType::TouchButtons;
    /// Index of the settings page last selected (the game's control switch sets 1). Default 0.
    int selectedPage = 0;
    /// Scales how fast the steering follows the touch and tilt controls, 0.25–3. Default 1.
    float steeringSensitivity = 1.0f;
    /// One-touch driving: the player's car accelerates by itself whenever no brake is asked for;
    /// the player steers and brakes. Default false.
    bool autoAccelerate = false;

    /// The style actually shown: Tilt falls back to TouchButtons where no accelerometer reports.
    VehicleControlType effectiveControlType(Engine& engine) const;
    /// The resource name the object was loaded under.
    const std::string& name() const { return m_name; }

    /// Reads "controlType", "selectedPage" and "steeringSensitivity" from data; "" or the first error.
    std::string applyData(const DataValue& data);

private:
    friend class VehicleSettingsLibrary;
    std::string m_name;
};

}  // namespace rw

RW_ENUM_NAMES(rw::VehicleControlType, "TouchButtons", "SteeringWheel", "Tilt", "Keyboard");
