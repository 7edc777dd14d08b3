#pragma once
// The second theme's picker on the level page: three buttons that start level 1, 2 or 3 of
// "Game_Theme_2" through the loading screen.

#include "platform/core/Component.h"

class DummyLevelSelection : public rw::Component {
public:
    /// For 1 to 3 names the level and the target scene; in every case opens the loading screen.
    void LevelSelected(int _levelNumber);
};
