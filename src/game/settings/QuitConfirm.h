#pragma once
// The question asked before the game closes from its first screen ("Quit Rampway?"): Quit closes the
// game, Stay (or Escape, or the gamepad's B) hides the question again.

#include "platform/core/Component.h"

class QuitConfirm : public rw::Component {
public:
    /// The question shown now (its object active), or nullptr.
    static QuitConfirm* shown();

    void Open();
    void Quit();
    void Stay();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    static QuitConfirm* s_shown;
};
