// The camera setting: the follow camera's automatic heading stops 5 s into a level (the first-run
// choice), or stays on for the whole level.
#include <gtest/gtest.h>

#include "game/settings/PlayerSettings.h"
#include "game/support/LevelFixture.h"
#include "platform/vehicle/AutoFollowCamera.h"

using rw::test::LevelFixture;

namespace {

class CameraHeadingSetting : public LevelFixture, public ::testing::WithParamInterface<int> {};

TEST_P(CameraHeadingSetting, DecidesWhetherTheAutomaticHeadingStopsAfterFiveSeconds) {
    const bool wholeLevel = GetParam() == 1;
    build(1);
    ASSERT_TRUE(PlayerSettings::of(*engine).set(Setting::CameraAutoHeading, GetParam()));
    auto* heading = engine->createObject("Car Camera Rig")->addComponent<rw::AutoFollowCamera>();
    run(4.9);
    EXPECT_TRUE(heading->enabled()) << "on for the first 5 s either way";
    run(0.3);
    EXPECT_EQ(heading->enabled(), wholeLevel);
    run(30);
    EXPECT_EQ(heading->enabled(), wholeLevel);
}

INSTANTIATE_TEST_SUITE_P(Settings, CameraHeadingSetting, ::testing::Values(0, 1), [](const auto& info) {
    return info.param == 1 ? std::string("WholeLevel") : std::string("FirstFiveSeconds");
});

}  // namespace
