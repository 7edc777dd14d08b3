// The synthesised sound set: the catalogue lists what was registered, longest first, and refuses
// a bad registration; every sound has the length it promises, stays clear of full scale, is not
// silent, loops without a seam where it should, and comes out the same every time. The tests'
// own sounds (TestSounds.cpp) are always there; the game's are too when the game is linked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>

#include "AudioTestSignals.h"
#include "platform/audio/SoundSet.h"

using namespace rw;

namespace {

// Makes every clip once for the tests that listen to them (on worker threads, as the game does).
class SoundSetTest : public ::testing::Test {
protected:
    void SetUp() override { SoundSet::generateAll(); }
};

TEST(SoundSetCatalogue, ListsEveryRegisteredSoundOnceAndNothingElse) {
    std::set<std::string_view> names;
    for (const SoundInfo& i : SoundSet::catalogue())
        EXPECT_TRUE(names.insert(i.name).second) << "twice: " << i.name;
    struct Case {
        std::string_view name;
        int channels;
        bool loops;
        size_t frames;
    };
    for (Case c : {Case{test::kTestChirp, 1, false, 26460}, Case{test::kTestHumLoop, 2, true, 22050}}) {
        SCOPED_TRACE(std::string(c.name));
        const SoundInfo* info = SoundSet::find(c.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->channels, c.channels);
        EXPECT_EQ(info->loops, c.loops);
        EXPECT_EQ(SoundSet::frames(c.name), c.frames);
        EXPECT_EQ(SoundSet::render(c.name).size(), c.frames * static_cast<size_t>(c.channels));
    }
    EXPECT_EQ(SoundSet::find("no_such_sound"), nullptr);
    EXPECT_EQ(SoundSet::clip("no_such_sound"), nullptr);
    EXPECT_EQ(SoundSet::frames("no_such_sound"), 0u);
    EXPECT_TRUE(SoundSet::render("no_such_sound").empty());
}

// Longest first (so the workers that render the set start on the biggest jobs), whatever order
// the registering files were linked in; equal lengths by name.
TEST(SoundSetCatalogue, ListsTheLongestSoundsFirst) {
    auto catalogue = SoundSet::catalogue();
    auto samples = [](const SoundInfo& i) {
        return SoundSet::frames(i.name) * static_cast<size_t>(i.channels);
    };
    for (size_t i = 1; i < catalogue.size(); ++i) {
        const SoundInfo &a = catalogue[i - 1], &b = catalogue[i];
        EXPECT_TRUE(samples(a) > samples(b) || (samples(a) == samples(b) && a.name < b.name))
            << a.name << " before " << b.name;
    }
}

size_t halfSecond() {
    return SoundSet::kSampleRate / 2;
}
void silence(std::vector<float>&) {}

TEST(SoundSetCatalogue, RefusesABadRegistrationNamingTheSound) {
    SoundSet::catalogue();  // the catalogue is in use from here on
    struct Case {
        const char* what;
        SoundRecipe recipe;
        const char* message;
    };
    const Case cases[] = {
        {"three channels",
         {{"test_three", "", 3, false}, halfSecond, silence},
         "'test_three': a recipe needs"},
        {"no renderer", {{"test_mute", "", 1, false}, halfSecond, nullptr}, "'test_mute': a recipe needs"},
        {"no name", {{"", "", 1, false}, halfSecond, silence}, "'': a recipe needs"},
        {"a name given twice", {{test::kTestChirp, "", 1, false}, halfSecond, silence}, "registered twice"},
        {"too late", {{"test_late", "", 1, false}, halfSecond, silence}, "'test_late' registered after"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            SoundSet::Registrar late{c.recipe};
            ADD_FAILURE() << "accepted";
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(SoundSet::find("test_late"), nullptr);
}

TEST_F(SoundSetTest, EverySoundHasItsLengthAndLevelWithoutClipping) {
    for (const SoundInfo& info : SoundSet::catalogue()) {
        SCOPED_TRACE(std::string(info.name));
        auto clip = SoundSet::clip(info.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->sampleRate(), SoundSet::kSampleRate);
        EXPECT_EQ(clip->channels(), info.channels);
        EXPECT_EQ(clip->frames(), SoundSet::frames(info.name));
        const std::vector<int16_t>& s = clip->samples();
        ASSERT_EQ(s.size(), clip->frames() * static_cast<size_t>(info.channels));

        int peak = 0;
        int railRun = 0, longestRail = 0;
        double sum = 0;
        for (int16_t v : s) {
            int a = std::abs(static_cast<int>(v));
            peak = std::max(peak, a);
            railRun = a >= 32700 ? railRun + 1 : 0;
            longestRail = std::max(longestRail, railRun);
            sum += static_cast<double>(v) * v;
        }
        double rms = std::sqrt(sum / static_cast<double>(s.size())) / 32768.0;
        EXPECT_LE(peak, static_cast<int>(0.9 * 32768)) << "headroom below full scale";
        EXPECT_EQ(longestRail, 0) << "clipped";
        EXPECT_GT(rms, 0.03) << "audible";
    }
}

// At the loop point the wave goes on as it does everywhere else: the step from the last frame
// to the first is no bigger than the biggest steps inside the loop.
TEST_F(SoundSetTest, LoopsJoinWithoutASeam) {
    for (const SoundInfo& info : SoundSet::catalogue()) {
        if (!info.loops) continue;
        SCOPED_TRACE(std::string(info.name));
        auto clip = SoundSet::clip(info.name);
        const std::vector<int16_t>& s = clip->samples();
        size_t frames = clip->frames();
        size_t ch = static_cast<size_t>(info.channels);
        for (size_t c = 0; c < ch; ++c) {
            std::vector<int> steps;
            steps.reserve(frames);
            for (size_t f = 1; f < frames; ++f)
                steps.push_back(std::abs(s[f * ch + c] - s[(f - 1) * ch + c]));
            auto at = steps.begin() + static_cast<long>(steps.size() * 999 / 1000);
            std::nth_element(steps.begin(), at, steps.end());
            int seam = std::abs(s[c] - s[(frames - 1) * ch + c]);
            EXPECT_LE(seam, *at) << "channel " << c;
        }
    }
}

TEST_F(SoundSetTest, RenderingIsDeterministic) {
    // A fresh render (every sound, on worker threads) equals the cached clips made earlier.
    std::vector<std::vector<float>> fresh = SoundSet::renderAll();
    auto catalogue = SoundSet::catalogue();
    ASSERT_EQ(fresh.size(), catalogue.size());
    for (size_t i = 0; i < catalogue.size(); ++i) {
        SCOPED_TRACE(std::string(catalogue[i].name));
        const std::vector<int16_t>& cached = SoundSet::clip(catalogue[i].name)->samples();
        ASSERT_EQ(fresh[i].size(), cached.size());
        size_t differing = 0;
        for (size_t k = 0; k < cached.size(); ++k) {
            float v = std::clamp(fresh[i][k], -1.0f, 1.0f) * 32767.0f;
            int16_t pcm = static_cast<int16_t>(v + (v >= 0.0f ? 0.5f : -0.5f));
            if (pcm != cached[k]) ++differing;
        }
        EXPECT_EQ(differing, 0u);
    }
    EXPECT_EQ(SoundSet::clip(test::kTestChirp), SoundSet::clip(test::kTestChirp)) << "one shared clip";
}

}  // namespace
