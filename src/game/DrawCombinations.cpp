#include "game/DrawCombinations.h"

namespace game {

std::vector<rw::DrawCombination> gameDrawCombinations() {
    using C = rw::DrawCombination;
    constexpr int kFog = 3;  // the exponential-squared fog of the scenes (the surface shader's FOG_MODE)
    const int sunlit = C::Lit | C::Shadows;
    return {
        C::surface(sunlit, kFog, false),               // the world: roads, ground, buildings, car bodies
        C::surface(sunlit | C::Reflect, kFog, false),  // metal, paint, glass, chrome
        C::surface(sunlit, kFog, true),                // markers
        // Beyond the sun's shadow, and surfaces that take none, skip the shadow lookup.
        C::surface(C::Lit, kFog, false),
        C::surface(C::Lit | C::Reflect, kFog, false),
        C::surface(C::Lit, kFog, true),
        C::surface(0, kFog, false),    // unlit shapes
        C::surface(0, 0, true),        // glows and light pools (no fog, additive)
        C::trail(sunlit, kFog, true),  // skid marks
        C::shadow(),
        C::sky(false, true),  // day skies
        C::sky(true, true),   // night and dusk
        C::particles(),
    };
}

}  // namespace game
