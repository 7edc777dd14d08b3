#pragma once
// Procedural meshes for building levels, made by name from parameters (scene data) or called
// directly from C++. Every generator and parameter, with its default (lengths in metres, angles
// in degrees):
//
//   box       size [1,1,1], center [0,0,0], tile 0 (metres per texture repeat; 0 = once per face)
//   wedge     size [w,h,l] = [4,1.5,6], curve 0 (0 straight … 1 a kicker), segments 1, tile 0;
//             alias "ramp". Rests on y = 0 and rises along +Z from height 0 to h.
//             Sub-meshes: the driving surface ("RampTop"), the rest ("RampSide").
//   cylinder  radius 0.5, height 1, topRadius = radius (0 makes a cone), segments 24, caps true
//             (axis Y, centred)
//   sphere    radius 0.5, segments 24, rings 16
//   plane     size [10,10] (x, z), subdivisions 1, tile 0 (facing up, centred)
//   road      points [[0,0,0],[0,0,50]], width 8, banking 0 (one value, or one per point; positive
//             lowers the right edge), thickness 0.5, segmentLength 2, smooth true, tile 0
//             (0 = one texture repeat per road width), barrier 0 (height of side walls; 0 = none),
//             markings true (the surface uses the lane-line asphalt).
//             Sub-meshes: "Road" (or "Asphalt" without markings), "RoadSide", "Barrier".
//   loop      radius 8, width 6, segments 64, thickness 0.5, shift width + 1 (sideways offset of
//             the exit), the entry at the origin heading +Z. Sub-meshes: "Road", "RoadSide".
//   halfpipe  length 20, radius 4, flat 6, deck 1.5, segments 12, thickness 0.5 (along Z).
//             Sub-meshes: "RampTop", "RampSide".
//   car       style "hatchback" (hatchback, coupe, muscle, pickup, truck, bus, buggy), wheels
//             true, length 0 (0 = the style's own), width 0, seed 0 (varies the details).
//             Sub-meshes: see CarBodyGenerator.h.
//   wheel     radius 0.35, width 0.25, spokes 5 (axis X). Sub-meshes: "Tyre", "Rim".

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DataValue.h"
#include "platform/render/Mesh.h"

namespace rw {

/// Makes a mesh from its generator name and parameters (a data object, or null for the defaults).
/// Returns nullptr with a message naming the bad generator or parameter in `error`.
std::shared_ptr<Mesh> generateMesh(std::string_view generator, const DataValue& params, std::string& error);
/// The generator names generateMesh accepts.
std::span<const std::string_view> meshGeneratorNames();

struct RoadParams {
    std::vector<Vector3> points{{0, 0, 0}, {0, 0, 50}};
    float width = 8;
    /// Degrees per point (a single entry applies to every point).
    std::vector<float> banking{0};
    float thickness = 0.5f;
    float segmentLength = 2;
    bool smooth = true;
    float tile = 0;
    float barrier = 0;
    bool markings = true;
};
std::shared_ptr<Mesh> makeBox(const Vector3& size, const Vector3& center = {}, float tile = 0);
std::shared_ptr<Mesh> makeRoad(const RoadParams& p);

/// Reads generator parameters from a data object, remembering which keys were used so that an
/// unknown key can be reported.
class MeshParams {
public:
    explicit MeshParams(const DataValue& params) : m_params(params) {}
    float number(const char* key, float def);
    int integer(const char* key, int def);
    bool flag(const char* key, bool def);
    std::string text(const char* key, const std::string& def);
    Vector2 vec2(const char* key, Vector2 def);
    Vector3 vec3(const char* key, Vector3 def);
    std::vector<Vector3> points(const char* key, std::vector<Vector3> def);
    /// A single number or an array of numbers.
    std::vector<float> numbers(const char* key, std::vector<float> def);
    /// The first problem found: a wrongly typed value or a key no generator read.
    std::string finish(std::string_view generator) const;

private:
    const DataValue* get(const char* key);
    void bad(const char* key, const char* expected);
    const DataValue& m_params;
    std::vector<std::string> m_used;
    std::string m_error;
};

}  // namespace rw
