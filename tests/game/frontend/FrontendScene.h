#pragma once
// The UI test scene on the game's real build list, with helpers for the front-end tests: load
// one of the real scenes, step it, find objects and components by path, press buttons, send router
// commands, and add the process-wide advert manager the splash scene would have made.

#include <gtest/gtest.h>

#include <string>

#include "game/ads/AdManager.h"
#include "game/hud/UIInputHandler.h"
#include "game/screens/UiFixture.h"
#include "game/state/Progress.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace fetest {

using uitest::kDt;

class FrontendScene : public uitest::UiScene {
public:
    rw::SettingsStore& store() { return Progress::store(engine); }

    /// Opens the real scene `name` of the build list (fails the test on a data error).
    void open(const std::string& name) {
        std::string err;
        ASSERT_TRUE(engine.scenes().loadBuildList(&err)) << err;
        ASSERT_TRUE(engine.scenes().loadSceneNow(name, &err)) << err;
    }
    /// The advert manager that lives for the whole run (made in the splash scene in the game).
    AdManager* addAdManager() {
        rw::GameObject* o = engine.createObject("AdManager");
        engine.dontDestroyOnLoad(o);
        return o->addComponent<AdManager>();
    }
    bool shown(std::string_view path) const {
        rw::GameObject* o = obj(path);
        return o && o->activeInHierarchy();
    }
    std::string textOf(std::string_view path) const {
        auto* t = comp<rw::Text>(path);
        return t ? t->getText() : std::string("<no text>");
    }
    /// Presses the button at `path` (it must be showing).
    void click(std::string_view path) {
        rw::GameObject* o = engine.find(path);
        ASSERT_NE(o, nullptr) << path << " is not showing";
        auto* button = o->getComponent<rw::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->Click();
    }
    void command(const std::string& name) {
        ASSERT_NE(UIInputHandler::mee, nullptr) << "no router";
        UIInputHandler::mee->InputRecieved(name);
    }
    void frame() { engine.frame(kDt); }
    std::string scene() { return engine.scenes().activeSceneName(); }
};

}  // namespace fetest
