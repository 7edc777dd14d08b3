#include "game/frontend/MenuManager_New.h"

#include "game/hud/UIHandler.h"
#include "game/state/Progress.h"
#include "platform/core/Engine.h"

MenuManager_New* MenuManager_New::staticscript = nullptr;

void MenuManager_New::onEnable() {
    if (!staticscript) staticscript = this;
}

void MenuManager_New::onDisable() {
    if (staticscript == this) staticscript = nullptr;
}

void MenuManager_New::onDestroy() {
    if (staticscript == this) staticscript = nullptr;
}

void MenuManager_New::AddCoins(int addCoins) {
    if (rw::Engine* engine = rw::Engine::current())
        AddCoins(*engine, addCoins);
    else
        rw::Log::error("AddCoins({}): no engine is running", addCoins);
}

void MenuManager_New::AddCoins(rw::Engine& engine, int addCoins) {
    Progress::addCoins(engine, addCoins);
    // The first coin display that exists is refreshed. The car-selection and themed level-selection
    // screens come first once they exist; today only the in-game screen shows a balance.
    if (UIHandler::staticscript) {
        rw::Log::info("in levelcomplete");
        UIHandler::staticscript->UpdateCashText();
    }
}

RW_COMPONENT(MenuManager_New) {}
