#pragma once
// A scrolling texture: the main texture of the object's own material moves with the game clock,
// along x (`Xaxis`) or else along y (`Yaxis`, upwards with `DownToTop`). With both flags only x
// scrolls; with time stopped (time scale 0) it stands still.

#include "platform/core/Component.h"

namespace rw {
class MeshRenderer;
}

class MaterialOffsetChange : public rw::Component {
public:
    float scrollSpeed = 0.5f;          ///< texture offset units per second of game time. Default 0.5.
    bool Xaxis = false;                ///< scroll along x. Default false.
    bool Yaxis = false;                ///< scroll along y (when not along x). Default false.
    bool DownToTop = false;            ///< the y scroll runs the other way (negated). Default false.
    rw::MeshRenderer* rend = nullptr;  ///< the object's renderer, taken at start
    float Xoffset = 0;                 ///< current x offset
    float Yoffset = 0;                 ///< current y offset

    void onStart() override;
    void onFrame() override;
};
