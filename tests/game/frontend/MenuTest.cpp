// The main menu: first-run defaults in the intro controller's order, the title fill chain, the
// buttons' pop-in, the side buttons' slides, the settings panel with its sound switch, and the
// back-key listener that lives for the whole run.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/audio/SoundManager.h"
#include "game/frontend/BackButtonScript.h"
#include "game/frontend/FrontendScene.h"
#include "game/frontend/MenuButtonSlideHandler.h"
#include "game/frontend/MenuManager_New.h"
#include "game/frontend/MenuPopUpEffects.h"
#include "game/frontend/TitleAnimationHandler.h"
#include "game/screens/SlideUI.h"
#include "game/state/StaticVariables.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using fetest::FrontendScene;

namespace {

// Gives NaN when the object has no RectTransform. Comparisons with NaN are false, so the position
// checks that follow fail as well instead of passing on a made-up point.
rw::Vector2 anchored(rw::GameObject* o) {
    auto* rect = dynamic_cast<rw::RectTransform*>(&o->transform());
    EXPECT_NE(rect, nullptr);
    return rect ? rect->anchoredPosition() : rw::Vector2(NAN, NAN);
}

}  // namespace

TEST(Menu, AFreshInstallStoresTheFirstRunValuesWithTheIntroControllersCarsString) {
    FrontendScene s;
    // The capture has to exist before the scene opens, because the tutorial line is logged during
    // start-up.
    rw::LogCapture log;
    s.open("MenuScene");
    s.run(0.1);
    rw::SettingsStore& st = s.store();
    EXPECT_EQ(st.GetInt("sv_iprefLevels"), 1);
    EXPECT_EQ(st.GetInt("sv_iprefMoneyEarned"), 0);
    // The value alone could be a default of the read; HasKey shows that the 0 was really stored.
    // The same goes for the other zeros below.
    EXPECT_TRUE(st.HasKey("sv_iprefMoneyEarned"));
    EXPECT_EQ(st.GetString("sv_prefVehiclesBought"), "1000000000000000000000000") << "25 characters, not 15";
    EXPECT_EQ(st.GetInt("sv_helpShow"), 0);
    EXPECT_TRUE(st.HasKey("sv_helpShow"));
    EXPECT_EQ(st.GetString("LevelSelectionStringArray"), "1000000000000000000000000");
    EXPECT_EQ(st.GetInt("sv_ipreftutorial"), 0);
    EXPECT_TRUE(st.HasKey("sv_ipreftutorial"));
    EXPECT_EQ(st.GetString("isshareFB"), "false");
    EXPECT_EQ(st.GetInt("latestCarUnlock"), 1);
    EXPECT_TRUE(log.contains("show new tutorial"));
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::Menu);
    ASSERT_NE(SoundManager::staticscript, nullptr) << "the menu has its sound player";
    EXPECT_TRUE(SoundManager::staticscript->audio_menu->isPlaying()) << "the menu music plays";
}

TEST(Menu, StoredValuesKeepTheirValueOnALaterRun) {
    FrontendScene s;
    rw::SettingsStore& st = s.store();
    // Each value differs from its first-run default (9 against 1, 4200 against 0, 3 against 1), so
    // a default written over it would show. They must be stored before the scene opens.
    st.SetInt("sv_iprefLevels", 9);
    st.SetInt("sv_iprefMoneyEarned", 4200);
    st.SetString("sv_prefVehiclesBought", "1010000000000000000000000");
    st.SetInt("sv_ipreftutorial", 1);
    st.SetInt("latestCarUnlock", 3);
    rw::LogCapture log;
    s.open("MenuScene");
    s.run(0.1);
    EXPECT_EQ(st.GetInt("sv_iprefLevels"), 9);
    EXPECT_EQ(st.GetInt("sv_iprefMoneyEarned"), 4200);
    EXPECT_EQ(st.GetString("sv_prefVehiclesBought"), "1010000000000000000000000");
    EXPECT_EQ(st.GetInt("sv_ipreftutorial"), 1);
    EXPECT_EQ(st.GetInt("latestCarUnlock"), 3);
    EXPECT_FALSE(log.contains("show new tutorial"));
    EXPECT_EQ(s.textOf("Canvas/TopBar/Coins/Value"), "4200");
}

