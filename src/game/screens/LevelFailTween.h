#pragma once
// The pre-fail pop-up's controller: brings its buttons in the first time it opens, and decides what
// happens after a crash — continue after a rewarded video, continue at once, or give up. Sits on the
// pop-up's backdrop image. The advert manager finds it through `staticscript`, which is set only
// while the pop-up is shown, and pays a pending continue (`lfpage`) when a video is earned.

#include "platform/core/Component.h"

namespace rw {
class Image;
}

class LevelFailTween : public rw::Component {
public:
    /// The current instance: set when enabled if empty, cleared when disabled.
    static LevelFailTween* staticscript;

    rw::GameObject* retryBtn = nullptr;       ///< retry button (comes in from the left)
    rw::GameObject* homeBtn = nullptr;        ///< home button (from the right)
    rw::GameObject* moregamesBtn = nullptr;   ///< more-games button (from below)
    rw::GameObject* watchVideoBtn = nullptr;  ///< watch-video button (from the left)
    /// A continue video was asked for and not yet paid (cleared by the advert manager when paid).
    bool lfpage = false;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// Asks for the continue video (bound to the pop-up's watch-video button).
    void ContinueButtonClicked();
    /// Continues without a video.
    void DummyContinue();
    /// Gives up: the level is failed.
    void CloseButtonClicked();
    /// Sets the menu state to LevelFail (available to scene bindings).
    void StateChange();
    /// Sets the backdrop's alpha, keeping its colour (available to scene bindings and tween steps).
    void FadeValue(float alpha);

    rw::Image* backdrop() const { return mImg_alpha; }

private:
    void playFlyIn();
    rw::Image* mImg_alpha = nullptr;  // the backdrop: the image on this object, taken when first shown
    bool m_flownIn = false;           // the fly-in has played (once per lifetime)
};
