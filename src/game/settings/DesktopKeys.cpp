#include "game/settings/DesktopKeys.h"

#include "game/hud/UIHandler.h"
#include "game/hud/UIInputHandler.h"
#include "game/settings/PlayerSettings.h"
#include "game/settings/SettingsPanel.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/ui/UiNavigator.h"

bool DesktopKeys::pauseShown() {
    UIHandler* ui = UIHandler::staticscript;
    return ui && ui->mg_pauseUI && ui->mg_pauseUI->activeInHierarchy();
}

bool DesktopKeys::levelInPlay() {
    return UIHandler::staticscript && StaticVariables::enum_GameState == e_GameState::Gameplay &&
           StaticVariables::enum_MenuState != e_MenuState::None && !pauseShown();
}

void DesktopKeys::onInputPhase() {
    rw::InputSystem& input = rw::InputSystem::of(engine());
    // F11 (handled by the window) keeps the display setting in step.
    if (rw::Window* w = engine().system<rw::RenderSystem>().window()) {
        PlayerSettings& settings = PlayerSettings::of(engine());
        if (w->fullscreen() != (settings.get(Setting::Fullscreen) == 1))
            settings.set(Setting::Fullscreen, w->fullscreen() ? 1 : 0);
    }
    const bool inPlay = levelInPlay();
    rw::UiNavigator::of(engine()).setEnabled(!inPlay);

    UIInputHandler* router = UIInputHandler::mee;
    if (input.focusLostThisFrame() && inPlay && router) {
        router->InputRecieved("Pause");
        return;
    }
    const bool back = input.getKeyDown("Escape") || input.getKeyDown("GamepadStart");
    const bool gamepadBack = input.getKeyDown("GamepadB");
    if (!back && !gamepadBack) return;
    if (SettingsPanel* panel = SettingsPanel::open()) {
        panel->Close();
        return;
    }
    if (!router) return;
    if (pauseShown())
        router->InputRecieved("Resume");
    else if (inPlay && back)
        router->InputRecieved("Pause");
}