TEST(Menu, TheTitleFillsPieceTwoThenOneThenThree) {
    FrontendScene s;
    rw::GameObject* root = s.engine.createObject("Title");
    // Kept inactive until the three pieces are assigned, so the handler starts with its references
    // in place.
    root->setActive(false);
    auto* title = root->addComponent<TitleAnimationHandler>();
    rw::Image* img[3];
    // Addresses of the handler's three fields, so that one loop can create each piece and assign
    // it.
    rw::GameObject** pieces[3] = {&title->mg_titlePiece1, &title->mg_titlePiece2, &title->mg_titlePiece3};
    for (int i = 0; i < 3; ++i) {
        *pieces[i] = s.engine.createObject("Piece" + std::to_string(i + 1), root);
        img[i] = (*pieces[i])->addComponent<rw::Image>();
        img[i]->setFillAmount(0.7f);  // the scene's own start value, kept until the piece's fill begins
    }
    root->setActive(true);
    s.frame();
    ASSERT_EQ(TitleAnimationHandler::staticscript, title);
    title->TitlePiece2Call();
    // The sample times count from the call that starts the chain, not from the engine's start.
    const double t0 = s.engine.time().timeExact();
    struct Sample {
        double t;
        float piece1, piece2, piece3;
    };
    // Piece 1 goes from 0.04 at 0.62 s to 0.5 at 0.85 s, about 2 per second, so its fill begins
    // near 0.6 s, when piece 2 is full. The low value also shows that a fill drops from the
    // scene's 0.7 to 0 before it rises.
    const Sample samples[] = {
        {0.05, 0.7f, 0.7f, 0.7f}, {0.35, 0.7f, 0.5f, 0.7f}, {0.62, 0.04f, 1.0f, 0.7f},
        {0.85, 0.5f, 1.0f, 0.7f}, {1.15, 1.0f, 1.0f, 0.7f}, {1.47, 1.0f, 1.0f, 0.5f},
        {1.8, 1.0f, 1.0f, 1.0f},
    };
    for (const Sample& smp : samples) {
        // Runs only the time left until the sample's absolute moment, so rounding to whole frames
        // does not add up from one sample to the next.
        s.engine.runFor(t0 + smp.t - s.engine.time().timeExact(), uitest::kDt);
        SCOPED_TRACE(testing::Message() << "at " << smp.t << " s");
        EXPECT_NEAR(img[0]->fillAmount, smp.piece1, 0.03f);
        EXPECT_NEAR(img[1]->fillAmount, smp.piece2, 0.03f);
        EXPECT_NEAR(img[2]->fillAmount, smp.piece3, 0.03f);
    }
}

TEST(Menu, ButtonsPopInOneByOneAndTheTitlePictureFadesIn) {
    struct Case {
        int buttons;
        double lastStart;
    };
    // Buttons start 0.2 s apart, the first at 0.24 s: the eighth starts at 0.24 + 7 * 0.2 = 1.64
    // s.
    for (const Case c : {Case{1, 0.24}, Case{8, 1.64}}) {
        SCOPED_TRACE(testing::Message() << c.buttons << " buttons");
        FrontendScene s;
        rw::GameObject* holder = s.engine.createObject("MenuUI");
        // The lists are filled while the holder is inactive, because enabling it prepares the
        // buttons and the picture.
        holder->setActive(false);
        auto* pop = holder->addComponent<MenuPopUpEffects>();
        for (int i = 0; i < c.buttons; ++i) pop->MenuButtons.push_back(s.engine.createObject("B", holder));
        auto* picture = s.engine.createObject("Picture", holder)->addComponent<rw::Image>();
        pop->title.push_back(picture);
        EXPECT_FLOAT_EQ(MenuPopUpEffects::popInDelay(c.buttons - 1), static_cast<float>(c.lastStart));

        holder->setActive(true);
        // Checked without running a frame: the picture must be cleared by the activation itself,
        // or it would flash at full strength.
        EXPECT_FLOAT_EQ(picture->displayAlpha(), 0.0f) << "clear before the first drawn frame";
        rw::GameObject* last = pop->MenuButtons.back();
        // Stops 0.02 s before the last button's start; the next run ends 0.06 s after it, when the
        // scale must have left 0.
        s.run(c.lastStart - 0.02);
        EXPECT_FLOAT_EQ(last->transform().localScale().x, 0.0f);
        EXPECT_FLOAT_EQ(last->transform().localScale().z, 1.0f) << "z is left alone";
        s.run(0.08);
        EXPECT_GT(last->transform().localScale().x, 0.0f);
        s.run(1.0);
        EXPECT_NEAR(last->transform().localScale().x, 1.0f, 1e-4f);
        EXPECT_FLOAT_EQ(picture->displayAlpha(), 1.0f);
    }
}

TEST(Menu, TheOpeningShowsTheButtonsAt1_5sAndSlidesTheSideButtonsIn) {
    FrontendScene s;
    s.open("MenuScene");
    auto* slides = MenuButtonSlideHandler::staticscript;
    ASSERT_NE(slides, nullptr);
    // The checks at 1.45 s and 1.55 s enclose the 1.5 s at which the buttons appear.
    s.run(1.45);
    EXPECT_FALSE(s.shown("Canvas/MenuUI"));
    s.run(0.1);
    EXPECT_TRUE(s.shown("Canvas/MenuUI"));
    s.run(1.7);  // the settings button starts 0.9 s in and takes mf_animationTime
    rw::Vector2 more = anchored(s.obj("Canvas/MoreGames")),
                settings = anchored(s.obj("Canvas/SettingsButton"));
    EXPECT_NEAR(more.x, slides->mv_mgPosi.x, 0.5f);
    EXPECT_NEAR(settings.x, slides->mv_stsPosi.x, 0.5f);
    EXPECT_NEAR(settings.y, slides->mv_stsPosi.y, 0.5f);

    // Out (settings first, more games last) and in again.
    slides->OutMenuButton(0, 0.45f, 0.15f);
    // By now the settings button has reached its parking place at x = -2000, while more games is
    // still on its way. The following 0.4 s covers its later start.
    s.run(1.2);
    EXPECT_NEAR(anchored(s.obj("Canvas/SettingsButton")).x, -2000, 0.5f);
    EXPECT_GT(std::fabs(anchored(s.obj("Canvas/MoreGames")).x + 2000), 1.0f)
        << "more games leaves 0.3 s later";
    s.run(0.4);
    EXPECT_NEAR(anchored(s.obj("Canvas/MoreGames")).x, -2000, 0.5f);
    EXPECT_NEAR(anchored(s.obj("Canvas/MoreGames")).y, 121, 0.5f);
    // The way back must end at the same stored resting positions as the opening slide, so going
    // out may not alter them.
    slides->CallMenuButtonSlide(1.5f, 0.3f, 0.9f);
    s.run(1.6);
    EXPECT_NEAR(anchored(s.obj("Canvas/MoreGames")).x, slides->mv_mgPosi.x, 0.5f);
    EXPECT_NEAR(anchored(s.obj("Canvas/SettingsButton")).y, slides->mv_stsPosi.y, 0.5f);
}

