// The level page of the showroom scene: the page it opens on, the locks, page scrolling, starting a
// level after the loading picture, and the second theme's picker.
#include <gtest/gtest.h>

#include "game/frontend/DummyLevelSelection.h"
#include "game/frontend/FrontendScene.h"
#include "game/frontend/LevelSelectionNew.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Log.h"

using fetest::FrontendScene;

namespace {

// Fixture for the level page. The stored progress and the menu state go in before the scene opens,
// because the page builds its locks and starting position from them. The CarSelect command must
// come before any click on the page, since click fails for an object that is not showing.
struct LevelPage : FrontendScene {
    LevelSelectionNew* page = nullptr;
    explicit LevelPage(int progress) {
        store().SetInt("sv_iprefLevels", progress);
        store().SetInt("latestCarUnlock", 1);
        store().SetString("sv_prefVehiclesBought", "1000000000000000000000000");
        StaticVariables::enum_MenuState = e_MenuState::Menu;
        open("CarSelection");
        run(0.7);
        command("CarSelect");
        run(0.3);
        // An ASSERT that fails inside open or command ends only that helper, so the constructor
        // carries on and this lookup can leave page null.
        page = comp<LevelSelectionNew>("Canvas/LevelPage");
    }
    float stripX() { return page->LevelsParent->transform().localPosition().x; }
    // shown gives false both for a hidden object and for a path that does not exist, so a false
    // here does not prove that the lock is there.
    bool locked(int level) {
        return shown("Canvas/LevelPage/Levels/Level_" + std::to_string(level) + "/Lock");
    }
    bool openMark(int level) {
        return shown("Canvas/LevelPage/Levels/Level_" + std::to_string(level) + "/Open");
    }
};

}  // namespace

// The cases fit three levels to a page of 1280 units: level 4 is the first of page 2 (-1280) and
// level 13 the first of page 5 (-5120). Progress 30 lies beyond the 15 levels and stays on page 5.
TEST(LevelPage, OpensOnThePageOfTheHighestOpenLevel) {
    struct Case {
        int progress, lvlIndex, lastOpen;
    };
    for (const Case c : {Case{1, 0, 1}, Case{4, -1280, 4}, Case{13, -5120, 13}, Case{30, -5120, 15}}) {
        SCOPED_TRACE(testing::Message() << "progress " << c.progress);
        EXPECT_EQ(LevelSelectionNew::pageFor(c.progress), c.lvlIndex);
        LevelPage s(c.progress);
        ASSERT_NE(s.page, nullptr);
        EXPECT_EQ(s.page->lvlIndex, c.lvlIndex);
        EXPECT_FLOAT_EQ(s.stripX(), static_cast<float>(c.lvlIndex));
        for (int level = 1; level <= 15; ++level) {
            EXPECT_EQ(s.locked(level), level > c.lastOpen) << "level " << level;
            EXPECT_EQ(s.openMark(level), level <= c.lastOpen) << "level " << level;
        }
    }
}

TEST(LevelPage, ArrowsScrollAPageAndStopAtBothEnds) {
    LevelPage s(1);
    s.click("Canvas/LevelPage/PrevPage");
    s.run(0.3);
    EXPECT_EQ(s.page->lvlIndex, 0) << "nothing before page 1";
    for (int page = 2; page <= 5; ++page) {
        s.click("Canvas/LevelPage/NextPage");
        s.run(0.25);
        // lvlIndex holds the strip's x offset, not a page number: page 3 gives -(3 - 1) * 1280 =
        // -2560. The strip must have arrived within the 0.25 s for the exact comparison.
        EXPECT_EQ(s.page->lvlIndex, -(page - 1) * 1280);
        EXPECT_FLOAT_EQ(s.stripX(), -(page - 1) * 1280.0f);
    }
    s.click("Canvas/LevelPage/NextPage");
    s.run(0.25);
    EXPECT_EQ(s.page->lvlIndex, -5120) << "nothing after page 5";
    s.click("Canvas/LevelPage/PrevPage");
    s.run(0.25);
    EXPECT_EQ(s.page->lvlIndex, -3840);
}

TEST(LevelPage, ALockedLevelChangesNothing) {
    LevelPage s(2);
    // Level 7 is neither the open level 2 nor the tapped level 3, so a stray write would show.
    StaticVariables::sv_ilevelSelected = 7;
    s.page->SelectLevel(3);
    EXPECT_EQ(StaticVariables::sv_ilevelSelected, 7);
    EXPECT_FALSE(s.shown("Canvas/LevelPage/Loading"));
    // Longer than the 2 s delay of a real start, so a load that was only postponed would be caught
    // too.
    s.run(2.5);
    EXPECT_EQ(s.scene(), "CarSelection");
}

TEST(LevelPage, AnOpenLevelShowsTheLoadingPictureAndOpensTheLevel2sLater) {
    LevelPage s(2);
    StaticVariables::sv_iselectedCar = 1;
    s.click("Canvas/LevelPage/Levels/Level_2");
    EXPECT_EQ(StaticVariables::sv_ilevelSelected, 2);
    EXPECT_EQ(StaticVariables::sv_iInitialLevel, 2);
    EXPECT_TRUE(s.shown("Canvas/LevelPage/Loading"));
    // The checks at 1.9 s and 2.1 s enclose the 2 s delay.
    s.run(1.9);
    EXPECT_EQ(s.scene(), "CarSelection");
    s.run(0.2);
    EXPECT_EQ(s.scene(), "Game_Theme_1");
}

TEST(LevelPage, TheSecondThemePickerGoesThroughTheLoadingScreen) {
    struct Case {
        int button;
        int level;
        const char* target;
    };
    for (const Case c : {Case{2, 2, "Game_Theme_2"}, Case{5, 9, "CarSelection"}}) {
        SCOPED_TRACE(c.button);
        LevelPage s(1);
        // Both values are set beforehand so that button 5 can be seen to leave them alone, while
        // button 2 replaces them. The loading scene opens either way.
        StaticVariables::sv_ilevelSelected = 9;
        StaticVariables::sv_sLoadScene = "CarSelection";
        s.comp<DummyLevelSelection>("Canvas/LevelPage/ThemeTwo")->LevelSelected(c.button);
        s.frame();
        EXPECT_EQ(s.scene(), "LoadScene");
        EXPECT_EQ(StaticVariables::sv_ilevelSelected, c.level);
        EXPECT_EQ(StaticVariables::sv_sLoadScene, c.target);
    }
}

TEST(LoadingScreen, ATargetThatCannotBeLoadedIsLoggedAndTheMenuOpens) {
    FrontendScene s;
    s.open("LoadScene");
    // Setting the target after the scene has opened is early enough, because the loading page
    // starts its load only after about 2 s.
    StaticVariables::sv_sLoadScene = "Game_Theme_9";  // no such scene
    rw::LogCapture log;
    s.run(2.2);
    EXPECT_TRUE(log.contains("Game_Theme_9")) << "the error names the scene";
    EXPECT_EQ(s.scene(), "MenuScene");
}
