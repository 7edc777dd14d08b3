/*
 * Writes missing defaults and sets the menu state at start, then keeps the coin text in step with
 * the stored balance on each frame and repeats an ad request through a sequence that restarts
 * itself. The static AddCoins works without a menu instance: it changes the store through
 * Progress, then tells at most one other display to refresh.
 */
#include "game/frontend/MenuManager_New.h"

#include "game/ads/AdManager.h"
#include "game/frontend/CarSelectionUIHandler.h"
#include "game/frontend/LevelSelectionManager.h"
#include "game/hud/UIHandler.h"
#include "game/state/Progress.h"
#include "game/state/StaticVariables.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

MenuManager_New* MenuManager_New::staticscript = nullptr;

void MenuManager_New::onEnable() {
    // The first instance enabled keeps the slot; a later one does not replace it.
    if (!staticscript) staticscript = this;
}

void MenuManager_New::onDisable() {
    if (staticscript == this) staticscript = nullptr;
}

void MenuManager_New::onDestroy() {
    if (staticscript == this) staticscript = nullptr;
}

// Runs at each start of the menu, so a key that already exists must be left alone or saved
// progress would be reset.
void MenuManager_New::writeFirstRunDefaults(rw::Engine& engine) {
    rw::SettingsStore& s = Progress::store(engine);
    auto setInt = [&](const std::string& key, int value) {
        if (!s.HasKey(key)) s.SetInt(key, value);
    };
    auto setString = [&](const std::string& key, const std::string& value) {
        if (!s.HasKey(key)) s.SetString(key, value);
    };
    // MenuManager::writeFirstRunDefaults sets the levels, money and vehicles keys too; whichever
    // function runs first on an empty store decides their values, because the other then finds the
    // keys present.
    setInt(StaticVariables::sv_iprefLevels, 1);
    setInt(StaticVariables::sv_iprefMoneyEarned, 0);
    setString(StaticVariables::sv_prefVehiclesBought, "100000000000000");
    setInt(StaticVariables::sv_helpShow, 0);
    setString(StaticVariables::sv_LevelSelectionArray, Progress::kFirstRunLevelSelection);
    // Written out instead of using setInt so that the log line appears only when the key is
    // created.
    if (!s.HasKey(StaticVariables::sv_ipreftutorial)) {
        s.SetInt(StaticVariables::sv_ipreftutorial, 0);
        rw::Log::info("show new tutorial");
    }
    setString(StaticVariables::isshareFB, "false");
    setInt(StaticVariables::latestCarUnlock, 1);
}

void MenuManager_New::onStart() {
    writeFirstRunDefaults(engine());
    StaticVariables::enum_MenuState = e_MenuState::Menu;
    if (AdManager* ads = AdManager::Instance(engine())) ads->ShowBanner();
    StartSequence("Callmainad", Callmainad());
}

void MenuManager_New::onFrame() {
    const int coins = Progress::coins(engine());
    // m_shownCoins starts at -1, so the first frame fills the text even for a balance of 0; after
    // that the text is rebuilt only when the balance differs from the one shown.
    if (mtext_playerMoney && coins != m_shownCoins) {
        m_shownCoins = coins;
        mtext_playerMoney->setText(std::to_string(coins));
    }
}

rw::TimedSequence MenuManager_New::Callmainad() {
    co_await rw::Wait(5.0f);
    // Each round starts its successor before asking for the ad, so the cycle goes on whether or
    // not an AdManager exists. Requests come about 5, 10 and 15 s after onStart, and so on.
    StartSequence("Callmainad", Callmainad());
    if (AdManager* ads = AdManager::Instance(engine())) ads->ShowInterstitial();
}

void MenuManager_New::CallMenuUI() {
    if (MenuPage) MenuPage->setActive(true);
}

rw::TimedSequence MenuManager_New::MenuIn(float _delay) {
    co_await rw::Wait(_delay);
    if (MenuPage) MenuPage->setActive(true);
}

void MenuManager_New::SettingsIn() {
    rw::Tween::moveTo(settingsPage, {.x = 0, .y = 0}, {.time = 0.2f, .space = rw::Space::Self});
}

void MenuManager_New::SettingsOut() {
    rw::Tween::moveTo(settingsPage, {.x = 0, .y = 1000}, {.time = 0.2f, .space = rw::Space::Self});
    // Asked for as soon as the slide is started, without waiting for its 0.2 s to pass.
    if (AdManager* ads = AdManager::Instance(engine())) ads->ShowInterstitial();
}

void MenuManager_New::SoundCheck() {
    // The test is on the state before the press: 1 (off) becomes 0 with full volume, 0 (on)
    // becomes 1 with volume 0. Any other value leaves everything unchanged.
    if (soundIndex == 1) {
        soundIndex = 0;
        rw::AudioListener::setVolume(engine(), 1.0f);
        if (soundImg) soundImg->setSprite(soundOn);
    } else if (soundIndex == 0) {
        soundIndex = 1;
        rw::AudioListener::setVolume(engine(), 0.0f);
        if (soundImg) soundImg->setSprite(soundOff);
    }
}

void MenuManager_New::MoreGames() {
    if (AdManager* ads = AdManager::Instance(engine())) ads->ShowMoregames();
}

void MenuManager_New::AddCoins(int addCoins) {
    // For callers with no engine at hand. When none is running, the coins are not added and only
    // the error is logged.
    if (rw::Engine* engine = rw::Engine::current())
        AddCoins(*engine, addCoins);
    else
        rw::Log::error("AddCoins({}): no engine is running", addCoins);
}

void MenuManager_New::AddCoins(rw::Engine& engine, int addCoins) {
    // The store is changed before any refresh, so a display that reads it gets the new balance.
    // The menu's own coin text needs no call here, because onFrame compares it with the store.
    Progress::addCoins(engine, addCoins);
    if (CarSelectionUIHandler::staticscript) {
        rw::Log::info("in carselection");
        CarSelectionUIHandler::staticscript->UpdateMoneyText();
    } else if (LevelSelectionManager::staticscript) {
        rw::Log::info("in levelselection");
        LevelSelectionManager::staticscript->UpdateMoneyText();
    } else if (UIHandler::staticscript) {
        rw::Log::info("in levelcomplete");
        UIHandler::staticscript->UpdateCashText();
    }
}

RW_COMPONENT(MenuManager_New) {
    r.field("MenuPage", &MenuManager_New::MenuPage)
        .field("settingsPage", &MenuManager_New::settingsPage)
        .field("soundImg", &MenuManager_New::soundImg)
        .field("soundOn", &MenuManager_New::soundOn)
        .field("soundOff", &MenuManager_New::soundOff)
        .field("soundIndex", &MenuManager_New::soundIndex)
        .field("mtext_playerMoney", &MenuManager_New::mtext_playerMoney)
        .op("CallMenuUI", &MenuManager_New::CallMenuUI)
        .op("SettingsIn", &MenuManager_New::SettingsIn)
        .op("SettingsOut", &MenuManager_New::SettingsOut)
        .op("SoundCheck", &MenuManager_New::SoundCheck)
        .op("MoreGames", &MenuManager_New::MoreGames);
}
