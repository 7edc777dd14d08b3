// The game's synthesised sounds: every sound the game plays is in the catalogue with the length,
// channels, looping and samples it has always had, and the kinds keep their lengths (music half a minute
// or more, clicks short, effects and jingles in between).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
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
    /// FNV-1a of the 16-bit samples: a change to a recipe, to the synthesiser or to the way a
    /// sound is made (whole or a block at a time) that changes a single sample shows here.
    uint64_t samplesHash;
};

// Every sound the game registers, with its length at 44.1 kHz and the hash of its samples.
constexpr GameSound kGameSounds[] = {
    {"music_menu", 2, true, 1693440, 0xbea18803699dd59cull},
    {"music_gameplay_1", 2, true, 1984512, 0xe5b5a85fbbaf6a88ull},
    {"music_gameplay_2", 2, true, 1889920, 0xb1b20b9a8b501f4dull},
    {"screen_level_selection", 2, false, 88200, 0x7b5e2f03a235b8d2ull},
    {"screen_car_selection", 2, false, 97020, 0xabf39092e447e5abull},
    {"ui_click", 1, false, 3969, 0xf34a404e126162beull},
    {"ui_next_car", 1, false, 11466, 0x3e784536459f1915ull},
    {"ui_next_level_page", 1, false, 18522, 0x213f2bb01f2bdfd3ull},
    {"crash", 1, false, 70560, 0x53be00a2f67bdf42ull},
    {"prefail_alarm", 1, false, 70560, 0xee01236c9e3451a7ull},
    {"level_fail", 2, false, 123480, 0x8cd51d57024bb04full},
    {"level_win", 2, false, 149940, 0xd27e891a9d5b29dcull},
    {"engine_loop", 1, true, 44100, 0x305aa956708350b1ull},
    {"tyre_skid", 1, true, 44100, 0xaa8972bc6e1cdf4dull},
    {"explosion", 1, false, 132300, 0x8c5a0210926f9854ull},
    {"helicopter_loop", 1, true, 88200, 0xce62827fb998d0e5ull},
    {"plane_loop", 1, true, 88200, 0x69967e652b1d5b37ull},
    {"creak", 1, false, 61740, 0x6808c959db5b0852ull},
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

uint64_t fnv1a(const std::vector<int16_t>& samples) {
    uint64_t h = 1469598103934665603ull;
    for (int16_t v : samples) h = (h ^ static_cast<uint16_t>(v)) * 1099511628211ull;
    return h;
}

TEST_P(GameSoundsTest, SoundsAsItAlwaysHas) {
    const GameSound& want = GetParam();
    auto clip = SoundSet::clip(want.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(fnv1a(clip->samples()), want.samplesHash) << "the samples changed";
}

// A sound device plays music from its stream: block by block the same samples as the clip.
TEST(GameMusic, StreamsTheSamplesOfItsClip) {
    auto clip = SoundSet::clip("music_gameplay_1");
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->streams()) << "music is streamed, never held whole";
    const std::vector<int16_t>& whole = clip->samples();
    std::unique_ptr<SoundStream> stream = clip->openStream();
    std::vector<float> block(2 * 8192);
    size_t differing = 0;
    for (size_t at = 0; at < whole.size() + block.size(); at += block.size()) {
        stream->next(block);  // the last block goes round to the start again
        for (size_t i = 0; i < block.size(); ++i)
            if (SoundSet::toPcm16(block[i]) != whole[(at + i) % whole.size()]) ++differing;
    }
    EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(EverySound, GameSoundsTest, ::testing::ValuesIn(kGameSounds),
                         [](const ::testing::TestParamInfo<GameSound>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
