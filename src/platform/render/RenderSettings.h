#pragma once
// The scene's lighting and atmosphere: ambient light, fog and the sky material drawn behind
// everything by cameras that clear with the sky. One per scene; RenderSettings::current(engine)
// finds it (and makes a default one in the active scene when the scene has none), so game code can
// write, for example, `RenderSettings::current(engine).ambientSkyColor = {0, 0.2f, 0.3f, 0};`.

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace rw {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings : public Component {
public:
    /// Ambient light from above (surfaces facing up); the game sets it per sky. Default pale blue.
    Color ambientSkyColor{0.55f, 0.6f, 0.68f, 1};
    /// Ambient light from below (surfaces facing down). Default warm grey.
    Color ambientGroundColor{0.32f, 0.3f, 0.27f, 1};
    /// Multiplies both ambient colours. Default 1.
    float ambientIntensity = 1;
    /// The sky material (a "Sky" shader material, e.g. "Sky_Sunny"); null clears to the camera's colour.
    MaterialPtr skybox;
    /// Fog on or off. Default off.
    bool fog = false;
    Color fogColor{0.7f, 0.78f, 0.86f, 1};
    FogMode fogMode = FogMode::ExponentialSquared;
    /// Density for the exponential modes (per metre). Default 0.004.
    float fogDensity = 0.004f;
    /// Start and end distances of linear fog, metres. Defaults 60 and 600.
    float fogStartDistance = 60;
    float fogEndDistance = 600;

    /// The active scene's settings (created with the defaults and a sunny sky when there are none).
    static RenderSettings& current(Engine& engine);
    /// The first active settings, or nullptr.
    static RenderSettings* find(Engine& engine);

    void onEnable() override;
    void onDisable() override;
};

}  // namespace rw

RW_ENUM_NAMES(rw::FogMode, "Linear", "Exponential", "ExponentialSquared");
