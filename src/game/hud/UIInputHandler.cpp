/*
 * Turns the name of a pressed button into an action: one long comparison chain picks the branch,
 * which calls the screen controller concerned or changes the scene. Scene changes go through a
 * loading scene, with the destination left in StaticVariables beforehand. Controllers are looked
 * up at the time of the command, because which of them exist depends on the scene; most branches
 * log an error when theirs is absent. Names are case-sensitive, and an unknown one does nothing.
 */
#include "game/hud/UIInputHandler.h"

#include "game/ads/AdManager.h"
#include "game/audio/SoundManager.h"
#include "game/frontend/CameraHandler.h"
#include "game/frontend/CarSelectionUIHandler.h"
#include "game/frontend/LevelSelectionManager.h"
#include "game/frontend/MenuManager_New.h"
#include "game/hud/UIHandler.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/PlayerManager.h"
#include "game/state/Progress.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"

UIInputHandler* UIInputHandler::mee = nullptr;

namespace {
constexpr std::string_view kLoadScene = "LoadScene";
}

// The latest handler to start takes the slot, even from one still registered. UIhandpage is also a
// scene field, but its scene value is overwritten here.
void UIInputHandler::onStart() {
    mee = this;
    UIhandpage = false;
}

// Keeps a newer handler registered when an older one is destroyed after it, as can happen around a
// scene change.
void UIInputHandler::onDestroy() {
    if (mee == this) mee = nullptr;
}

// The destination is stored before the load, so that it is in place when the loading scene starts.
// The name is copied into a string, because the view need not outlive this call.
void UIInputHandler::goToScene(std::string_view sceneName) {
    StaticVariables::sv_sLoadScene = std::string(sceneName);
    engine().scenes().loadScene(kLoadScene);
}

// Only logs; callers return right after it or have nothing left to do, so the command has no other
// effect.
void UIInputHandler::missingScreen(std::string_view command, std::string_view screen) {
    logError(fmt::format("\"{}\": the {} screen is not in the game yet; nothing done", command, screen));
}

