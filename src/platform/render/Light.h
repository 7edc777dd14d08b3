#pragma once
// The sun: a directional light shining along its object's forward axis, with a shadow map fitted
// to the part of the view nearest the camera. The scene's first active light is the one drawn.

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace rw {

class Light : public Component {
public:
    /// Colour of the light. Default warm white.
    Color color{1, 0.96f, 0.88f, 1};
    /// Multiplies the colour. Default 1.
    float intensity = 1;
    /// Draws shadows. Default true.
    bool shadows = true;
    /// 0 = shadows invisible … 1 = fully dark. Default 0.75.
    float shadowStrength = 0.75f;
    /// Shadows are drawn up to this distance from the camera, metres. Default 70.
    float shadowDistance = 70;
    /// Pushes the surface towards the light to avoid self-shadowing stripes, metres. Default 0.05.
    float shadowBias = 0.05f;
    /// Width and height of the shadow map in texels. Default 2048.
    int shadowResolution = 2048;

    /// The direction the light travels (its forward axis).
    Vector3 direction() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace rw
