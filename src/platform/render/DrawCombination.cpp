/*
 * Packs the choices behind a draw (pass, lighting features, fog, blending) into a small value that
 * can be compared, numbered and named. Materials and scene settings go in through
 * surfaceCombination and skyCombination, which reduce them to flags for the factory functions. The
 * bit layout set by surfaceVariant and sky is read back by index and name, so these must change
 * together. Nothing here touches the GL or keeps state between calls.
 */
#include "platform/render/DrawCombination.h"

#include <algorithm>

#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

namespace rw {

int surfaceVariant(bool lit, bool shadows, bool reflect, int fogMode) {
    // Bit 0 is lit, bit 1 shadows, bit 2 reflections and bits 3 and 4 fog. Lit with shadows and
    // fog 3 gives 1 + 2 + 24 = 27. Unlit drops the other two features, so such draws share one
    // variant per fog mode.
    return (lit ? 1 : 0) | (lit && shadows ? 2 : 0) | (lit && reflect ? 4 : 0) |
           (std::clamp(fogMode, 0, 3) << 3);
}

DrawCombination DrawCombination::surface(int features, int fogMode, bool blended) {
    int v =
        surfaceVariant((features & Lit) != 0, (features & Shadows) != 0, (features & Reflect) != 0, fogMode);
    return {Pass::Surface, static_cast<uint8_t>(v), blended};
}

DrawCombination DrawCombination::trail(int features, int fogMode, bool blended) {
    DrawCombination c = surface(features, fogMode, blended);
    c.pass = Pass::Trail;
    return c;
}

DrawCombination DrawCombination::sky(bool stars, bool clouds) {
    return {Pass::Sky, static_cast<uint8_t>((stars ? 1 : 0) | (clouds ? 2 : 0)), false};
}

int DrawCombination::index() const {
    // Variant and blending fill a block of 64: variant 27 blended is 27 * 2 + 1 = 55, or 119 as a
    // trail. The masks keep a stray variant from spilling into the next block; a new pass or bit
    // must also move the later offsets and kCount.
    int surfaceIndex = (variant & 31) * 2 + (blended ? 1 : 0);
    switch (pass) {
        case Pass::Surface:
            return surfaceIndex;
        case Pass::Trail:
            return 64 + surfaceIndex;
        case Pass::Shadow:
            return 128;
        case Pass::Sky:
            return 129 + (variant & 3);
        case Pass::Particles:
            return 133;
    }
    return 0;
}

std::string DrawCombination::name() const {
    switch (pass) {
        case Pass::Surface:
        case Pass::Trail: {
            std::string n = pass == Pass::Surface ? "surface " : "trail ";
            n += (variant & 1) ? "lit" : "unlit";
            if (variant & 2) n += "+shadows";
            if (variant & 4) n += "+reflect";
            n += " fog" + std::to_string((variant >> 3) & 3);
            n += blended ? " blended" : " opaque";
            return n;
        }
        case Pass::Shadow:
            return "shadow";
        case Pass::Sky: {
            std::string n = "sky";
            if (variant & 1) n += " stars";
            if (variant & 2) n += (variant & 1) ? "+clouds" : " clouds";
            return n;
        }
        case Pass::Particles:
            return "particles";
    }
    return "?";
}

int sceneFogMode(const RenderSettings* settings) {
    if (!settings || !settings->fog) return static_cast<int>(FogMode::ExponentialSquared) + 1;
    return static_cast<int>(settings->fogMode) + 1;
}

DrawCombination surfaceCombination(const Material& m, int sceneFogMode, bool shadows, bool trail) {
    int features = (m.shader == ShaderKind::Lit ? DrawCombination::Lit : 0) |
                   (shadows ? DrawCombination::Shadows : 0) |
                   (m.reflectivity > 0 ? DrawCombination::Reflect : 0);
    // Zero here comes only from the material or the caller, since the function sceneFogMode
    // returns a mode plus 1 even without settings.
    int fog = m.fog ? sceneFogMode : 0;
    // A ribbon always blends, whatever its material.
    return trail ? DrawCombination::trail(features, fog, true)
                 : DrawCombination::surface(features, fog, m.isTransparent());
}

DrawCombination skyCombination(const Material& sky) {
    return DrawCombination::sky(sky.stars > 0, sky.cloudCover > 0);
}

std::vector<DrawCombination> defaultWarmUpCombinations() {
    std::vector<DrawCombination> all;
    // The 3 must match what sceneFogMode returns for a scene without fog, or those scenes would
    // miss the warmed-up variants.
    for (int fog : {0, 3}) {
        using C = DrawCombination;
        const int lit = C::Lit;
        for (int features : {lit, lit | C::Shadows, lit | C::Reflect, lit | C::Shadows | C::Reflect, 0})
            for (bool blended : {false, true})
                all.push_back(DrawCombination::surface(features, fog, blended));
    }
    all.push_back(DrawCombination::shadow());
    for (int s = 0; s < 4; ++s) all.push_back(DrawCombination::sky((s & 1) != 0, (s & 2) != 0));
    all.push_back(DrawCombination::particles());
    return all;
}

}  // namespace rw
