#include "game/hud/UIInputHandler.h"

#include "game/ads/AdManager.h"
#include "game/hud/UIHandler.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/PlayerManager.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"

UIInputHandler* UIInputHandler::mee = nullptr;

namespace {
constexpr std::string_view kLoadScene = "LoadScene";
}

void UIInputHandler::onStart() {
    mee = this;
    UIhandpage = false;
}

void UIInputHandler::onDestroy() {
    if (mee == this) mee = nullptr;
}

void UIInputHandler::goToScene(std::string_view sceneName) {
    StaticVariables::sv_sLoadScene = std::string(sceneName);
    engine().scenes().loadScene(kLoadScene);
}

void UIInputHandler::missingScreen(std::string_view command, std::string_view screen) {
    logError(fmt::format("\"{}\": the {} screen is not in the game yet; nothing done", command, screen));
}

void UIInputHandler::InputRecieved(std::string _inputName) {
    if (_inputName.empty() || StaticVariables::enum_MenuState == e_MenuState::None) return;
    const std::string& c = _inputName;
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
        if (StaticVariables::sv_ilevelSelected == 25 || StaticVariables::sv_ilevelSelected == 26) {
            logInfo("scene menu");
            goToScene("MenuScene");
        } else {
            goToScene("LevelSelection");
        }
    } else if (c == "MenuHome") {
        if (StaticVariables::enum_MenuState == e_MenuState::Settings)
            missingScreen(c, "main-menu settings (MenuManager_New.SettingsOut)");
    } else if (c == "MoreGames") {
        if (ads)
            ads->ShowMoregames();
        else
            logError("\"MoreGames\": no advert manager");
    } else if (c == "NextCar" || c == "PrevCar") {
        missingScreen(c, "car-selection carousel (CameraHandler)");
    } else if (c == "CarSelect" || c == "BuyCar") {
        missingScreen(c, "car-selection (CameraHandler, CarSelectionUIHandler)");
    } else if (c == "LevelSelect") {
        missingScreen(c, "themed level-selection (LevelSelectionManager)");
    } else if (c == "Pause") {
        logInfo("Pause click");
        if (PlayerManager* player = PlayerManager::staticscript) player->StopCar();
        if (UIHandler* ui = UIHandler::staticscript)
            ui->PauseUI();
        else
            logError("\"Pause\": no in-game screen controller");
        if (ads) ads->ShowInterstitial();
    } else if (c == "Resume") {
        if (PlayerManager* player = PlayerManager::staticscript) player->StartCar();
        if (UIHandler* ui = UIHandler::staticscript)
            ui->ResumeUI();
        else
            logError("\"Resume\": no in-game screen controller");
    } else if (c == "Retry") {
        if (GameManager* gm = GameManager::staticscript)
            gm->LevelFail();
        else
            logError("\"Retry\": no level controller");
        if (UIHandler* ui = UIHandler::staticscript; ui && ui->mg_pauseUI) ui->mg_pauseUI->setActive(false);
    } else if (c == "Restart") {
        // The retry of the level-fail screen: the same gameplay scene again, through the loading scene.
        goToScene(engine().scenes().activeSceneName());
    } else if (c == "Skiplevel") {
        if (ads) {
            ads->ShowRewarded();
            ads->rewardType = 2;
        } else {
            logError("\"Skiplevel\": no advert manager to show the video");
        }
    } else if (c == "Video200") {
        logError("Show reward Video");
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

RW_COMPONENT(UIInputHandler) {
    r.field("selectedLevelRefs", &UIInputHandler::selectedLevelRefs)
        .field("UIhandpage", &UIInputHandler::UIhandpage)
        .op("InputRecieved", &UIInputHandler::InputRecieved);
}