TEST(Menu, TheSettingsPanelSlidesDownAndItsSwitchSetsOnlyTheListenerVolume) {
    FrontendScene s;
    // Muted before the scene opens, so that the index of 0 below proves the switch does not take
    // its state from the volume.
    rw::AudioListener::setVolume(s.engine, 0.0f);  // whatever the volume, the switch starts "on"
    s.open("MenuScene");
    // The menu is opened without the splash scene, so the advert manager that the Close button
    // needs is added by hand.
    AdManager* ads = s.addAdManager();
    s.run(0.1);
    auto* menu = MenuManager_New::staticscript;
    ASSERT_NE(menu, nullptr);
    rw::GameObject* page = s.obj("Canvas/SettingsPage");
    // The closed panel waits at y = 1000, and opening it slides it down to 0 within 0.25 s.
    EXPECT_FLOAT_EQ(page->transform().localPosition().y, 1000);
    EXPECT_EQ(menu->soundIndex, 0);
    s.click("Canvas/SettingsButton");
    s.run(0.25);
    EXPECT_FLOAT_EQ(page->transform().localPosition().y, 0);

    struct Step {
        int index;
        float volume;
        const char* sprite;
    };
    // Index 0 means sound on: the first click gives index 1 and volume 0, the second returns to
    // index 0 and volume 1. The order matters because each click continues from the one before.
    for (const Step st : {Step{1, 0.0f, "SoundOff"}, Step{0, 1.0f, "SoundOn"}}) {
        s.click("Canvas/SettingsPage/Panel/Sound");
        EXPECT_EQ(menu->soundIndex, st.index);
        EXPECT_FLOAT_EQ(rw::AudioListener::volume(s.engine), st.volume);
        EXPECT_EQ(menu->soundImg->sprite, st.sprite);
        EXPECT_FALSE(StaticVariables::sv_bsound) << "the stored sound flag is not touched";
    }

    // Raised here so that its fall to false shows that the Close click reached the advert manager.
    ads->Showmainad = true;
    s.click("Canvas/SettingsPage/Panel/Close");
    EXPECT_FALSE(ads->Showmainad) << "closing the panel asks for an interstitial";
}

TEST(Menu, MenuHomeClosesTheSettingsPanelOnlyInTheSettingsState) {
    for (e_MenuState state : {e_MenuState::Settings, e_MenuState::Menu}) {
        FrontendScene s;
        s.open("MenuScene");
        s.run(0.1);
        MenuManager_New::staticscript->SettingsIn();
        s.run(0.3);
        // Set after SettingsIn and its slide, so that this round's state is the one in force when
        // the command arrives. The panel is open in both rounds.
        StaticVariables::enum_MenuState = state;
        s.command("MenuHome");
        s.run(0.3);
        // 1000 means the panel has slid away; 0 means it stayed open because the command was
        // ignored outside the settings state.
        EXPECT_FLOAT_EQ(s.obj("Canvas/SettingsPage")->transform().localPosition().y,
                        state == e_MenuState::Settings ? 1000 : 0);
    }
}

TEST(Menu, TheBackKeyListenerOutlivesTheMenuAndIsNeverDoubled) {
    FrontendScene s;
    s.open("MenuScene");
    s.run(0.1);
    BackButtonScript* first = BackButtonScript::instance();
    ASSERT_NE(first, nullptr);
    // The route leaves the menu, returns to it and then loads it over itself, so both ways of
    // meeting the scene's listener a second time are covered.
    for (const char* next : {"LevelSelection", "MenuScene", "MenuScene"}) {
        ASSERT_TRUE(s.engine.scenes().loadSceneNow(next));
        s.run(0.1);
        std::vector<BackButtonScript*> all;
        s.engine.findObjectsOfType(all, true);
        EXPECT_EQ(all.size(), 1u) << "after " << next;
        // The count alone would also allow the old listener to be replaced by a new one; the
        // pointer shows that the first one is kept.
        EXPECT_EQ(BackButtonScript::instance(), first);
    }
}
