#pragma once
// A perspective camera. Every active, enabled camera draws, in order of depth (lowest first), so
// the one with the highest depth ends up on top; a camera that clears only depth draws over the
// ones before it. The main camera is the active camera tagged "MainCamera".
//
// Layers: an object is drawn when the bit of its layer is set in cullingMask and it is nearer than
// the layer's culling distance (layerCullDistances[layer]; 0 = the far plane), measured from the
// camera to the centre of the object's bounds.

#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Matrix4.h"
#include "platform/math/Ray.h"

namespace rw {

enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };

class Camera : public Component {
public:
    /// Vertical field of view, degrees. Default 60.
    float fieldOfView = 60;
    /// Near and far clipping distances, metres. Defaults 0.3 and 1000.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    /// Drawing order among cameras (higher draws later, on top). Default 0.
    float depth = 0;
    /// Bit per layer (layer 0 = bit 0); -1 draws every layer.
    int cullingMask = -1;
    /// Culling distance per layer, metres (up to 32 entries; missing or 0 = the far plane).
    std::vector<float> layerCullDistances;
    /// What the camera clears before drawing. Default Skybox (the scene's sky material).
    CameraClear clearFlags = CameraClear::Skybox;
    /// The clear colour for SolidColor (and behind a missing sky).
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    /// The part of the screen drawn to, as fractions of its size (origin bottom left).
    Vector2 viewportPosition{0, 0};
    Vector2 viewportSize{1, 1};

    /// The active, enabled camera tagged "MainCamera" (the first enabled one), or nullptr.
    static Camera* main(Engine& engine);
    /// Every active, enabled camera, in drawing order.
    static void allCameras(Engine& engine, std::vector<Camera*>& out);

    /// The culling distance of a layer (0 = the far plane).
    float layerCullDistance(int layer) const;
    /// Pixel width / height of the camera's part of the screen.
    float aspect() const;
    /// How far the camera draws, metres: farClipPlane times the renderer's draw-distance share.
    float drawDistance() const;
    Matrix4 viewMatrix() const;
    Matrix4 projectionMatrix() const;
    /// The ray from the camera through a screen point (pixels, origin bottom left).
    Ray screenPointToRay(Vector2 pixel) const;
    /// A world point in screen pixels (origin bottom left); z = distance in front of the camera in
    /// metres (negative behind it).
    Vector3 worldToScreenPoint(const Vector3& world) const;
    /// The world point at screen pixel (x, y) and z metres in front of the camera.
    Vector3 screenToWorldPoint(const Vector3& screen) const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace rw

RW_ENUM_NAMES(rw::CameraClear, "Skybox", "SolidColor", "DepthOnly", "Nothing");
