// The game's synthesised sounds: every sound the game plays is in the catalogue with the length,
// channels and looping it has always had, and the kinds keep their lengths (music half a minute
// or more, clicks short, effects and jingles in between).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "platform/audio/SoundSet.h"

using namespace rw;

namespace {

struct GameSound {
    std::string_view name;
    int channels;
    bool loops;
    size_t frames;
};

// Every sound the game registers, with its length at 44.1 kHz.
constexpr GameSound kGameSounds[] = {
    {"music_menu", 2, true, 1693440},
    {"music_gameplay_1", 2, true, 1984512},
    {"music_gameplay_2", 2, true, 1889920},
    {"screen_level_selection", 2, false, 88200},
    {"screen_car_selection", 2, false, 97020},
    {"ui_click", 1, false, 3969},
    {"ui_next_car", 1, false, 11466},
    {"ui_next_level_page", 1, false, 18522},
    {"crash", 1, false, 70560},
    {"prefail_alarm", 1, false, 70560},
    {"level_fail", 2, false, 123480},
    {"level_win", 2, false, 149940},
    {"engine_loop", 1, true, 44100},
    {"tyre_skid", 1, true, 44100},
    {"explosion", 1, false, 132300},
    {"helicopter_loop", 1, true, 88200},
    {"plane_loop", 1, true, 88200},
    {"creak", 1, false, 61740},
};

void PrintTo(const GameSound& s, std::ostream* os) {
    *os << s.name;
}

class GameSoundsTest : public ::testing::TestWithParam<GameSound> {};

TEST_P(GameSoundsTest, TheCatalogueProvidesItWithItsLength) {
    const GameSound& want = GetParam();
    const SoundInfo* info = SoundSet::find(want.name);
    ASSERT_NE(info, nullptr) << "the game plays it by name";
    EXPECT_EQ(info->channels, want.channels);
    EXPECT_EQ(info->loops, want.loops);
    EXPECT_EQ(SoundSet::frames(want.name), want.frames);
    auto clip = SoundSet::clip(want.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frames(), want.frames);
    EXPECT_EQ(clip->samples().size(), want.frames * static_cast<size_t>(want.channels));

    double seconds = clip->length();
    if (want.name.starts_with("music_")) {
        EXPECT_GE(seconds, 30.0);
        EXPECT_LE(seconds, 60.0);
    } else if (want.name.starts_with("ui_")) {
        EXPECT_LE(seconds, 0.5) << "a click is short";
    } else {
        EXPECT_GE(seconds, 0.5);
        EXPECT_LE(seconds, 4.0);
    }
}

INSTANTIATE_TEST_SUITE_P(EverySound, GameSoundsTest, ::testing::ValuesIn(kGameSounds),
                         [](const ::testing::TestParamInfo<GameSound>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
