#pragma once
// Materials: which shader draws a surface and its properties by name, the way scene data and game
// code address them ("_Color", "_SpecColor", "_EmissionColor", the main texture's offset and scale,
// and the sky properties). Renderers share materials; MeshRenderer::material() gives a renderer its
// own copy the first time it is written through, so changing one object leaves the others alone.
//
// In scene data a material is a name (a built-in, see builtInMaterialNames(), or one defined earlier
// with "name") or an object:
//   { "base": "CarPaint", "name": "BluePaint", "_Color": [0.1, 0.2, 0.9], "texture": "checker",
//     "textureOffset": [0, 0], "textureScale": [4, 1], "shader": "Lit", "blend": "Transparent",
//     "doubleSided": false, "fog": true, "_Glossiness": 0.8 }
// Keys starting with "_" are properties: colours as [r, g, b(, a)] or "#RRGGBB(AA)", floats as numbers.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/math/Vector.h"

namespace rw {

enum class ShaderKind { Lit, Unlit, Sky, Particle };
enum class BlendMode { Opaque, Transparent, Additive };

class Material {
public:
    /// The name it is known by ("" for an unnamed copy).
    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    BlendMode blend = BlendMode::Opaque;
    /// A procedural texture name (ProceduralTextures.h); "" = plain white.
    std::string mainTexture;
    Vector2 mainTextureOffset;
    Vector2 mainTextureScale{1, 1};
    /// Both sides drawn (the back lit as seen from behind).
    bool doubleSided = false;
    /// Affected by the scene's fog.
    bool fog = true;

    /// "_Color": multiplies the texture; alpha is the opacity of blended materials.
    Color color{1, 1, 1, 1};
    /// "_SpecColor": the colour of highlights (black = matt).
    Color specColor{0.2f, 0.2f, 0.2f, 1};
    /// "_EmissionColor": light the surface gives off by itself.
    Color emissionColor{0, 0, 0, 1};
    /// "_Glossiness" 0–1: small sharp highlights towards 1.
    float glossiness = 0.4f;
    /// "_Reflectivity" 0–1: how much of the sky the surface mirrors at grazing angles.
    float reflectivity = 0;

    // Sky materials.
    Color skyTop{0.22f, 0.45f, 0.85f, 1};       ///< "_SkyTop": the colour overhead
    Color skyHorizon{0.68f, 0.82f, 0.95f, 1};   ///< "_SkyHorizon"
    Color groundColor{0.38f, 0.36f, 0.33f, 1};  ///< "_GroundColor": below the horizon
    Color sunColor{1, 0.95f, 0.85f, 1};         ///< "_SunColor": the sun (or moon) disc and glow
    Color cloudColor{1, 1, 1, 1};               ///< "_CloudColor"
    float sunSize = 0.04f;                      ///< "_SunSize": disc radius in radians (0 = none)
    float cloudCover = 0.35f;                   ///< "_CloudCover" 0–1
    float stars = 0;                            ///< "_Stars" 0–1: brightness of the star field
    float haze = 0.2f;                          ///< "_Haze" 0–1: milky band along the horizon
    float cloudSpeed = 0.01f;                   ///< "_CloudSpeed": drift, texture units per second

    /// Sets a colour property by name; unknown names are kept (and read back) but not drawn.
    void setColor(std::string_view property, const Color& value);
    Color getColor(std::string_view property) const;
    void setFloat(std::string_view property, float value);
    float getFloat(std::string_view property) const;
    /// True when the property name is known to the shaders or was set before.
    bool hasProperty(std::string_view property) const;
    /// Texture offset and scale by texture property name ("_MainTex" is the main texture).
    void setTextureOffset(std::string_view property, Vector2 offset);
    Vector2 getTextureOffset(std::string_view property = "_MainTex") const;
    void setTextureScale(std::string_view property, Vector2 scale);
    Vector2 getTextureScale(std::string_view property = "_MainTex") const;

    bool isTransparent() const { return blend != BlendMode::Opaque; }
    /// An unnamed copy with the same properties.
    std::shared_ptr<Material> clone() const;

    /// Reads the keys of a material object (except "base" and "name"); "" or the first error.
    std::string applyData(const DataValue& data);
    DataValue toData() const;

private:
    Color* colorSlot(std::string_view property);
    float* floatSlot(std::string_view property);
    std::vector<std::pair<std::string, Color>> m_extraColors;
    std::vector<std::pair<std::string, float>> m_extraFloats;
};

using MaterialPtr = std::shared_ptr<Material>;

/// A fresh copy of a built-in material, or nullptr.
MaterialPtr makeBuiltInMaterial(std::string_view name);
/// Surfaces: Default, Unlit, Asphalt, Road, Road4, RoadSide, Barrier, Concrete, Grass, Dirt, Checker,
/// Arrow, Hazard, Metal, Wood, RampTop, RampSide, Marker, SkidMark, Glow, LightPool, Foliage, Bark, Facade;
/// cars: CarPaint, Glass, Trim, Chrome, Headlight, Taillight, Tyre, Rim; particles: Particle,
/// ParticleAdditive; skies: Sky_Sunny, Sky_Sunny2, Sky_Rainy, Sky_Night, Sky_Dusk, Sky_Dawn, Sky_Overcast,
/// Sky_Desert.
std::span<const std::string_view> builtInMaterialNames();

/// Materials in data: a name or an object (see the top of this file). Names resolve through the
/// RenderResources of the engine running on this thread.
template <>
struct FieldTraits<MaterialPtr> {
    static const char* typeName() { return "Material"; }
    static std::string read(const DataValue& v, MaterialPtr& out, FieldContext&);
    static DataValue write(const MaterialPtr& v);
};

}  // namespace rw

RW_ENUM_NAMES(rw::ShaderKind, "Lit", "Unlit", "Sky", "Particle");
RW_ENUM_NAMES(rw::BlendMode, "Opaque", "Transparent", "Additive");
