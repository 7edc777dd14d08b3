#pragma once
// One tile of the themed level carousel (its box collider takes the presses): its level number
// comes from the object's name ("Tile_7" is level 7); it pops in when set up, and a tap on an open
// tile starts its level. A press that moves more than 10 pixels is a swipe and starts nothing.

#include <string>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

class SelectedLevel : public rw::Component {
public:
    static constexpr float kDragPixels = 10.0f;

    int CurrentLevel = 0;                   ///< the tile's level number (from its name)
    rw::Vector3 lastMousePosition;          ///< pointer position at the last press, pixels
    bool isDraged = false;                  ///< the pointer moved more than 10 pixels since the press
    std::string Temporary;                  ///< last read copy of the level-flags string
    rw::GameObject* VideoButton = nullptr;  ///< the tile's watch-video button (may be absent)
    rw::GameObject* mg_lockIcon = nullptr;  ///< shown while the tile's level is locked (may be absent)

    void onStart() override;
    void onPointerDown(const rw::PointerEvent& e) override;
    void onPointerDrag(const rw::PointerEvent& e) override;
    void onPointerUp(const rw::PointerEvent& e) override;

    void ValidationOfUnlock();
    void UnLockThisLevel();
    int CurrentLevelIs() const { return CurrentLevel; }

    /// The number between the first "_" of `name` and the next "_" (or the end); 0 when none.
    static int levelFromName(const std::string& name);

private:
    void showLock();
};
