#pragma once
// Slides the menu's side buttons (more games, settings) onto the screen and off it to the left.
// The play button's slider and position are held for the scene but never moved.

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

class SlideUI;

class MenuButtonSlideHandler : public rw::Component {
public:
    /// The registered slider: set on enable when empty, cleared on disable.
    static MenuButtonSlideHandler* staticscript;
    /// Where the side buttons go when they slide out, canvas units.
    static constexpr float kOutX = -2000.0f, kOutY = 121.0f;

    SlideUI* script_play = nullptr;       ///< slider of the play button (not moved)
    SlideUI* script_moreGames = nullptr;  ///< slider of the more-games button
    SlideUI* script_settings = nullptr;   ///< slider of the settings button
    rw::Vector2 mv_playPosi;              ///< on-screen position of the play button
    rw::Vector2 mv_mgPosi;                ///< on-screen position of the more-games button
    rw::Vector2 mv_stsPosi;               ///< on-screen position of the settings button
    float mf_animationTime = 0.6f;        ///< slide-in time, seconds

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// Slides the side buttons in after their delays (`playDelay` is not used).
    void CallMenuButtonSlide(float playDelay, float mgDelay, float stsDelay);
    /// Slides them out to (-2000, 121) over 1 s after their delays (`playDelay` is not used).
    void OutMenuButton(float playDelay, float mgDelay, float stsDelay);
};
