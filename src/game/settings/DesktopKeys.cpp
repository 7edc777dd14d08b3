#include "game/settings/DesktopKeys.h"

#include "game/frontend/MenuManager_New.h"
#include "game/hud/UIHandler.h"
#include "game/hud/UIInputHandler.h"
#include "game/levelplay/TutorialHandler.h"
#include "game/settings/OverlayPanel.h"
#include "game/settings/PlayerSettings.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/services/AdService.h"
#include "platform/ui/Button.h"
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
    if (m_tutorial && !inPlay) {
        bool key = false;
        for (const char* k : {"Up", "Down", "Left", "Right", "W", "A", "S", "D", "Return", "GamepadA",
                              "GamepadDpadUp", "GamepadDpadDown", "GamepadDpadLeft", "GamepadDpadRight"})
            key = key || input.getKeyDown(k);
        focusTutorialOk(key);
    }

    UIInputHandler* router = UIInputHandler::mee;
    if (input.focusLostThisFrame() && inPlay && router) {
        router->InputRecieved("Pause");
        return;
    }
    const bool back = input.getKeyDown("Escape") || input.getKeyDown("GamepadStart");
    const bool gamepadBack = input.getKeyDown("GamepadB");
    if (!back && !gamepadBack) return;
    // An advert over the screen: Escape closes it once its close button is there, and does nothing else.
    if (auto* ads = engine().findSystem<rw::AdService>();
        ads && ads->showing() != rw::AdService::Showing::Nothing) {
        if (ads->canClose()) ads->closeShowing();
        return;
    }
    // A panel or pop-up (the settings, the quit question, the daily bonus …) backs out first.
    if (OverlayPanel* panel = OverlayPanel::shown()) {
        panel->Back();
        return;
    }
    if (UIHandler::staticscript) {  // a gameplay scene
        if (!router) return;
        if (pauseShown())
            router->InputRecieved("Resume");
        else if (inPlay && back)
            router->InputRecieved("Pause");
        return;
    }
    backInMenus();
}

void DesktopKeys::onSceneLoaded() {
    m_tutorial = engine().findObjectOfType<TutorialHandler>(true);
    m_keyboardPlayer = false;
}

void DesktopKeys::onSceneUnloaded() {
    m_tutorial = nullptr;
}

void DesktopKeys::focusTutorialOk(bool keyboardUsed) {
    rw::GameObject* page = m_tutorial->mg_tutorialPage;
    rw::GameObject* ok = m_tutorial->mg_btnOk;
    if (!page || !ok || !page->activeInHierarchy() || !ok->activeInHierarchy() || pauseShown()) return;
    m_keyboardPlayer = m_keyboardPlayer || keyboardUsed;
    if (!m_keyboardPlayer) return;  // a touch player sees no ring
    rw::UiNavigator& navigator = rw::UiNavigator::of(engine());
    if (auto* button = ok->getComponent<rw::Button>(); button && navigator.focused() != button)
        navigator.focus(button);
}

void DesktopKeys::backInMenus() {
    if (MenuManager_New* menu = MenuManager_New::staticscript) {
        // The menu's own settings page slides in to y = 0 and away to y = 1000.
        if (menu->settingsPage && menu->settingsPage->transform().localPosition().y < 500) {
            menu->SettingsOut();
        } else if (StaticVariables::enum_MenuState == e_MenuState::Menu) {
            if (rw::GameObject* ask = engine().findIncludingInactive(kQuitPath))
                if (auto* q = ask->getComponent<OverlayPanel>()) q->Open();
        }
        return;
    }
    // Any other screen goes back as its own back button does: the one shown (the car page's, or the
    // level page's once it has replaced the car page).
    m_backButtons.clear();
    engine().findAllWithTag(kBackButtonTag, m_backButtons);
    for (rw::GameObject* o : m_backButtons)
        if (auto* button = o->getComponent<rw::Button>();
            button && o->activeInHierarchy() && button->enabled() && button->interactable) {
            button->Click();
            return;
        }
}
