// The themed level carousel: where it opens, the medal for the current level, taps told from
// swipes, locked tiles, starting a level through the loading screen, and the tiles' set-up.
#include <gtest/gtest.h>

#include "game/frontend/FrontendScene.h"
#include "game/frontend/LevelSelectionManager.h"
#include "game/frontend/SelectedLevel.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/SwipeCarousel.h"

using fetest::FrontendScene;

namespace {

// Fixture for the carousel scene. It stores the progress and, if asked, the stars of the opening
// level before the scene loads, then takes the manager from its static pointer.
struct Carousel : FrontendScene {
    LevelSelectionManager* manager = nullptr;
    // The default of -1 leaves the star key unwritten, whereas 0 stores a level without stars.
    explicit Carousel(int progress, int starsOnOpening = -1) {
        store().SetInt("sv_iprefLevels", progress);
        store().SetString("LevelSelectionStringArray", "1000000000000000000000000");
        // Star keys count levels from 1 but openingIndex counts from 0, hence the + 1: progress 5
        // opens on index 4 and writes Game_LevelStars_5.
        if (starsOnOpening >= 0)
            store().SetInt(
                "Game_LevelStars_" + std::to_string(LevelSelectionManager::openingIndex(progress) + 1),
                starsOnOpening);
        // Starts from a state other than LevelSelection, so that the tests can see when the
        // carousel changes it.
        StaticVariables::enum_MenuState = e_MenuState::LevelWin;
        open("LevelSelection");
        manager = LevelSelectionManager::staticscript;
    }
    SelectedLevel* tile(int n) {
        return comp<SelectedLevel>("LevelSelectionParent/Tiles/Tile_" + std::to_string(n));
    }
    rw::GameObject* badge() { return &manager->mImg_badge->gameObject(); }
    // A press, a move of `pixels` and a release on the tile.
    void press(SelectedLevel* t, float pixels) {
        // Calls the tile's handlers directly, so the tile need not lie under the pointer. The drag
        // event is sent even for 0 pixels, which leaves the choice between tap and swipe to the
        // tile's distance check.
        rw::PointerEvent e;
        e.position = {640, 360};
        t->onPointerDown(e);
        e.position = {640 + pixels, 360};
        t->onPointerDrag(e);
        t->onPointerUp(e);
    }
};

}  // namespace

TEST(LevelSelection, OpensOnTheHighestOpenLevelAtMostLevel24) {
    struct Case {
        int progress, index;
    };
    // The index is one less than the level: progress 7 gives 6. Progress 30 is held at 23, which
    // is level 24, although the scene also has a tile 25.
    for (const Case c : {Case{1, 0}, Case{7, 6}, Case{24, 23}, Case{30, 23}}) {
        SCOPED_TRACE(testing::Message() << "progress " << c.progress);
        Carousel s(c.progress);
        ASSERT_NE(s.manager, nullptr);
        s.run(2.0);
        EXPECT_EQ(s.manager->mSwipe_levels->currentIndex(), c.index);
        EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::LevelSelection);
    }
}

TEST(LevelSelection, TheMenuStateChangesWhenTheCarouselHasGrown) {
    Carousel s(1);
    // 1.65 s is just short of the 1.75 s at which the carousel is grown; the next 0.2 s passes
    // that moment.
    s.run(0.5 + 0.25 + 0.9);
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::LevelWin) << "still the previous scene's state";
    s.run(0.2);
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::LevelSelection);
    EXPECT_NEAR(s.obj("LevelSelectionParent")->transform().localScale().x, 1.0f, 1e-4f);
}