void UIInputHandler::InputRecieved(std::string _inputName) {
    // With the menu state at None every command is dropped without a log entry, including Pause
    // and Resume.
    if (_inputName.empty() || StaticVariables::enum_MenuState == e_MenuState::None) return;
    const std::string& c = _inputName;
    // May be null. Branches where the advert is a side effect go on without it, while those that
    // exist to show one log an error.
    AdManager* ads = AdManager::Instance(engine());

    if (c == "Play" || c == "Upgrade" || c == "UpgradeLF") {
        goToScene("CarSelection");
    } else if (c == "LevelBack") {
        if (ads) ads->ShowInterstitial();
        goToScene("CarSelection");
    } else if (c == "CarBack") {
        StaticVariables::sv_sLoadScene = "MenuScene";
        if (ads) ads->ShowInterstitial();
        engine().scenes().loadScene(kLoadScene);
    } else if (c == "Home") {
        goToScene("MenuScene");
    } else if (c == "Next") {
        logError("level is ::" + std::to_string(StaticVariables::sv_ilevelSelected));
        // Levels 25 and 26 lead back to the main menu; after any other level, such as 24, the
        // player goes to level selection.
        if (StaticVariables::sv_ilevelSelected == 25 || StaticVariables::sv_ilevelSelected == 26) {
            logInfo("scene menu");
            goToScene("MenuScene");
        } else {
            goToScene("LevelSelection");
        }
    } else if (c == "MenuHome") {
        // Leaves the settings page only; in any other menu state the command does nothing.
        if (StaticVariables::enum_MenuState == e_MenuState::Settings) {
            if (MenuManager_New* menu = MenuManager_New::staticscript)
                menu->SettingsOut();
            else
                missingScreen(c, "main-menu settings (MenuManager_New)");
        }
    } else if (c == "MoreGames") {
        if (ads)
            ads->ShowMoregames();
        else
            logError("\"MoreGames\": no advert manager");
    } else if (c == "NextCar" || c == "PrevCar") {
        CameraHandler* carousel = CameraHandler::staticscript;
        // Checked before the click sound, so a command that cannot be carried out stays silent.
        if (!carousel) return missingScreen(c, "car-selection carousel (CameraHandler)");
        if (SoundManager* sound = SoundManager::staticscript) sound->NextCarClick();
        if (c == "NextCar")
            carousel->NextCar();
        else
            carousel->PrevCar();
    } else if (c == "CarSelect" || c == "BuyCar") {
        CameraHandler* carousel = CameraHandler::staticscript;
        CarSelectionUIHandler* page = CarSelectionUIHandler::staticscript;
        // Both objects are required before anything is written, so the selected car does not
        // change when there is no page to carry on from.
        if (!carousel || !page)
            return missingScreen(c, "car-selection (CameraHandler, CarSelectionUIHandler)");
        if (c == "CarSelect") {
            StaticVariables::sv_iselectedCar = carousel->CarSelected();
            page->LoadLevelSelectionPage();
        } else {
            // CarSelect stores the carousel's number as it is, while the purchase takes one less:
            // car 3 is passed as 2.
            page->BuyVehicle(carousel->CarSelected() - 1);
        }
    } else if (c == "LevelSelect") {
        LevelSelectionManager* levels = LevelSelectionManager::staticscript;
        if (!levels) return missingScreen(c, "themed level-selection (LevelSelectionManager)");
        const int n = levels->currentLevel();
        // The highest unlocked level itself may be played: with 7 unlocked, level 7 loads and
        // level 8 is ignored without a message.
        if (Progress::unlockedLevel(engine()) >= n) {
            StaticVariables::sv_iInitialLevel = n;
            levels->ThemeLoad();
        }
    } else if (c == "Pause") {
        logInfo("Pause click");
        // The car is stopped here because UIHandler's PauseUI only deals with the screens; Resume
        // has to call StartCar in turn.
        if (PlayerManager* player = PlayerManager::staticscript) player->StopCar();
        if (UIHandler* ui = UIHandler::staticscript)
            ui->PauseUI();
        else
            logError("\"Pause\": no in-game screen controller");
        if (ads) ads->ShowInterstitial();
    } else if (c == "Resume") {
        // The car is released at once, while the HUD comes back only after the delay in ResumeUI.
        if (PlayerManager* player = PlayerManager::staticscript) player->StartCar();
        if (UIHandler* ui = UIHandler::staticscript)
            ui->ResumeUI();
        else
            logError("\"Resume\": no in-game screen controller");
    } else if (c == "Retry") {
        // Retry from the pause screen counts as a failed level and does not reload the scene;
        // Restart does that.
        if (GameManager* gm = GameManager::staticscript)
            gm->LevelFail();
        else
            logError("\"Retry\": no level controller");
        // Hides the pause screen directly, without ResumeUI, whose timer would bring the HUD back
        // over the fail sequence.
        if (UIHandler* ui = UIHandler::staticscript; ui && ui->mg_pauseUI) ui->mg_pauseUI->setActive(false);
    } else if (c == "Restart") {
        // The retry of the level-fail screen: the same gameplay scene again, through the loading scene.
        goToScene(engine().scenes().activeSceneName());
    } else if (c == "Skiplevel") {
        if (ads) {
            ads->ShowRewarded();
            // The reward type tells the two video commands apart: 2 for skipping a level, 1 for
            // Video200.
            ads->rewardType = 2;
        } else {
            logError("\"Skiplevel\": no advert manager to show the video");
        }
    } else if (c == "Video200") {
        logError("Show reward Video");
        // Set even when there is no advert manager; within this class only onStart sets it back to
        // false.
        UIhandpage = true;
        if (ads) {
            ads->ShowRewarded();
            ads->rewardType = 1;
        } else {
            logError("\"Video200\": no advert manager to show the video");
        }
    } else if (c == "RateUs") {
        logInfo("rate here");
    }
    // "Settings", "About" and every other name: nothing.
}

// InputRecieved is registered with this spelling, so scene buttons must refer to it in the same
// way.
RW_COMPONENT(UIInputHandler) {
    r.field("selectedLevelRefs", &UIInputHandler::selectedLevelRefs)
        .field("UIhandpage", &UIInputHandler::UIhandpage)
        .op("InputRecieved", &UIInputHandler::InputRecieved);
}
