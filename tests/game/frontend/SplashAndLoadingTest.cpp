// The splash (3 s, then the welcome pop-up of the advert manager) and the loading screen (2 s with
// an empty bar, then the background load of the named scene with the bar following its progress).
#include <gtest/gtest.h>

#include <string>

#include "game/ads/AdManager.h"
#include "game/frontend/LoadingPage.h"
#include "game/frontend/XMLMenu.h"
#include "game/state/Progress.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"

namespace {

// A step of 50 ms cuts every run below into whole frames: 2.9 s is 58 of them and 0.2 s is four.
// The limits are therefore tested a frame or two to either side, not exactly on them.
constexpr double kDt = 0.05;

struct SplashFixture {
    rw::Engine engine;
    rw::GameObject* splash = nullptr;
    rw::GameObject* welcome = nullptr;
    rw::GameObject* welcomeBack = nullptr;

    // The order matters here. The stored session count has to be in place before the advert
    // manager is created, because creation adds this launch to it. The object stays inactive while
    // both pop-ups are assigned, so the component is created with its fields already set.
    explicit SplashFixture(int earlierLaunches) {
        Progress::store(engine).SetInt(Progress::kSessionCount, earlierLaunches);
        rw::GameObject* adsObject = engine.createObject("AdManager");
        adsObject->setActive(false);
        auto* ads = adsObject->addComponent<AdManager>();
        welcome = engine.createObject("Welcome", adsObject);
        welcome->setActive(false);
        welcomeBack = engine.createObject("WelcomeBack", adsObject);
        welcomeBack->setActive(false);
        ads->Welcomepopup = welcome;
        ads->Welcomebackpoup = welcomeBack;
        adsObject->setActive(true);  // created: counts this launch
        splash = engine.createObject("Splash");
        // The splash controller sits on an active object, so its image is assigned only after the
        // component has been added. No frame has run by then.
        engine.createObject("SplashController")->addComponent<XMLMenu>()->splashimage = splash;
    }
};

// Builds a scene with one named object, which a test can look up to tell which scene is loaded.
// The name is pasted in unescaped, so it must hold no quotes or backslashes.
std::string sceneWith(const std::string& name) {
    return R"({"objects": [{"name": ")" + name + R"("}]})";
}

// Assets with a small target scene and the menu, and the loading scene built from data.
struct LoadingFixture {
    // Declared before the engine so that it is destroyed after it: the engine's assets path points
    // into this folder.
    rw::test::TempDir assets;
    std::unique_ptr<rw::Engine> engine;
    rw::Image* bar = nullptr;
    rw::Text* caption = nullptr;
    LoadingPage* page = nullptr;

    // The bar's fill starts at 0.7, a value that is neither empty nor full, so a reset to 0 by the
    // page can be seen. Without a bar only the page's reference is left out; the Bar object still
    // exists and is still looked up.
    explicit LoadingFixture(bool withBar = true) {
        assets.write("scenes/Target.json", sceneWith("TargetMarker"));
        assets.write("scenes/MenuScene.json", sceneWith("MenuMarker"));
        rw::EngineConfig config;
        config.assetsDir = assets.path();
        engine = std::make_unique<rw::Engine>(config);
        std::string json = R"({"objects": [
            {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0.7}]},
            {"name": "Caption", "components": [{"type": "Text", "text": ""}]},
            {"name": "Loader", "components": [{"type": "LoadingPage", "_LoadingText": "Caption")";
        // Completes the text begun above. Both endings close the component, its list, the object,
        // the object list and the root, in that order.
        json += withBar ? R"(, "_progressBar": "Bar"}]}]})" : R"(}]}]})";
        rw::DataValue data;
        std::string err;
        // EXPECT and not ASSERT, because a fatal assertion returns from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(rw::DataValue::parseJson(json, data, err)) << err;
        EXPECT_TRUE(engine->scenes().loadSceneFromData("LoadScene", data, &err)) << err;
        bar = engine->find("Bar")->getComponent<rw::Image>();
        caption = engine->find("Caption")->getComponent<rw::Text>();
        page = engine->find("Loader")->getComponent<LoadingPage>();
    }
    // The pointers above belong to the loading scene, so a test has to compare this name before it
    // uses them once a load may have finished.
    const std::string& scene() const { return engine->scenes().activeSceneName(); }
};

}  // namespace

TEST(XMLMenu, TheSplashShowsForThreeSecondsThenTheWelcomePopUpOfAFirstLaunch) {
    SplashFixture f(0);
    f.engine.runFor(2.9, kDt);
    EXPECT_TRUE(f.splash->activeSelf());
    EXPECT_FALSE(f.welcome->activeSelf());
    // Takes the total from 2.9 s to 3.1 s, so the change must fall inside these four frames.
    f.engine.runFor(0.2, kDt);
    EXPECT_FALSE(f.splash->activeSelf());
    EXPECT_TRUE(f.welcome->activeSelf());
    EXPECT_FALSE(f.welcomeBack->activeSelf());
}

TEST(XMLMenu, ALaterLaunchGetsTheWelcomeBackPopUp) {
    // With four launches stored, this one is the fifth.
    SplashFixture f(4);
    f.engine.runFor(3.1, kDt);
    EXPECT_FALSE(f.splash->activeSelf());
    EXPECT_FALSE(f.welcome->activeSelf());
    EXPECT_TRUE(f.welcomeBack->activeSelf());
}

