#pragma once
// The button command router: most screen buttons of the game are bound to InputRecieved with a
// command name ("Pause", "Next", "Video200" …) and this component turns the name into the action.
// Every command is ignored while the menu state is None. Scene changes go through the loading
// scene: the target's name is stored in sv_sLoadScene, then "LoadScene" is opened.

#include <string>
#include <string_view>

#include "platform/core/Component.h"

class UIInputHandler : public rw::Component {
public:
    /// The current router: set when it starts (and emptied when that router is destroyed).
    static UIInputHandler* mee;

    /// The level page's selected-level object; declared for the scene, no command reads it.
    rw::GameObject* selectedLevelRefs = nullptr;
    /// A coins video is pending: set by "Video200", cleared at start and by the advert manager when it pays.
    bool UIhandpage = false;

    void onStart() override;
    void onDestroy() override;

    /// Performs the command named `_inputName` (exact, case-sensitive). Unknown names do nothing.
    void InputRecieved(std::string _inputName);

private:
    void goToScene(std::string_view sceneName);
    void missingScreen(std::string_view command, std::string_view screen);
};
