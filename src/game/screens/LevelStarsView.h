#pragma once
// The stars of the level-complete screen: lights as many as this run earned (the level controller's
// mi_starsEarned) and pops them in one after the other when the screen opens; the others stay dim.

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

    void onEnable() override;
    /// Shows `stars` (0–3) lit.
    void ShowStars(int stars);
};
