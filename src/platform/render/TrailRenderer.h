#pragma once
// A ribbon left behind by a moving object: light trails, or skid marks lying flat on the road
// (alignToGround). Points older than `time` fade out and vanish; switching `emitting` off and on
// starts a new piece, so skid marks break where the tyre stopped sliding.

#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace rw {

class TrailRenderer : public Component {
public:
    /// Seconds a point stays. Default 1.5 (skid marks: 20 or more).
    float time = 1.5f;
    /// Width of the ribbon, metres. Default 0.3.
    float width = 0.3f;
    /// A new point is added after moving this far, metres. Default 0.2.
    float minVertexDistance = 0.2f;
    /// Colour at the head and at the oldest end (alpha fades).
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    /// Adds points while true.
    bool emitting = true;
    /// Lies flat, facing up (skid marks), instead of facing the camera.
    bool alignToGround = false;
    /// Raises the ribbon above the object's position, metres (keeps skid marks off the road surface).
    float heightOffset = 0.02f;
    /// The material drawn ("SkidMark" when null).
    MaterialPtr material;
    /// Points kept at most (the oldest are dropped). Default 400.
    int maxPoints = 400;

    void Clear();
    void onCreate() override;
    void onLateFrame() override;
    void onEnable() override;
    void onDisable() override;

    struct Point {
        Vector3 position;
        float born = 0;
        bool startsPiece = false;
    };
    const std::vector<Point>& points() const { return m_points; }
    Bounds worldBounds() const { return m_bounds; }
    /// Game time the trail was last updated (for fading).
    float now() const { return m_now; }
    int renderIndex = -1;

private:
    std::vector<Point> m_points;
    bool m_wasEmitting = false;
    float m_now = 0;
    Bounds m_bounds;
};

}  // namespace rw