TEST(LevelSelection, TheMedalOfTheCurrentLevelBouncesInAfterTheCarouselHasGrown) {
    struct Case {
        int stars;
        const char* sprite;
        const char* line;
    };
    // The null sprite marks the case in which no medal may appear: the badge must keep its scene
    // sprite and a scale of 0.
    for (const Case c : {Case{3, "MedalGold", "Gold"}, Case{2, "MedalSilver", "Silver"},
                         Case{1, "MedalBronze", "Bronze"}, Case{0, nullptr, nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.stars << " stars");
        Carousel s(5, c.stars);
        const std::string sceneSprite = s.manager->mImg_badge->sprite;
        rw::LogCapture log;
        s.run(1.8);  // the carousel is grown at 1.75 s
        // At 1.8 s the medal has had only 0.05 s since the carousel was grown, so it must still be
        // under half size.
        EXPECT_LT(s.badge()->transform().localScale().x, 0.5f);
        s.run(1.0);
        if (!c.sprite) {
            EXPECT_FLOAT_EQ(s.badge()->transform().localScale().x, 0.0f) << "left as the scene set it";
            EXPECT_EQ(s.manager->mImg_badge->sprite, sceneSprite);
            continue;
        }
        EXPECT_NEAR(s.badge()->transform().localScale().x, 1.0f, 1e-4f);
        EXPECT_EQ(s.manager->mImg_badge->sprite, c.sprite);
        EXPECT_TRUE(log.contains(c.line));
    }
}

TEST(LevelSelection, ASwipeToAnotherLevelShowsThatLevelsMedal) {
    Carousel s(3, 3);  // level 3 gold
    // Written after the scene has loaded and still expected to count, so the stars have to be read
    // when the carousel changes level, not once at the start.
    s.store().SetInt("Game_LevelStars_2", 1);
    s.run(3.0);
    // Index 1 is level 2, whose single star gives bronze. The sprite is checked after 0.5 s, the
    // full size only after another 1 s.
    s.manager->mSwipe_levels->setCurrentIndex(1);
    s.run(0.5);
    EXPECT_EQ(s.manager->mImg_badge->sprite, "MedalBronze");
    s.run(1.0);
    EXPECT_NEAR(s.badge()->transform().localScale().x, 1.0f, 1e-4f);
    s.manager->mSwipe_levels->setCurrentIndex(0);  // level 1: no stars
    s.run(0.5);
    EXPECT_FLOAT_EQ(s.badge()->transform().localScale().x, 0.0f) << "hidden without stars";
}

TEST(LevelSelection, AMoveOfMoreThan10PixelsIsASwipeNotATap) {
    struct Case {
        float pixels;
        bool starts;
    };
    // The limit itself still counts as a tap: 10 pixels start the level, 11 do not.
    for (const Case c : {Case{11, false}, Case{10, true}, Case{0, true}}) {
        SCOPED_TRACE(testing::Message() << c.pixels << " px");
        Carousel s(2);
        s.run(0.1);
        s.press(s.tile(2), c.pixels);
        EXPECT_FALSE(s.tile(2)->isDraged) << "cleared on release";
        // The load takes effect in the next frame, so the scene name may be checked only after
        // this step.
        s.frame();
        EXPECT_EQ(s.scene() == "LoadScene", c.starts);
        if (c.starts) {
            // The active scene is the loading screen; the level's own scene is only named here as
            // its target.
            EXPECT_EQ(StaticVariables::sv_sLoadScene, "Game_Theme_1");
            EXPECT_EQ(StaticVariables::sv_ilevelSelected, 2);
            EXPECT_EQ(StaticVariables::sv_iThemeNumber, 1);
        }
    }
}

TEST(LevelSelection, TappingALockedTileOnlyWritesClick) {
    Carousel s(2);
    s.run(0.1);
    // Differs from the tapped tile's level 5, so a write by the locked tile would show.
    StaticVariables::sv_iInitialLevel = 1;
    rw::LogCapture log;
    s.press(s.tile(5), 0);
    s.frame();
    EXPECT_TRUE(log.contains("Click"));
    EXPECT_EQ(StaticVariables::sv_iInitialLevel, 1);
    EXPECT_EQ(s.scene(), "LevelSelection");
    EXPECT_TRUE(s.shown("Canvas/Labels/Lock_5"));
    EXPECT_FALSE(s.shown("Canvas/Labels/Lock_2"));
}

TEST(LevelSelection, ALevelOutsideTheThemeStartsThePreviousLevelOnlyOnceAThemeWasSet) {
    struct Case {
        int theme;
        bool loads;
    };
    // Level 26 is outside the theme. With theme 0 nothing loads; with theme 1 the loading screen
    // opens and the selected level stays at the earlier 4.
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        Carousel s(2);
        s.run(0.1);
        // All three statics are written in each round, so neither case depends on what the other
        // left behind.
        StaticVariables::sv_iThemeNumber = c.theme;
        StaticVariables::sv_ilevelSelected = 4;
        StaticVariables::sv_iInitialLevel = 26;
        s.manager->ThemeLoad();
        s.frame();
        EXPECT_EQ(s.scene() == "LoadScene", c.loads) << "theme " << c.theme;
        EXPECT_EQ(StaticVariables::sv_ilevelSelected, 4);
    }
}

TEST(LevelSelection, LevelSelectStartsTheCarouselsLevelOnlyWhenItIsOpen) {
    // Both rounds move to index 2, which is level 3: progress 3 has it open, progress 2 does not.
    for (int progress : {3, 2}) {
        Carousel s(progress);
        s.run(2.0);
        s.manager->mSwipe_levels->setCurrentIndex(2, true);  // level 3
        s.run(0.1);
        s.command("LevelSelect");
        s.frame();
        EXPECT_EQ(s.scene() == "LoadScene", progress >= 3) << "progress " << progress;
    }
}

TEST(LevelSelection, TilesTakeTheirNumberFromTheirNameAndLevel1LiftsAProgressOf0) {
    struct Case {
        const char* name;
        int level;
    };
    // The number is read after the underscore and a suffix is ignored, so Tile_12_b gives 12. A
    // name without a number gives 0.
    for (const Case c : {Case{"Tile_7", 7}, Case{"Tile_12_b", 12}, Case{"Tile", 0}, Case{"Tile_x", 0}})
        EXPECT_EQ(SelectedLevel::levelFromName(c.name), c.level) << c.name;
    Carousel s(0);
    s.run(0.1);
    // A stored progress of 0 would leave even level 1 locked; setting up the tiles raises it to 1
    // in the store.
    EXPECT_EQ(s.store().GetInt("sv_iprefLevels"), 1);
    EXPECT_EQ(s.tile(25)->CurrentLevelIs(), 25);
}
