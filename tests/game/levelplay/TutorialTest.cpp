// The tutorial and the start of play.
#include <gtest/gtest.h>

#include "game/levelplay/TutorialHandler.h"
#include "game/support/LevelFixture.h"
#include "platform/ui/Text.h"

using namespace rw;

// Adds only a shortcut to the handler on "Managers"; build() must have run first, because the
// result is dereferenced without a check.
class TutorialTest : public rw::test::LevelFixture {
protected:
    TutorialHandler& tut() { return *find("Managers")->getComponent<TutorialHandler>(); }
};

TEST_F(TutorialTest, SixPressesEndTheTutorialAndPlayStartsOneSecondLater) {
    build(1, /*tutorialDone=*/false);
    engine->frame(kDt);
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Tutorial);
    EXPECT_TRUE(find("Canvas/Tutorial")->activeSelf());
    EXPECT_TRUE(find("Canvas/Dim")->activeSelf());
    const char* texts[] = {"Tap and hold the accelerator to move ahead",
                           "Tap and hold the brake to slow down or reverse",
                           "Tap this button to switch the driving controls.",
                           "Swipe the center of the screen to rotate camera for a better viewing angle."};
    auto* text = find("Canvas/Tutorial/Text")->getComponent<Text>();
    for (const char* t : texts) {
        // Each call stands for one press of the button, and the page text must change at once:
        // press 1 shows texts[0], press 4 shows texts[3].
        tut().TutorialStart();
        EXPECT_EQ(text->text, t);
    }
    // Well over the three seconds after which play starts when the tutorial is already done.
    run(10);
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Tutorial) << "the clock waits for the tutorial";
    tut().TutorialStart();  // press 5: OK goes away for 0.2 s
    EXPECT_FALSE(find("Canvas/Tutorial/Ok")->activeSelf());
    // Just past the 0.2 s for which the button is hidden.
    run(0.22);
    EXPECT_TRUE(find("Canvas/Tutorial/Ok")->activeSelf());
    EXPECT_EQ(text->text, "Congratulations . Tutorial Completed.");
    tut().TutorialStart();  // press 6 ends it
    EXPECT_EQ(store().GetInt(StaticVariables::sv_ipreftutorial), 1);
    EXPECT_FALSE(find("Canvas/Tutorial")->activeSelf());
    // 0.96 s and then 0.06 s make 1.02 s, so the two checks close in on the one second delay from
    // both sides.
    run(0.96);
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Tutorial);
    run(0.06);
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
}

TEST_F(TutorialTest, DoneBeforePlayStartsThreeSecondsAfterTheSceneAndNoPageShows) {
    build(1, /*tutorialDone=*/true);
    engine->frame(kDt);
    EXPECT_FALSE(find("Canvas/Tutorial")->activeSelf());
    // Checks at about 2.9 s and 3.1 s bracket the three second start; until then the state is
    // None, not Tutorial.
    run(2.9);
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::None);
    run(0.2);
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
}

TEST_F(TutorialTest, DeactivatingTheTutorialBeforeTheStartMeansNoPlay) {
    build(1, true);
    engine->frame(kDt);
    // Done after the first frame but before the three seconds are up, so the start is already
    // under way when its object goes inactive. The 4 s that follow would be enough for it to
    // happen.
    find("Managers")->setActive(false);
    run(4);
    EXPECT_NE(StaticVariables::enum_GameState, e_GameState::Gameplay);
}
