// A launch through the real scenes: the splash picture for 3 s, the welcome or welcome-back pop-up of
// the advert manager, its claim or video, the loading picture and the menu at build position 1, then
// the menu's Play through the loading scene with its empty bar for the first 2 s.
#include <gtest/gtest.h>

#include <string>

#include "game/ads/AdManager.h"
#include "game/frontend/LoadingPage.h"
#include "game/state/Progress.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/services/AdService.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace {

constexpr double kDt = 0.05;

bool shown(rw::Engine& e, std::string_view path) {
    rw::GameObject* o = e.findIncludingInactive(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->activeInHierarchy();
}

void click(rw::Engine& e, std::string_view path) {
    rw::GameObject* o = e.find(path);
    ASSERT_NE(o, nullptr) << path << " is not showing";
    auto* button = o->getComponent<rw::Button>();
    ASSERT_NE(button, nullptr) << path;
    button->Click();
}

}  // namespace

TEST(LaunchFlow, SplashPopUpMenuAndLoadingScreenInTheRealScenes) {
    struct Case {
        int earlierLaunches;
        const char* popup;
        const char* button;
        int coins;
    };
    const Case cases[] = {
        {0, "AdManager/Canvas/Welcomepopup", "AdManager/Canvas/Welcomepopup/Panel/Claim", 1000},
        {1, "AdManager/Canvas/Welcomebackpoup", "AdManager/Canvas/Welcomebackpoup/Panel/Claim", 1500},
        {1, "AdManager/Canvas/Welcomebackpoup", "AdManager/Canvas/Welcomebackpoup/Panel/Video", 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        rw::Engine e;
        rw::SettingsStore& store = Progress::store(e);
        if (c.earlierLaunches) store.SetInt(Progress::kSessionCount, c.earlierLaunches);
        std::string err;
        ASSERT_TRUE(e.scenes().loadBuildList(&err)) << err;
        ASSERT_TRUE(e.scenes().loadSceneNow("Splash", &err)) << err;
        EXPECT_EQ(store.GetInt(Progress::kSessionCount), c.earlierLaunches + 1);

        e.runFor(2.9, kDt);
        EXPECT_TRUE(shown(e, "Canvas/SplashImage"));
        EXPECT_FALSE(shown(e, c.popup));
        e.runFor(0.2, kDt);
        EXPECT_FALSE(shown(e, "Canvas/SplashImage"));
        ASSERT_TRUE(shown(e, c.popup));
        EXPECT_FALSE(shown(
            e, c.earlierLaunches ? "AdManager/Canvas/Welcomepopup" : "AdManager/Canvas/Welcomebackpoup"));

        // Claims and the video: full-screen adverts hold game time, so the player closes an
        // interstitial as soon as he can and watches a video to its end.
        click(e, c.button);
        for (int i = 0; i < 400 && e.scenes().activeSceneName() == "Splash"; ++i) {
            rw::AdService& ads = e.system<rw::AdService>();
            if (ads.showing() == rw::AdService::Showing::Interstitial && ads.canClose()) ads.closeShowing();
            e.frame(kDt);
            if (e.scenes().activeSceneName() == "Splash" &&
                ads.showing() == rw::AdService::Showing::Nothing) {
                EXPECT_TRUE(shown(e, "AdManager/Canvas/Loading"))
                    << "the loading picture until the menu opens";
            }
        }
        ASSERT_EQ(e.scenes().activeSceneName(), "MenuScene");
        EXPECT_EQ(e.scenes().activeSceneBuildIndex(), 1);
        EXPECT_EQ(Progress::coins(e), c.coins);
        EXPECT_FALSE(shown(e, c.popup));
        EXPECT_FALSE(shown(e, "AdManager/Canvas/Loading"));
        EXPECT_EQ(store.GetInt(Progress::kSessionCount), c.earlierLaunches + 1) << "counted once per launch";

        // The menu's Play through the loading scene (the buttons show 1.5 s after the menu opens).
        e.runFor(2.0, kDt);
        click(e, "Canvas/MenuUI/Play");
        e.frame(kDt);
        ASSERT_EQ(e.scenes().activeSceneName(), "LoadScene");
        EXPECT_EQ(StaticVariables::sv_sLoadScene, "CarSelection");
        auto* page = e.findObjectOfType<LoadingPage>();
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->_progressBar, nullptr) << "the loading scene has its bar";
        e.runFor(1.9, kDt);
        EXPECT_EQ(page->_AsyncProcess, nullptr);
        EXPECT_FLOAT_EQ(page->_progressBar->fillAmount, 0.0f);
        e.runFor(0.2, kDt);
        ASSERT_NE(page->_AsyncProcess, nullptr);
        EXPECT_EQ(page->_AsyncProcess->sceneName(), "CarSelection");
    }
}
