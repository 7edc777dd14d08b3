#pragma once
// A screen element that does not rest on its hue alone while the colour-blind-safe colours are on:
// its text or picture takes a colour of a brightness of its own (`safeColor`), and a shape beside it
// (`safeMark`: the tick of a won level, the cross of a failed one) shows. Off, it looks as the scene
// made it. The setting is followed at once, also when it changes while the element is shown.

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

class ColourBlindSafeLook : public rw::Component {
public:
    /// The colour of the element's Image or Text while the safe colours are on; alpha 0 keeps its
    /// own colour. Default (0, 0, 0, 0).
    rw::Color safeColor{0, 0, 0, 0};
    /// Shown only while the safe colours are on (a tick, a cross). Default none.
    rw::GameObject* safeMark = nullptr;

    void onEnable() override;
    void onLateFrame() override;

private:
    void apply(bool safe);
    bool m_saved = false;
    rw::Color m_ownColor;
    int m_applied = -1;  // the setting last applied: -1 none yet, 0 off, 1 on
};
