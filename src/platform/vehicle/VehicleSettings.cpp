/*
 * Loads named vehicle settings from JSON and keeps one shared object per name for each engine.
 * VehicleSettings::load goes through the library, which on the first request creates the object,
 * fills it with applyData and stores it. Later calls return the same object, so changes made in
 * memory are seen by everyone who loads that name.
 */
#include "platform/vehicle/VehicleSettings.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/vehicle/TiltInput.h"

namespace rw {

/// Holds the settings objects of one engine by name.
class VehicleSettingsLibrary : public EngineSystem {
public:
    explicit VehicleSettingsLibrary(Engine& engine) : EngineSystem(engine) {}

    VehicleSettings& get(std::string_view name) {
        auto it = m_settings.find(name);
        if (it != m_settings.end()) return *it->second;
        auto settings = std::make_unique<VehicleSettings>();
        settings->m_name = std::string(name);
        std::string path = "vehicles/" + std::string(name) + ".json", error;
        // A failed load is stored too, so the file is not tried again and the error is logged once
        // per name.
        if (const DataValue* data = engine().resources().loadData(path, error)) {
            std::string bad = settings->applyData(*data);
            if (!bad.empty()) Log::error("{}: {}; the vehicle settings keep their defaults there", path, bad);
        } else {
            Log::error("vehicle settings \"{}\": {}; using the defaults", name, error);
        }
        // The object lives on the heap, so this reference stays valid after the pointer moves into
        // the map and as more names are added.
        VehicleSettings& ref = *settings;
        m_settings.emplace(std::string(name), std::move(settings));
        return ref;
    }

private:
    // The transparent comparator lets get search by string_view without building a string.
    std::map<std::string, std::unique_ptr<VehicleSettings>, std::less<>> m_settings;
};

VehicleSettings& VehicleSettings::load(Engine& engine, std::string_view name) {
    return engine.system<VehicleSettingsLibrary>().get(name);
}

// The stored choice is left as it is, so tilt returns as soon as the accelerometer is available.
VehicleControlType VehicleSettings::effectiveControlType(Engine& engine) const {
    if (controlType == VehicleControlType::Tilt && !TiltInput::of(engine).available())
        return VehicleControlType::TouchButtons;
    return controlType;
}

// Keys are applied as they are read, so an error stops the reading but keeps the values already
// set; fields not reached stay as they were.
std::string VehicleSettings::applyData(const DataValue& data) {
    if (!data.isObject()) return "the settings must be an object";
    for (const auto& [key, value] : data.members()) {
        if (key == "comment") continue;
        if (key == "controlType") {
            auto names = EnumNames<VehicleControlType>::get();
            auto it =
                std::find(names.begin(), names.end(), value.isString() ? value.asString() : std::string());
            if (it == names.end())
                return "\"controlType\" must be one of TouchButtons, SteeringWheel, Tilt, Keyboard";
            // The position in the name list is the enum value, so RW_ENUM_NAMES must list the
            // names in the order of the enum.
            controlType = static_cast<VehicleControlType>(it - names.begin());
        } else if (key == "selectedPage") {
            if (!value.isInt()) return "\"selectedPage\" must be a whole number";
            selectedPage = static_cast<int>(value.asInt());
        } else if (key == "steeringSensitivity") {
            if (!value.isNumber()) return "\"steeringSensitivity\" must be a number";
            // Out-of-range numbers are pulled in without an error: 5 becomes 3 and 0.1 becomes
            // 0.25.
            steeringSensitivity = std::clamp(static_cast<float>(value.asFloat()), 0.25f, 3.0f);
        } else {
            return "unknown key \"" + key + "\"";
        }
    }
    return {};
}

}  // namespace rw
