#pragma once
// The level-win screen's fly-in: when the screen is shown for the first time its buttons come in
// from the sides (next, home and video from the left, double coins from the right) and are back at
// their scene positions after 1 s. Sits on the screen's backdrop image.

#include "platform/core/Component.h"

namespace rw {
class Image;
}

class LevelWinTween : public rw::Component {
public:
    /// The current instance: set when enabled if empty, cleared when disabled.
    static LevelWinTween* staticscript;

    rw::GameObject* nextBtn = nullptr;         ///< next-level button
    rw::GameObject* homeBtn = nullptr;         ///< home button
    rw::GameObject* doubleCoinsBtn = nullptr;  ///< double-coins button
    rw::GameObject* watchVideoBtn = nullptr;   ///< watch-video button

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// Sets the menu state to LevelWin (available to scene bindings).
    void StateChange();
    /// Sets the backdrop's alpha, keeping its colour (available to scene bindings and tween steps).
    void FadeValue(float alpha);

    rw::Image* backdrop() const { return mImg_alpha; }

private:
    void playFlyIn();
    rw::Image* mImg_alpha = nullptr;  // the backdrop: the image on this object, taken when first shown
    bool m_flownIn = false;           // the fly-in has played (once per lifetime)
};
