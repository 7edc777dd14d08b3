#pragma once
// On the object that holds the menu buttons (it starts inactive): when first shown, the title
// picture fades in over 1 s of game time and the buttons pop in one by one from nothing to their
// scene scale, button i (from 0) after (i + 1.2) × 0.2 s, each over 1 s with a slight overshoot.

#include <vector>

#include "platform/core/Component.h"

namespace rw {
class Image;
}

class MenuPopUpEffects : public rw::Component {
public:
    std::vector<rw::GameObject*> MenuButtons;  ///< the menu buttons in pop-in order
    std::vector<rw::Image*> title;             ///< its first element is the title picture that fades in

    void onCreate() override;
    void onStart() override;

    /// Pops the buttons in (called through a delayed call when the component starts).
    void PopButtonsIn();
    /// When button `index` (from 0) starts to grow, seconds after the pop-in begins.
    static float popInDelay(int index) { return (static_cast<float>(index) + 1.2f) * 0.2f; }
};
