#pragma once
// What decides the code the GL driver compiles for a draw: the program's variant and the state it
// draws with. A software rasterizer (Mesa's llvmpipe) compiles machine code, tens of milliseconds
// and a few hundred kilobytes each, for every new pair of a program and the blend, depth and
// sampler state it meets; the renderer warms up a list of these ahead of the scenes (see
// GlWarmUp.cpp) and counts the draws that meet one for the first time (RenderStats). Works
// headless: a scene's combinations are known from its components alone.
//
// The renderer keeps the state that does not change the look the same for every draw, so that the
// driver's code is shared: a surface drawn without a texture samples a white texture with the same
// filtering as a painted one, and transparent and additive surfaces and particles blend with one
// function (premultiplied colour; an additive one leaves the alpha at 0, so the colour below stays).

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace rw {

class Material;
class RenderSettings;

struct DrawCombination {
    enum class Pass : uint8_t {
        Surface,    ///< a mesh with a lit or unlit material
        Trail,      ///< a ribbon of a TrailRenderer (its vertices are laid out differently)
        Shadow,     ///< a shadow caster into the sun's depth map
        Sky,        ///< the sky behind everything
        Particles,  ///< particle sprites
    };
    /// The features of a surface variant.
    enum Feature : uint8_t { Lit = 1, Shadows = 2, Reflect = 4 };

    Pass pass = Pass::Surface;
    /// Surface and trail: the surface variant (see surfaceVariant); sky: 1 stars, 2 clouds.
    uint8_t variant = 0;
    /// Surface and trail: drawn blended (transparent or additive) rather than opaque.
    bool blended = false;

    static DrawCombination surface(int features, int fogMode, bool blended);
    static DrawCombination trail(int features, int fogMode, bool blended);
    static DrawCombination shadow() { return {Pass::Shadow, 0, false}; }
    static DrawCombination sky(bool stars, bool clouds);
    static DrawCombination particles() { return {Pass::Particles, 0, false}; }

    /// A dense number below kCount, one per combination.
    int index() const;
    static constexpr int kCount = 64 + 64 + 1 + 4 + 1;
    /// "surface lit+shadows fog3 blended", "sky stars+clouds", … for messages.
    std::string name() const;

    auto operator<=>(const DrawCombination&) const = default;
};

/// The surface shader variant: lit or not, the shadow map sampled, the sky reflected, and the fog
/// mode (0 none; else the scene's FogMode + 1), packed in 0 … 31. Unlit variants have neither
/// shadows nor reflections.
int surfaceVariant(bool lit, bool shadows, bool reflect, int fogMode);
/// The fog mode (the surface shader's FOG_MODE) a scene's surfaces draw with: its fog's mode + 1. A
/// scene without fog (or without settings) draws with exponential-squared fog of density 0 — every
/// pixel as without fog — so that it shares the driver's code with the foggy scenes (a level seen
/// from above, for one); only a material kept out of the fog draws with the variant without any.
int sceneFogMode(const RenderSettings* settings);
/// The combination a mesh (or, with `trail`, a ribbon) with material `m` draws with in a scene of
/// fog mode `sceneFogMode` (0: no fog), with or without the sun's shadow map (a ribbon always blends).
DrawCombination surfaceCombination(const Material& m, int sceneFogMode, bool shadows, bool trail = false);
/// The combination of a sky material.
DrawCombination skyCombination(const Material& sky);
/// What the warm-up draws when nobody names the combinations the scenes use: every surface variant
/// without fog and with exponential-squared fog, opaque and blended; the shadow pass; the four
/// skies; the particles.
std::vector<DrawCombination> defaultWarmUpCombinations();

}  // namespace rw
