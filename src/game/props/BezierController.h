#pragma once
// The path follower: once `started`, flies its object along a curved path (by path parameter, or
// by distance with `byDist`), facing the way it goes, and at the path's end removes its parent
// object with itself ("PATH ENDED.." in the log). Until started it stays where the scene put it.

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace rw {
class CurvePath;
}

class BezierController : public rw::Component {
public:
    rw::CurvePath* path = nullptr;  ///< the path to follow (scene)
    /// Path parameter (or metres, with `byDist`) per second of game time. Default 1.
    float speed = 1.0f;
    bool byDist = false;    ///< `t` is a distance along the path, not a path parameter. Default false.
    float t = 0;            ///< progress along the path. Default 0.
    bool started = false;   ///< moving; set by the scene or by a trigger (the plane's). Default false.
    rw::Vector3 lastpoint;  ///< its position in the previous frame

    void onStart() override;
    void onFrame() override;
};
