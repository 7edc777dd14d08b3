/*
 * Stores a material's look and lets data and game code reach it by property name. The setters, the
 * getters and hasProperty share two slot lookups, which lead either to a member or to an entry in
 * a list of extra properties. Scene data enters through FieldTraits<MaterialPtr>::read: it finds
 * the base by name, clones it, applies the object's keys and, when the object has a name, hands
 * the result to the current RenderResources. Without RenderResources, names are looked up straight
 * in the built-in table, whose entries are built anew on each call.
 */
#include "platform/render/Material.h"

#include <algorithm>
#include <cmath>

#include "platform/render/RenderResources.h"

namespace rw {

// Finds the storage behind a colour name, or null. A pointer into m_extraColors lasts only until
// the next colour is appended, because the vector may move its entries, so callers use it at once
// and don't keep it.
Color* Material::colorSlot(std::string_view p) {
    if (p == "_Color") return &color;
    if (p == "_SpecColor") return &specColor;
    if (p == "_EmissionColor") return &emissionColor;
    // Two names share one colour: setting "_SkyTint" also changes what "_SkyTop" reads back.
    if (p == "_SkyTop" || p == "_SkyTint") return &skyTop;
    if (p == "_SkyHorizon") return &skyHorizon;
    if (p == "_GroundColor") return &groundColor;
    if (p == "_SunColor") return &sunColor;
    if (p == "_CloudColor") return &cloudColor;
    for (auto& [k, v] : m_extraColors)
        if (k == p) return &v;
    return nullptr;
}

// The number counterpart of colorSlot, with the same limit on how long the pointer lasts. Colours
// and numbers are looked up separately, so a name found here says nothing about colorSlot.
float* Material::floatSlot(std::string_view p) {
    // Both names reach the same number with no rescaling: "_Shininess" set to 0.8 reads back as a
    // "_Glossiness" of 0.8.
    if (p == "_Glossiness" || p == "_Shininess") return &glossiness;
    if (p == "_Reflectivity") return &reflectivity;
    if (p == "_SunSize") return &sunSize;
    if (p == "_CloudCover") return &cloudCover;
    if (p == "_Stars") return &stars;
    if (p == "_Haze") return &haze;
    if (p == "_CloudSpeed") return &cloudSpeed;
    for (auto& [k, v] : m_extraFloats)
        if (k == p) return &v;
    return nullptr;
}

// Overwrites the slot if there is one and appends otherwise, so a name occurs at most once among
// the extras. The name is copied into a string because the view may not outlive the call.
void Material::setColor(std::string_view property, const Color& value) {
    if (Color* c = colorSlot(property))
        *c = value;
    else
        m_extraColors.emplace_back(std::string(property), value);
}

Color Material::getColor(std::string_view property) const {
    // The cast only lets a const method use the shared lookup; the slot is read and never written
    // here.
    if (const Color* c = const_cast<Material*>(this)->colorSlot(property)) return *c;
    return Color::black();
}

void Material::setFloat(std::string_view property, float value) {
    if (float* f = floatSlot(property))
        *f = value;
    else
        m_extraFloats.emplace_back(std::string(property), value);
}

float Material::getFloat(std::string_view property) const {
    if (const float* f = const_cast<Material*>(this)->floatSlot(property)) return *f;
    // An unset property and one set to 0 look the same here; hasProperty tells them apart.
    return 0;
}

bool Material::hasProperty(std::string_view property) const {
    auto* self = const_cast<Material*>(this);
    // The main texture has no colour or number slot, so its name has to be tested by itself.
    return property == "_MainTex" || self->colorSlot(property) || self->floatSlot(property);
}

// An empty name counts as the main texture, and other names are ignored, as there is only one
// texture to place.
void Material::setTextureOffset(std::string_view property, Vector2 offset) {
    if (property == "_MainTex" || property.empty()) mainTextureOffset = offset;
}
Vector2 Material::getTextureOffset(std::string_view property) const {
    return property == "_MainTex" || property.empty() ? mainTextureOffset : Vector2{};
}
void Material::setTextureScale(std::string_view property, Vector2 scale) {
    if (property == "_MainTex" || property.empty()) mainTextureScale = scale;
}
Vector2 Material::getTextureScale(std::string_view property) const {
    // For other names the answer is the neutral scale of 1, where the offset's neutral value is 0,
    // so using the result leaves texture coordinates unchanged.
    return property == "_MainTex" || property.empty() ? mainTextureScale : Vector2{1, 1};
}

// The name is cleared because FieldTraits<MaterialPtr>::write stores a named material as its name
// alone. A changed copy that kept the name would be saved as a reference to the original.
std::shared_ptr<Material> Material::clone() const {
    auto m = std::make_shared<Material>(*this);
    m->name.clear();
    return m;
}

namespace {
// Parses a colour by the same rules as any colour field. The reader asks for a context that can
// resolve object references; a colour holds none, so the stub's resolver does nothing.
bool readColorValue(const DataValue& v, Color& out, std::string& err) {
    struct Ctx : FieldContext {
        void resolveObject(const std::string&, std::function<std::string(GameObject*)>) override {}
    } ctx;
    err = FieldTraits<Color>::read(v, out, ctx);
    return err.empty();
}
// Accepts exactly two numbers, both finite once they are floats, so [1] and [1, 2, 3] are refused.
bool readVec2(const DataValue& v, Vector2& out) {
    if (!v.isArray() || v.size() != 2 || !v[0].isNumber() || !v[1].isNumber()) return false;
    out = {static_cast<float>(v[0].asFloat()), static_cast<float>(v[1].asFloat())};
    return std::isfinite(out.x) && std::isfinite(out.y);
}
// Reads an enum by its registered names, with the same kind of stub context as readColorValue.
template <class E>
bool readEnum(const DataValue& v, E& out, std::string& err) {
    struct Ctx : FieldContext {
        void resolveObject(const std::string&, std::function<std::string(GameObject*)>) override {}
    } ctx;
    err = FieldTraits<E>::read(v, out, ctx);
    return err.empty();
}
}  // namespace

// Keys are applied to this material as they are met, and the first error ends the loop with the
// earlier keys already in place. FieldTraits<MaterialPtr>::read therefore calls it on an object of
// its own, which it drops on error. Keys that are absent leave their members alone, which is how
// values from a base survive.
std::string Material::applyData(const DataValue& data) {
    if (!data.isObject()) return "a material must be a name or an object";
    for (const auto& [key, v] : data.members()) {
        std::string err;
        // Both keys belong to FieldTraits<MaterialPtr>::read, which deals with the base before
        // this call and the name after it.
        if (key == "base" || key == "name") continue;
        if (key == "shader") {
            if (!readEnum(v, shader, err)) return "shader: " + err;
        } else if (key == "blend") {
            if (!readEnum(v, blend, err)) return "blend: " + err;
        } else if (key == "texture") {
            if (!v.isString()) return "texture: expected a texture name";
            mainTexture = v.asString();
            // Checked by name only: the image is painted when something first draws with it.
            auto names = textureNames();
            // An empty name passes the check, so an object can take away the texture it got from
            // its base.
            if (!mainTexture.empty() && std::find(names.begin(), names.end(), mainTexture) == names.end()) {
                std::string list;
                for (std::string_view n : names) list += (list.empty() ? "" : ", ") + std::string(n);
                return "texture: unknown texture '" + mainTexture + "' (one of: " + list + ")";
            }
        } else if (key == "textureOffset") {
            if (!readVec2(v, mainTextureOffset)) return "textureOffset: expected [x, y]";
        } else if (key == "textureScale") {
            if (!readVec2(v, mainTextureScale)) return "textureScale: expected [x, y]";
        } else if (key == "doubleSided") {
            if (!v.isBool()) return "doubleSided: expected true or false";
            doubleSided = v.asBool();
        } else if (key == "fog") {
            if (!v.isBool()) return "fog: expected true or false";
            fog = v.asBool();
        } else if (!key.empty() && key[0] == '_') {
            // The kind of value decides the kind of property, not the name: "_Glossiness": 0.8
            // goes to setFloat and lands in glossiness, while "_Color": [0.1, 0.2, 0.9] is no
            // number and goes through the colour reader to setColor.
            if (v.isNumber()) {
                setFloat(key, static_cast<float>(v.asFloat()));
            } else {
                Color c;
                if (!readColorValue(v, c, err)) return key + ": " + err;
                setColor(key, c);
            }
        } else {
            // Plain keys form a closed set, so a misspelt one is reported. A new key needs its own
            // branch above and a place in this text.
            return "unknown material key '" + key +
                   "' (known: base, name, shader, blend, texture, textureOffset, textureScale, doubleSided, "
                   "fog, "
                   "and properties starting with '_')";
        }
    }
    return {};
}

DataValue Material::toData() const {
    DataValue d = DataValue::object();
    if (!name.empty()) d.set("name", name);
    d.set("shader", FieldTraits<ShaderKind>::write(shader));
    d.set("blend", FieldTraits<BlendMode>::write(blend));
    if (!mainTexture.empty()) d.set("texture", mainTexture);
    d.set("textureOffset", FieldTraits<Vector2>::write(mainTextureOffset));
    d.set("textureScale", FieldTraits<Vector2>::write(mainTextureScale));
    d.set("_Color", FieldTraits<Color>::write(color));
    d.set("_SpecColor", FieldTraits<Color>::write(specColor));
    d.set("_EmissionColor", FieldTraits<Color>::write(emissionColor));
    d.set("_Glossiness", glossiness);
    // Extra properties go out under the names they were set with.
    for (const auto& [k, v] : m_extraColors) d.set(k, FieldTraits<Color>::write(v));
    for (const auto& [k, v] : m_extraFloats) d.set(k, v);
    return d;
}

// ---- built-in materials ---------------------------------------------------------------------

namespace {

// Has to agree with the branches of makeBuiltInMaterial. A name found only here would be offered
// in error messages yet give null, and one found only there would work but never be listed.
constexpr std::string_view kBuiltIns[] = {
    "Default",      "Unlit",      "Asphalt",   "Road",      "Road4",    "RoadSide",
    "Barrier",      "Concrete",   "Grass",     "Dirt",      "Checker",  "Arrow",
    "Hazard",       "Metal",      "Wood",      "RampTop",   "RampSide", "Marker",
    "SkidMark",     "Glow",       "CarPaint",  "Glass",     "Trim",     "Chrome",
    "Headlight",    "Taillight",  "Tyre",      "Rim",       "Particle", "ParticleAdditive",
    "Sky_Sunny",    "Sky_Sunny2", "Sky_Rainy", "Sky_Night", "Sky_Dusk", "Sky_Dawn",
    "Sky_Overcast", "Sky_Desert", "LightPool", "Foliage",   "Bark",     "Facade"};

// Shader, blend and fog keep the class defaults (Lit, Opaque, on), and callers below change them
// afterwards where needed. The single specular number becomes a grey highlight colour: 0.2 gives
// {0.2, 0.2, 0.2, 1}.
MaterialPtr lit(std::string_view name, std::string tex, Color c, float specular, float gloss,
                float reflect = 0) {
    auto m = std::make_shared<Material>();
    m->name = std::string(name);
    m->mainTexture = std::move(tex);
    m->color = c;
    m->specColor = {specular, specular, specular, 1};
    m->glossiness = gloss;
    m->reflectivity = reflect;
    return m;
}

// The sky entries below fill this by position, so reordering the fields would silently swap
// colours or numbers in each of them.
struct SkyLook {
    Color top, horizon, ground, sun, cloud;
    float sunSize, clouds, stars, haze;
};

MaterialPtr sky(std::string_view name, const SkyLook& s) {
    auto m = std::make_shared<Material>();
    m->name = std::string(name);
    m->shader = ShaderKind::Sky;
    m->skyTop = s.top;
    m->skyHorizon = s.horizon;
    m->groundColor = s.ground;
    m->sunColor = s.sun;
    m->cloudColor = s.cloud;
    m->sunSize = s.sunSize;
    m->cloudCover = s.clouds;
    m->stars = s.stars;
    m->haze = s.haze;
    // The sky brings its own horizon colour and haze, so the scene's fog is kept off it.
    m->fog = false;
    return m;
}

}  // namespace

// The span views a constant array of literals, so it stays valid for the whole run of the program.
std::span<const std::string_view> builtInMaterialNames() {
    return kBuiltIns;
}

// Names must match exactly, including case. Each call builds a new object, so changing one result
// doesn't affect another, and two calls with the same name don't share a material.
MaterialPtr makeBuiltInMaterial(std::string_view n) {
    if (n == "Default") return lit(n, "", {0.8f, 0.8f, 0.8f, 1}, 0.2f, 0.4f);
    if (n == "Unlit") {
        // Starts as a lit material with no highlights, then changes shader.
        auto m = lit(n, "", Color::white(), 0, 0);
        m->shader = ShaderKind::Unlit;
        return m;
    }
    if (n == "Asphalt") return lit(n, "asphalt", Color::white(), 0.08f, 0.25f);
    if (n == "Road") return lit(n, "road", Color::white(), 0.1f, 0.3f);
    if (n == "Road4") return lit(n, "road4", Color::white(), 0.1f, 0.3f);
    if (n == "RoadSide") return lit(n, "concrete", {0.8f, 0.8f, 0.82f, 1}, 0.05f, 0.2f);
    if (n == "Barrier") return lit(n, "stripes", Color::white(), 0.2f, 0.4f);
    if (n == "Concrete") return lit(n, "concrete", Color::white(), 0.06f, 0.2f);
    if (n == "Grass") return lit(n, "grass", {0.82f, 0.86f, 0.72f, 1}, 0.02f, 0.1f);
    if (n == "Dirt") return lit(n, "dirt", Color::white(), 0.03f, 0.1f);
    if (n == "Checker") return lit(n, "checker", Color::white(), 0.1f, 0.3f);
    if (n == "Arrow") {
        auto m = lit(n, "arrows", Color::white(), 0.2f, 0.4f);
        // A weak yellow emission keeps the arrows visible where little light reaches them.
        m->emissionColor = {0.35f, 0.28f, 0.05f, 1};
        return m;
    }
    if (n == "Hazard") return lit(n, "stripes", Color::white(), 0.2f, 0.4f);
    if (n == "Metal") return lit(n, "metal", Color::white(), 0.6f, 0.7f, 0.25f);
    if (n == "Wood") return lit(n, "wood", Color::white(), 0.05f, 0.2f);
    if (n == "RampTop") return lit(n, "metal", {1.0f, 0.62f, 0.2f, 1}, 0.5f, 0.6f, 0.15f);
    if (n == "RampSide") return lit(n, "stripes", Color::white(), 0.15f, 0.3f);
    if (n == "Marker") {
        auto m = lit(n, "", {1, 1, 1, 0.55f}, 0.4f, 0.5f);
        // The alpha of 0.55 counts only because of this: an opaque material would not use it as
        // opacity.
        m->blend = BlendMode::Transparent;
        m->emissionColor = {0.15f, 0.15f, 0.15f, 1};
        return m;
    }
    if (n == "SkidMark") {
        // Nearly black at 0.7 opacity, so about 30% of the ground still shows through the mark.
        auto m = lit(n, "", {0.03f, 0.03f, 0.03f, 0.7f}, 0.0f, 0.1f);
        m->blend = BlendMode::Transparent;
        return m;
    }
    if (n == "Glow") {
        auto m = lit(n, "", Color::white(), 0, 0);
        m->shader = ShaderKind::Unlit;
        m->blend = BlendMode::Additive;
        // Additive drawing brightens what is behind it, so fog mixed into this surface would add
        // its own colour on top.
        m->fog = false;
        return m;
    }
    if (n == "LightPool") {
        // Set up like Glow, but shaped by the "glow" texture and tinted a warm 0.6 alpha.
        auto m = lit(n, "glow", {1, 0.82f, 0.55f, 0.6f}, 0, 0);
        m->shader = ShaderKind::Unlit;
        m->blend = BlendMode::Additive;
        m->fog = false;
        return m;
    }
    if (n == "Foliage") return lit(n, "grass", {0.45f, 0.75f, 0.4f, 1}, 0.03f, 0.15f);
    if (n == "Facade") return lit(n, "facade", Color::white(), 0.35f, 0.7f, 0.2f);
    if (n == "Bark") return lit(n, "wood", {0.6f, 0.5f, 0.45f, 1}, 0.02f, 0.1f);
    if (n == "CarPaint") return lit(n, "", {0.78f, 0.08f, 0.06f, 1}, 0.9f, 0.85f, 0.35f);
    // Blend stays Opaque, so the glass is a dark surface that mirrors the sky strongly (0.7) and
    // can't be seen through.
    if (n == "Glass") return lit(n, "", {0.06f, 0.08f, 0.12f, 1}, 1.0f, 0.95f, 0.7f);
    if (n == "Trim") return lit(n, "", {0.07f, 0.07f, 0.08f, 1}, 0.25f, 0.5f);
    if (n == "Chrome") return lit(n, "", {0.72f, 0.73f, 0.77f, 1}, 1.0f, 0.9f, 0.8f);
    if (n == "Headlight") {
        auto m = lit(n, "", {1, 1, 0.92f, 1}, 1, 0.9f);
        // Emission close to the base colour makes the lamp look lit even in the dark.
        m->emissionColor = {1, 0.96f, 0.82f, 1};
        return m;
    }
    if (n == "Taillight") {
        auto m = lit(n, "", {0.75f, 0.04f, 0.04f, 1}, 0.8f, 0.8f);
        m->emissionColor = {0.85f, 0.05f, 0.04f, 1};
        return m;
    }
    if (n == "Tyre") return lit(n, "", {0.06f, 0.06f, 0.065f, 1}, 0.05f, 0.2f);
    if (n == "Rim") return lit(n, "", {0.68f, 0.69f, 0.72f, 1}, 0.8f, 0.8f, 0.45f);
    if (n == "Particle" || n == "ParticleAdditive") {
        auto m = lit(n, "", Color::white(), 0, 0);
        m->shader = ShaderKind::Particle;
        // Only the two names tested above get here, so anything but "Particle" is the additive
        // kind. Fog stays on for both.
        m->blend = n == "Particle" ? BlendMode::Transparent : BlendMode::Additive;
        return m;
    }
    // The values follow SkyLook: top, horizon, ground, sun and cloud colours, then sun size, cloud
    // cover, stars and haze. Here the disc radius is 0.035 radians, about 2 degrees, with 0.45
    // cloud cover, no stars and 0.2 haze.
    if (n == "Sky_Sunny")
        return sky(n, {{0.2f, 0.43f, 0.85f, 1},
                       {0.7f, 0.83f, 0.95f, 1},
                       {0.4f, 0.38f, 0.35f, 1},
                       {1, 0.95f, 0.85f, 1},
                       {1, 1, 1, 1},
                       0.035f,
                       0.45f,
                       0,
                       0.2f});
    if (n == "Sky_Sunny2")
        return sky(n, {{0.08f, 0.3f, 0.78f, 1},
                       {0.55f, 0.76f, 0.96f, 1},
                       {0.36f, 0.38f, 0.33f, 1},
                       {1, 0.97f, 0.9f, 1},
                       {1, 1, 1, 1},
                       0.03f,
                       0.6f,
                       0,
                       0.1f});
    // A sun size of 0 draws no disc, which suits the 0.95 cloud cover.
    if (n == "Sky_Rainy")
        return sky(n, {{0.28f, 0.31f, 0.35f, 1},
                       {0.5f, 0.52f, 0.55f, 1},
                       {0.2f, 0.2f, 0.21f, 1},
                       {0.6f, 0.6f, 0.6f, 1},
                       {0.38f, 0.4f, 0.43f, 1},
                       0.0f,
                       0.95f,
                       0,
                       0.5f});
    // The pale "sun" serves as the moon here, with a small disc, and stars are at full brightness.
    if (n == "Sky_Night")
        return sky(n, {{0.005f, 0.012f, 0.05f, 1},
                       {0.04f, 0.08f, 0.17f, 1},
                       {0.02f, 0.02f, 0.03f, 1},
                       {0.85f, 0.9f, 1, 1},
                       {0.08f, 0.1f, 0.16f, 1},
                       0.018f,
                       0.15f,
                       1,
                       0.1f});
    // Stars at 0.25 are faintly out while the horizon is still orange.
    if (n == "Sky_Dusk")
        return sky(n, {{0.12f, 0.12f, 0.36f, 1},
                       {0.98f, 0.48f, 0.22f, 1},
                       {0.2f, 0.12f, 0.1f, 1},
                       {1, 0.55f, 0.25f, 1},
                       {0.9f, 0.45f, 0.38f, 1},
                       0.06f,
                       0.4f,
                       0.25f,
                       0.3f});
    if (n == "Sky_Dawn")
        return sky(n, {{0.33f, 0.5f, 0.82f, 1},
                       {1, 0.76f, 0.56f, 1},
                       {0.32f, 0.28f, 0.26f, 1},
                       {1, 0.82f, 0.62f, 1},
                       {1, 0.86f, 0.82f, 1},
                       0.05f,
                       0.3f,
                       0,
                       0.35f});
    // Full cloud cover and no sun disc; the colours are greys of different brightness.
    if (n == "Sky_Overcast")
        return sky(n, {{0.55f, 0.58f, 0.62f, 1},
                       {0.76f, 0.78f, 0.79f, 1},
                       {0.35f, 0.35f, 0.35f, 1},
                       {0.8f, 0.8f, 0.8f, 1},
                       {0.68f, 0.7f, 0.73f, 1},
                       0.0f,
                       1.0f,
                       0,
                       0.4f});
    // Haze at 0.85 is the strongest of these skies and cloud cover at 0.1 the thinnest.
    if (n == "Sky_Desert")
        return sky(n, {{0.42f, 0.58f, 0.8f, 1},
                       {0.93f, 0.83f, 0.64f, 1},
                       {0.62f, 0.52f, 0.36f, 1},
                       {1, 0.93f, 0.76f, 1},
                       {1, 0.95f, 0.88f, 1},
                       0.045f,
                       0.1f,
                       0,
                       0.85f});
    // Callers rely on null to mean an unknown name; the reader below turns it into an error
    // message.
    return nullptr;
}

// ---- data -------------------------------------------------------------------------------------

std::string FieldTraits<MaterialPtr>::read(const DataValue& v, MaterialPtr& out, FieldContext&) {
    // An explicit null in the data clears the material and is no error.
    if (v.isNull()) {
        out = nullptr;
        return {};
    }
    // May be null, and both uses below allow for that.
    RenderResources* res = RenderResources::current();
    // Looks a name up for both the plain string form and "base", so the two accept the same names
    // and fail with the same text. The list in the message holds the built-in names only, not
    // those defined by data.
    auto named = [&](const std::string& n, MaterialPtr& m) -> std::string {
        m = res ? res->material(n) : makeBuiltInMaterial(n);
        if (m) return {};
        std::string list;
        for (std::string_view b : builtInMaterialNames()) list += (list.empty() ? "" : ", ") + std::string(b);
        return "unknown material '" + n + "' (built in: " + list + ")";
    };
    if (v.isString()) return named(v.asString(), out);
    if (!v.isObject()) return expectedError("a material name or object", v);
    MaterialPtr base;
    if (const DataValue* b = v.find("base")) {
        if (!b->isString()) return "base: expected a material name";
        std::string e = named(b->asString(), base);
        if (!e.empty()) return "base: " + e;
    }
    // Cloning keeps the object's keys from changing the base for others that use it. For example,
    // {"base": "CarPaint", "_Glossiness": 0.5} keeps the base's colour and its reflectivity of
    // 0.35 and changes only the gloss, from 0.85 to 0.5.
    auto m = base ? base->clone() : std::make_shared<Material>();
    std::string e = m->applyData(v);
    if (!e.empty()) return e;
    // The name is given last, so a material is defined only after all its keys were read without
    // error.
    if (const DataValue* n = v.find("name")) {
        if (!n->isString() || n->asString().empty()) return "name: expected a text";
        m->name = n->asString();
        // What defineMaterial returns becomes the result, in place of the object built here.
        if (res) m = res->defineMaterial(m->name, m);
    }
    // For the object form, out is assigned only here, so a failed read leaves the caller's
    // material as it was.
    out = m;
    return {};
}

// Gives one of the forms read accepts: null, a name, or an object for an unnamed material. A name
// alone carries no properties, so it must be known again when the data is read.
DataValue FieldTraits<MaterialPtr>::write(const MaterialPtr& v) {
    if (!v) return DataValue();
    if (!v->name.empty()) return DataValue(v->name);
    return v->toData();
}

}  // namespace rw
