#pragma once
// The stars of the level-complete screen: lights as many as this run earned (the level controller's
// mi_starsEarned) and pops them in one after the other when the screen opens; the others stay dim.
// With the colour-blind-safe colours on, an unearned star is an outline (a shape of its own) and the
// earned ones are brighter.

#include "platform/core/Component.h"

namespace rw {
class Image;
}

class LevelStarsView : public rw::Component {
public:
    rw::Image* star1 = nullptr;
    rw::Image* star2 = nullptr;
    rw::Image* star3 = nullptr;
    rw::Color litColor{1.0f, 0.82f, 0.2f, 1};
    rw::Color dimColor{1, 1, 1, 0.18f};
    /// With the colour-blind-safe colours on: the earned stars' colour, and the unearned stars'
    /// outline's.
    rw::Color safeLitColor{1.0f, 0.93f, 0.55f, 1};
    rw::Color safeDimColor{1, 1, 1, 0.7f};

    void onEnable() override;
    /// Shows `stars` (0–3) lit.
    void ShowStars(int stars);
};
