// The colour-blind-safe colours on a real level: the route markers and the outcome screens tell their
// states apart by brightness and shape when the setting is on, look as before when it is off, and
// follow the setting at once.
#include <gtest/gtest.h>

#include <string>

#include "game/levelplay/PathIndicatorTrigger.h"
#include "game/screens/LevelStarsView.h"
#include "game/settings/PlayerSettings.h"
#include "game/support/LevelStart.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace rw;

namespace {
// Starts level 1, switches the colour-blind-safe setting through PlayerSettings and reads back
// colours, sprites and active flags from the scene. The parameterised tests take their
// expectations from case tables; the others compare one look with another. Changes go through
// setSafe, which also runs a frame, so what is read afterwards already reflects the setting.
constexpr double kDt = 0.02;
const std::string kRoute = "Levels/Level1/Route/";

// The weights add up to 1, so white gives 1 and pure green 0.7152. Alpha plays no part; callers
// for whom fading matters multiply by it themselves.
float luminance(const Color& c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

struct MarkerLook {
    Color bar;
    bool arrowShown;
};

// Returns copies, so a look taken earlier can be compared with a later one. A missing marker fails
// the test and gives an empty look; a missing arrow counts as not shown. activeSelf is the arrow's
// own flag, whatever its parents' state.
MarkerLook lookOf(Engine& e, int marker) {
    GameObject* o = e.findIncludingInactive(kRoute + std::to_string(marker));
    EXPECT_NE(o, nullptr) << "marker " << marker;
    if (!o) return {};
    GameObject* arrow = e.findIncludingInactive(kRoute + std::to_string(marker) + "/Arrow");
    return {o->getComponent<MeshRenderer>()->material().getColor("_Color"), arrow && arrow->activeSelf()};
}

// ASSERT_TRUE leaves only this helper when it fails, so the calling test carries on with the
// setting unchanged.
void setSafe(Engine& e, bool on) {
    ASSERT_TRUE(PlayerSettings::of(e).set(Setting::ColourBlindSafe, on ? 1 : 0));
    e.runFor(kDt, kDt);
}

struct SafeCase {
    const char* name;
    bool safe;
    Color live, inert;
    bool liveArrow, inertArrow;
};

// GoogleTest finds PrintTo through the type's namespace and uses it to print the parameter;
// without it a failing case would be shown as raw bytes.
void PrintTo(const SafeCase& c, std::ostream* os) {
    *os << c.name;
}

const SafeCase kMarkerCases[] = {
    // Off: as the game always was, a green live gate among white see-through ones, all with arrows.
    {"OffKeepsTheGreenGate", false, {0, 1, 0, 1}, {1, 1, 1, 0.55f}, true, true},
    // On: the live gate bright with its arrow, the others dark without one.
    {"OnMakesTheLiveGateBrightAndTheOthersDarkWithoutArrows", true, PathIndicatorTrigger::kSafeLiveColor,
     PathIndicatorTrigger::kSafeInertColor, true, false},
};

class RouteMarkers : public ::testing::TestWithParam<SafeCase> {};

TEST_P(RouteMarkers, ShowTheLiveMarkerByTheSetting) {
    const SafeCase& c = GetParam();
    auto e = test::startLevel("Game_Theme_1", 1, 1);
    e->runFor(0.5, kDt);
    // The table assumes marker 1 is live and marker 2 is not. Checking that first keeps a change
    // in the route from looking like a wrong colour.
    ASSERT_TRUE(e->findIncludingInactive(kRoute + "1")->getComponent<PathIndicatorTrigger>()->isLive());
    ASSERT_FALSE(e->findIncludingInactive(kRoute + "2")->getComponent<PathIndicatorTrigger>()->isLive());
    // Written in both cases, so the "off" case doesn't depend on the setting's default.
    setSafe(*e, c.safe);
    MarkerLook live = lookOf(*e, 1), inert = lookOf(*e, 2);
    EXPECT_EQ(live.bar, c.live);
    EXPECT_EQ(inert.bar, c.inert);
    EXPECT_EQ(live.arrowShown, c.liveArrow);
    EXPECT_EQ(inert.arrowShown, c.inertArrow);
}

// The case name becomes part of the test name, so it must be unique within its table and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(ColourBlindSafe, RouteMarkers, ::testing::ValuesIn(kMarkerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColourBlindSafe, TheSafeLiveMarkerIsFarBrighterThanTheOthersAndOffRestoresTheOldLook) {
    EXPECT_GT(luminance(PathIndicatorTrigger::kSafeLiveColor),
              3 * luminance(PathIndicatorTrigger::kSafeInertColor));
    auto e = test::startLevel("Game_Theme_1", 1, 1);
    e->runFor(0.5, kDt);
    // Taken before the setting is touched, so the round trip through on and off is compared with
    // the level's own look and not with a constant.
    const MarkerLook before = lookOf(*e, 2);
    setSafe(*e, true);
    setSafe(*e, false);
    EXPECT_EQ(lookOf(*e, 2).bar, before.bar) << "switched off in play, the inert gates look as before";
    EXPECT_EQ(lookOf(*e, 1).bar, Color(0, 1, 0, 1));
    EXPECT_TRUE(lookOf(*e, 2).arrowShown);
}

// One row per outcome screen; screen is put into the object path, so it must match the scene's
// name exactly.
struct OutcomeCase {
    const char* name;
    const char* screen;  // under Canvas
    const char* mark;    // the mark's sprite
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

const OutcomeCase kOutcomes[] = {
    {"TheWinShowsATick", "LevelComplete", "Check"},
    {"TheFailureShowsACross", "LevelFail", "Cross"},
    {"TheCrashShowsACross", "PreFail", "Cross"},
};

class OutcomeTitles : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(OutcomeTitles, CarryTheirShapeOnlyWithTheSafeColours) {
    const OutcomeCase& c = GetParam();
    auto e = test::startLevel("Game_Theme_1", 1, 1);
    e->runFor(0.5, kDt);
    const std::string title = std::string("Canvas/") + c.screen + "/Panel/Title";
    GameObject* screen = e->findIncludingInactive(std::string("Canvas/") + c.screen);
    // Looked up while its screen may still be closed, which is why the search has to include
    // inactive objects.
    GameObject* mark = e->findIncludingInactive(title + "/SafeMark");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getComponent<Image>()->sprite, c.mark);
    // activeInHierarchy is false under a closed screen whatever the setting, so the screen must be
    // open for the check below to mean anything.
    screen->setActive(true);
    e->runFor(kDt, kDt);
    EXPECT_FALSE(mark->activeInHierarchy()) << "off: the screen as it always was";
    setSafe(*e, true);
    EXPECT_TRUE(mark->activeInHierarchy());
    // The setting was switched on with the screen open; it is switched off with the screen closed,
    // so the mark must also be right when the screen opens again.
    screen->setActive(false);
    setSafe(*e, false);
    screen->setActive(true);
    e->runFor(kDt, kDt);
    EXPECT_FALSE(mark->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(ColourBlindSafe, OutcomeTitles, ::testing::ValuesIn(kOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColourBlindSafe, TheWinsTitleIsBrighterThanTheFailuresWithTheSafeColours) {
    auto e = test::startLevel("Game_Theme_1", 1, 1);
    e->runFor(0.5, kDt);
    setSafe(*e, true);
    // Opens the screen and runs a frame before reading, so the colour is the one the title has
    // when shown. The screen is left open, so both are active by the end; each title is read by
    // its own path.
    auto titleColour = [&](const char* screen) {
        e->findIncludingInactive(std::string("Canvas/") + screen)->setActive(true);
        e->runFor(kDt, kDt);
        return e->findIncludingInactive(std::string("Canvas/") + screen + "/Panel/Title")
            ->getComponent<Text>()
            ->color;
    };
    const Color win = titleColour("LevelComplete"), fail = titleColour("LevelFail");
    EXPECT_GT(luminance(win), 2 * luminance(fail));
}

// unearnedSprite is what stars 2 and 3 should carry when one star is earned; the earned star is
// "Star" in both cases.
struct StarCase {
    const char* name;
    bool safe;
    const char* unearnedSprite;
};

void PrintTo(const StarCase& c, std::ostream* os) {
    *os << c.name;
}

const StarCase kStarCases[] = {
    {"OffAllStarsAreStars", false, "Star"},
    {"OnAnUnearnedStarIsAnOutline", true, "StarOutline"},
};

class EarnedStars : public ::testing::TestWithParam<StarCase> {};

TEST_P(EarnedStars, DifferFromUnearnedOnesByShapeWithTheSafeColours) {
    const StarCase& c = GetParam();
    auto e = test::startLevel("Game_Theme_1", 1, 1);
    e->runFor(0.5, kDt);
    setSafe(*e, c.safe);
    auto* view = e->findIncludingInactive("Canvas/LevelComplete/Panel/Stars")->getComponent<LevelStarsView>();
    // One star out of three puts an earned and two unearned stars side by side. The setting is
    // already in place, as this call follows setSafe.
    view->ShowStars(1);
    EXPECT_EQ(view->star1->sprite, "Star");
    EXPECT_EQ(view->star2->sprite, c.unearnedSprite);
    EXPECT_EQ(view->star3->sprite, c.unearnedSprite);
    // Multiplying by alpha lets a faded star count as dimmer: white at alpha 0.5 gives 0.5 against
    // 1 for solid white. This must hold with the setting off as well, where the shapes are the
    // same.
    EXPECT_GT(luminance(view->star1->color) * view->star1->color.a,
              luminance(view->star2->color) * view->star2->color.a)
        << "an earned star is the brighter";
}

INSTANTIATE_TEST_SUITE_P(ColourBlindSafe, EarnedStars, ::testing::ValuesIn(kStarCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