TEST(XMLMenu, TheThreeSecondsAreGameTime) {
    SplashFixture f(0);
    // The run lengths are real time, so at half speed 5.9 s is 2.95 s of game time and 6.1 s is
    // 3.05 s. A splash timed in real seconds would already be gone at the first check.
    f.engine.time().setTimeScale(0.5f);
    f.engine.runFor(5.9, kDt);
    EXPECT_TRUE(f.splash->activeSelf());
    f.engine.runFor(0.2, kDt);
    EXPECT_FALSE(f.splash->activeSelf());
}

TEST(LoadingPage, TheBarStaysEmptyForTwoSecondsThenFollowsTheBackgroundLoad) {
    LoadingFixture f;
    // The target is a static that outlives the test, so each test sets or clears it itself before
    // the load can start.
    StaticVariables::sv_sLoadScene = "Target";
    EXPECT_FLOAT_EQ(f.bar->fillAmount, 0.7f);
    f.engine->frame(kDt);
    EXPECT_FLOAT_EQ(f.bar->fillAmount, 0.0f) << "emptied when the page starts";
    // Together with the first frame this makes 39 frames, or 1.95 s, which is still inside the
    // wait.
    f.engine->runFor(1.9, kDt);
    EXPECT_EQ(f.page->_AsyncProcess, nullptr);
    EXPECT_FLOAT_EQ(f.bar->fillAmount, 0.0f);
    EXPECT_EQ(f.caption->getText(), "") << "the caption waits for the load";

    int loadingFrames = 0;
    bool sawPartialBar = false;
    bool started = false;  // the load starts in the sequence phase, after the page's frame step
    // The limit of 100 frames, 5 s, ends the loop even if the scene never changes; the check on
    // the scene name after it then fails.
    for (int i = 0; i < 100 && f.scene() == "LoadScene"; ++i) {
        f.engine->frame(kDt);
        // The scene name is tested first, so the page is not touched after the switch.
        if (f.scene() != "LoadScene" || !f.page->_AsyncProcess) continue;
        if (!started) {
            started = true;
            EXPECT_EQ(f.caption->getText(), "") << "the caption follows from the next frame on";
            continue;
        }
        ++loadingFrames;
        EXPECT_EQ(f.caption->getText(), "loading... ");
        // A progress of 0.45 shows as half a bar and 0.9 as a full one; the minimum keeps anything
        // higher at 1.
        EXPECT_NEAR(f.bar->fillAmount, std::min(1.0f, f.page->_AsyncProcess->progress() / 0.9f), 1e-5f);
        if (f.bar->fillAmount > 0 && f.bar->fillAmount < 1) sawPartialBar = true;
    }
    EXPECT_GT(loadingFrames, 0);
    EXPECT_TRUE(sawPartialBar) << "the bar fills over several frames";
    EXPECT_EQ(f.scene(), "Target");
    EXPECT_NE(f.engine->find("TargetMarker"), nullptr);
}

TEST(LoadingPage, TheLoadStartsTwoSecondsOfGameTimeAfterThePageStarts) {
    LoadingFixture f;
    StaticVariables::sv_sLoadScene = "Target";
    f.engine->time().setTimeScale(0.5f);
    f.engine->runFor(3.9, kDt);  // 1.95 s of game time
    ASSERT_EQ(f.scene(), "LoadScene");
    EXPECT_EQ(f.page->_AsyncProcess, nullptr);
    // The page started in the first frame (0.025 s of game time): the load starts at 2.025 s,
    // that is 4.05 s of real time at half speed.
    double startedAt = -1;
    // Ten more frames reach 4.4 s of real time. If no load is seen by then, the start time stays
    // at -1 and the last check fails.
    for (int i = 0; i < 10 && f.scene() == "LoadScene"; ++i) {
        f.engine->frame(kDt);
        if (f.scene() == "LoadScene" && f.page->_AsyncProcess) {
            startedAt = f.engine->time().unscaledTimeExact();
            EXPECT_EQ(f.page->_AsyncProcess->sceneName(), "Target");
            EXPECT_TRUE(f.page->_AsyncProcess->allowSceneActivation);
            break;
        }
    }
    EXPECT_NEAR(startedAt, 4.05, 0.06) << "one frame of rounding either way";
}

TEST(LoadingPage, WithoutABarTheSceneStillLoads) {
    LoadingFixture f(false);
    StaticVariables::sv_sLoadScene = "Target";
    // Leaves about two seconds for the load after the two-second wait.
    f.engine->runFor(4.0, kDt);
    EXPECT_EQ(f.scene(), "Target");
}

TEST(LoadingPage, AnUnnamedTargetFallsBackToTheMenuWithAnErrorLine) {
    LoadingFixture f;
    StaticVariables::sv_sLoadScene.clear();
    // Has to exist before the run, since the error line is written during it.
    rw::LogCapture log;
    f.engine->runFor(4.0, kDt);
    EXPECT_EQ(f.scene(), "MenuScene");
    EXPECT_TRUE(log.contains("sv_sLoadScene is empty"));
}
