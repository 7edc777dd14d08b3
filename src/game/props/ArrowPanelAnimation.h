#pragma once
// A scrolling arrow panel: one of the renderer's materials has its main texture moved with the
// game clock, vertically (`front`, downwards with `backward`) or horizontally (leftwards with
// `ToLeft`); the other offset is taken from the renderer's first material.

#include "platform/core/Component.h"

namespace rw {
class MeshRenderer;
}

class ArrowPanelAnimation : public rw::Component {
public:
    float AnimationSpeed = 1.0f;  ///< texture offset units per second of game time. Default 1.
    bool front = false;           ///< scroll vertically (else horizontally). Default false.
    bool backward = false;        ///< the vertical scroll runs the other way. Default false.
    bool ToLeft = false;          ///< the horizontal scroll runs the other way. Default false.
    int indexValue = 0;           ///< which of the renderer's materials scrolls. Default 0.
    float offset = 0;             ///< current offset
    bool StartAnimation = true;   ///< kept for scene data; not read. Default true.

    void onStart() override;
    void onFrame() override;

private:
    rw::MeshRenderer* m_renderer = nullptr;
};
