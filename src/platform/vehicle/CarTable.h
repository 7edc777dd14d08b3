#pragma once
// The one table of every car's stats: assets/vehicles/cars.json. Each car's entry is the table's
// "defaults" overlaid (section by section) with the car's own values:
//
//   { "defaults": { "controller": {…}, "rigidbody": {…}, "wheels": {…} },
//     "cars": [ { "number": 1, "name": "Pip", "body": {…}, "controller": {…}, "rigidbody": {…},
//                 "wheels": {…}, "trailer": {…} }, … ] }
//
// The "controller", "rigidbody", "wheels", "frontWheels" and "rearWheels" sections name fields of
// VehicleController, Rigidbody and WheelCollider as registered, so a car is tuned here alone: the
// controller applies its car's sections when it is created. "body" and "trailer" describe the
// looks and the trailer, which the car prefabs are generated from (tools/vehiclegen).

#include <string>
#include <vector>

#include "platform/core/DataValue.h"

namespace rw {

class Component;
class Engine;

class CarTable {
public:
    /// The file under the assets folder.
    static constexpr const char* kPath = "vehicles/cars.json";

    /// The whole table (parsed once per engine), or nullptr with the reason in `error`.
    static const DataValue* table(Engine& engine, std::string& error);
    /// Car numbers in the table, in its order.
    static std::vector<int> numbers(Engine& engine);
    /// The merged entry of car `number`; false with the reason in `error` when there is none.
    static bool entry(Engine& engine, int number, DataValue& out, std::string& error);
    /// Sets the fields named in `fields` (a data object) on the component through the registry.
    /// Returns "" or the first problem (an unknown field, a wrong value).
    static std::string applyFields(Component& component, const DataValue& fields);
};

}  // namespace rw
