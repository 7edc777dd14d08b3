#pragma once
// The themed level carousel: slides its buttons in, grows the carousel of 25 level tiles in and
// turns it to the highest open level (at most level 24), shows a gold, silver or bronze medal for
// the current level's stars, shows the coin balance, and starts a level of theme 1 through the
// loading screen.

#include "platform/core/Component.h"
#include "platform/core/TimedSequence.h"
#include "platform/math/Vector.h"

namespace rw {
class Image;
class Text;
class SwipeCarousel;
}  // namespace rw

class SlideUI;

class LevelSelectionManager : public rw::Component {
public:
    /// The registered screen controller: set on enable when empty, cleared on disable.
    static LevelSelectionManager* staticscript;

    SlideUI* script_back = nullptr;        ///< slider of the back button
    SlideUI* script_watchVideo = nullptr;  ///< slider of the watch-video button
    SlideUI* script_more = nullptr;        ///< slider of the more button
    SlideUI* script_select = nullptr;      ///< slider of the select button
    SlideUI* script_panel = nullptr;       ///< slider of the carousel's backdrop panel
    rw::Vector2 mv_backPosi;               ///< on-screen positions of those, canvas units
    rw::Vector2 m_watchVideoBtnPos;
    rw::Vector2 mv_morePosi;
    rw::Vector2 mv_selectPosi;
    rw::Vector2 mv_panelPosi;
    rw::GameObject* mg_levelSelectionParent = nullptr;  ///< holds the carousel; grown to full size
    rw::SwipeCarousel* mSwipe_levels = nullptr;         ///< the swipe carousel of the tiles
    bool mb_userLevelSwipe = false;                     ///< arms MedalDisplay
    rw::Image* mImg_badge = nullptr;                    ///< the medal
    std::string sprite_bronze = "MedalBronze";
    std::string sprite_silver = "MedalSilver";
    std::string sprite_gold = "MedalGold";
    rw::Text* mtext_playerMoney = nullptr;  ///< coin balance

    void onEnable() override;
    void onStart() override;
    void onFrame() override;
    void onDisable() override;
    void onDestroy() override;

    void UpdateMoneyText();
    rw::TimedSequence UiAllIn(float _delay);
    void StateSet();
    void InitialCheck();
    void MedalDisplay();
    void BadgeEffect();
    /// Starts the level in sv_iInitialLevel (1 to 25: theme 1) through the loading screen.
    void ThemeLoad();
    /// The carousel settled on another tile: after the entrance, arms and shows the medal.
    void OnLevelSwiped(int index);

    /// The carousel's current level (from 1), or 0 without a carousel.
    int currentLevel() const;
    /// The index the carousel opens on for a stored progress.
    static int openingIndex(int progress) { return progress <= 23 ? progress - 1 : 23; }

private:
    const std::string* medalFor(int stars) const;
    bool m_entranceDone = false;
};
