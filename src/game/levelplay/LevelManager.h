#pragma once
// Activates the selected level's object when enabled and hands it to the level controller when the
// scene starts running. A scene made across frames builds that level's content ahead.

#include <vector>

#include "platform/core/Component.h"

class LevelManager : public rw::Component {
public:
    static LevelManager* staticscript;

    std::vector<rw::GameObject*> mg_levelDataArray;  ///< level objects; index = level number - 1
    int mi_levelSelected = 0;                        ///< not used
    bool mb_istestLevel = false;                     ///< not used

    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void ActivateLevel();
    void SendLevelData();

    /// The level object of the selected level (level 1 when the selection is out of range).
    rw::GameObject* selectedLevelObject();
    /// The same level, asked while the scene is still being made so that its content is made ahead.
    rw::GameObject* includeToBuildAhead() override;

private:
    bool isLevel(int level) const;
};
