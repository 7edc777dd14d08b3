#pragma once
// The level page of the showroom scene: 15 level buttons in 5 pages of 3, each with a lock overlay
// (child 1) and an open marker (child 2); it opens on the page of the highest open level, scrolls a
// page (1280 units) per arrow, shows the coin balance, and starts an open level 2 s after a loading
// picture is shown (loading "Game_Theme_1" directly).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TimedSequence.h"

namespace rw {
class Text;
}

class LevelSelectionNew : public rw::Component {
public:
    static constexpr int kPageWidth = 1280;
    static constexpr int kLastPage = -5120;

    rw::Text* playerMoney = nullptr;         ///< coin balance
    rw::GameObject* LevelsParent = nullptr;  ///< carries the level buttons side by side
    int lvlIndex = 0;                        ///< local x of LevelsParent for the page: 0, -1280 … -5120
    std::vector<rw::GameObject*> levels;     ///< the level buttons, level 1 first
    rw::GameObject* loading = nullptr;       ///< loading picture shown once a level is chosen

    void onEnable() override;

    void UpdateMoneyText();
    void LevelImagesUnlock();
    void CheckLevelImages();
    void NextClick();
    void PreviousClick();
    void SelectLevel(int CurrentLevel);
    rw::TimedSequence gotoingame();

    /// The page position that shows the highest open level, or 0 for levels 1 to 3.
    static int pageFor(int openLevels);

private:
    void movePage();
    int openLevels() const;
};
