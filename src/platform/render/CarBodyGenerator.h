#pragma once
// Procedural car bodies in several styles, so that a garage of cars can look different. The car
// faces +Z, stands with its wheels on y = 0 and is centred on x = 0 and between its axles.
// Sub-meshes, in this order (a renderer's material i paints sub-mesh i):
//   0 "CarPaint"   body panels (the car's colour)
//   1 "Glass"      windows
//   2 "Trim"       bumpers, grille, arches, bed floor, roll-cage joints
//   3 "Chrome"     roll cage, mirrors, exhausts
//   4 "Headlight"  emissive white
//   5 "Taillight"  emissive red
//   6 "Tyre"       rubber
//   7 "Rim"        wheel rims and spokes

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/render/Mesh.h"

namespace rw {

enum class CarBodyStyle { Hatchback, Coupe, Muscle, Pickup, Truck, Bus, Buggy };

/// "hatchback", "coupe", "muscle", "pickup", "truck", "bus", "buggy".
std::span<const std::string_view> carBodyStyleNames();
bool parseCarBodyStyle(std::string_view name, CarBodyStyle& out);

struct CarBodyParams {
    CarBodyStyle style = CarBodyStyle::Hatchback;
    /// Include the wheels in the body (false when the wheels are separate objects that turn).
    bool wheels = true;
    /// Overall length and width in metres; 0 keeps the style's own.
    float length = 0;
    float width = 0;
    /// Varies small details (spoiler, roof rack, proportions) between cars of one style.
    int seed = 0;
};

struct CarWheelParams {
    float radius = 0.35f;
    float width = 0.25f;
    int spokes = 5;
};

/// Where a style puts its wheels (for the vehicle's wheel colliders) and its overall size.
struct CarLayout {
    float length = 0, width = 0, height = 0;
    float wheelRadius = 0, wheelWidth = 0;
    /// Wheel centres, front axle first, left before right.
    std::vector<Vector3> wheelCenters;
};

CarLayout carBodyLayout(const CarBodyParams& params);
std::shared_ptr<Mesh> makeCarBody(const CarBodyParams& params);
/// Writes one wheel (axis along X, rim on the +X side) through `transform` into `b`
/// (sub-meshes "Tyre" and "Rim").
void addCarWheel(MeshBuilder& b, const CarWheelParams& params, const Matrix4& transform);

}  // namespace rw
