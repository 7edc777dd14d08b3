// The player's settings: each one stored under settings.*, read back by a new engine on the same data
// folder (a restart, also after a kill: every write is committed at once), applied to what it
// drives, and bad stored values replaced by the default with a log line.
#include "game/settings/PlayerSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/GameStartup.h"
#include "platform/app/AppOptions.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/TempDir.h"

namespace {

// An engine whose store is the file in `dir`, as the game opens it.
std::unique_ptr<rw::Engine> startGame(const rw::test::TempDir& dir) {
    // The store is opened before the engine is handed out, so a test's first PlayerSettings::of
    // already finds the saved values. EXPECT is used because gtest's ASSERT macros need a function
    // that returns void.
    auto engine = std::make_unique<rw::Engine>();
    EXPECT_TRUE(engine->system<rw::SettingsStore>().open(dir.path()));
    return engine;
}

// One row sets one setting. The check in applied runs three times: before the change, when it must
// be false, after it, and again after a restart.
struct SettingCase {
    const char* name;
    Setting setting;
    // Must lie in the setting's range and differ from its first-run value, or the asserts at the
    // start of the test stop the case.
    int value;
    /// True when `engine` shows the value applied.
    std::function<bool(rw::Engine&)> applied;
};

void PrintTo(const SettingCase& c, std::ostream* os) {
    *os << c.name;
}

// Absorbs float rounding, since the stored whole percentages come back as fractions such as 0.4 or
// 1.3.
bool near(float a, float b) {
    return std::fabs(a - b) < 1e-4f;
}

// Settings held as percentages are checked as the fraction they drive: 40 gives a group volume of
// 0.4, 150 a sensitivity of 1.5 and 130 a text scale of 1.3. The frame-rate cap, vsync and
// fullscreen rows read back get(), so they prove that the value is held, not its effect on a
// window.
const SettingCase kCases[] = {
    {"MusicVolume", Setting::MusicVolume, 40,
     [](rw::Engine& e) {
         return near(e.system<rw::AudioSystem>().groupVolume(rw::AudioGroup::Music), 0.4f);
     }},
    {"EffectsVolume", Setting::EffectsVolume, 70,
     [](rw::Engine& e) {
         return near(e.system<rw::AudioSystem>().groupVolume(rw::AudioGroup::Effects), 0.7f);
     }},
    {"ControlStyle", Setting::ControlStyle, 1,
     [](rw::Engine& e) {
         return rw::VehicleSettings::load(e).controlType == rw::VehicleControlType::SteeringWheel;
     }},
    {"SteeringSensitivity", Setting::SteeringSensitivity, 150,
     [](rw::Engine& e) { return near(rw::VehicleSettings::load(e).steeringSensitivity, 1.5f); }},
    {"AutoAccelerate", Setting::AutoAccelerate, 1,
     [](rw::Engine& e) { return rw::VehicleSettings::load(e).autoAccelerate; }},
    {"CameraAutoHeading", Setting::CameraAutoHeading, 1,
     [](rw::Engine& e) { return PlayerSettings::of(e).autoHeadingWholeLevel(); }},
    {"GraphicsQualityLow", Setting::GraphicsQuality, 0,
     [](rw::Engine& e) { return e.system<rw::RenderSystem>().quality().shadowMapLimit == 0; }},
    {"GraphicsQualityMedium", Setting::GraphicsQuality, 1,
     [](rw::Engine& e) {
         // Compares the whole quality record, so a field left over from another level would fail
         // the case.
         return e.system<rw::RenderSystem>().quality() ==
                PlayerSettings::renderQuality(GraphicsQuality::Medium);
     }},
    {"FrameRateCap", Setting::FrameRateCap, 60,
     [](rw::Engine& e) { return PlayerSettings::of(e).get(Setting::FrameRateCap) == 60; }},
    {"Vsync", Setting::Vsync, 0,
     [](rw::Engine& e) { return PlayerSettings::of(e).get(Setting::Vsync) == 0; }},
    {"Fullscreen", Setting::Fullscreen, 1,
     [](rw::Engine& e) { return PlayerSettings::of(e).get(Setting::Fullscreen) == 1; }},
    {"ReducedMotion", Setting::ReducedMotion, 1,
     [](rw::Engine& e) { return PlayerSettings::of(e).reducedMotion(); }},
    {"ColourBlindSafe", Setting::ColourBlindSafe, 1,
     [](rw::Engine& e) { return PlayerSettings::of(e).colourBlindSafe(); }},
    {"TextSize", Setting::TextSize, 130,
     [](rw::Engine& e) { return near(rw::UiSystem::of(e).textScale(), 1.3f); }},
};

class EachSetting : public ::testing::TestWithParam<SettingCase> {};

// The first engine sets the value and is destroyed at the end of its block; a second one on the
// same folder must then find it. Checking applied on both tells a value that was merely stored
// from one that also reached the system it drives.
TEST_P(EachSetting, IsStoredUnderItsKeyAppliedAtOnceAndReadBackAfterARestart) {
    const SettingCase& c = GetParam();
    rw::test::TempDir dir;
    {
        auto engine = startGame(dir);
        PlayerSettings& settings = PlayerSettings::of(*engine);
        ASSERT_NE(settings.get(c.setting), c.value) << "the case must change the first-run value";
        // Guards the case itself: a check that is true from the start would prove nothing after
        // set().
        EXPECT_FALSE(c.applied(*engine)) << "applied before it was set";
        ASSERT_TRUE(settings.set(c.setting, c.value));
        EXPECT_TRUE(c.applied(*engine)) << "not applied when changed";
        // Reads the store directly under the key, so a value kept just in memory would not pass.
        EXPECT_EQ(engine->system<rw::SettingsStore>().GetInt(PlayerSettings::storeKey(c.setting)), c.value);
    }  // the process ends here without closing anything by hand
    auto again = startGame(dir);
    // This first call to PlayerSettings::of on the new engine comes before the applied check
    // below, which needs the settings to have been read.
    EXPECT_EQ(PlayerSettings::of(*again).get(c.setting), c.value);
    EXPECT_TRUE(c.applied(*again)) << "not applied at start";
}

INSTANTIATE_TEST_SUITE_P(Settings, EachSetting, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Walks the whole settings table, so a new entry is covered without adding a case.
TEST(PlayerSettings, EveryKeyHasTheCommonPrefixAndItsDefaultIsInRange) {
    for (const SettingInfo& s : PlayerSettings::kSettings) {
        // rfind with position 0 can match nowhere but at the start, which makes it a test for the
        // prefix.
        EXPECT_EQ(PlayerSettings::storeKey(s.id).rfind("settings.", 0), 0u) << s.name;
        EXPECT_GE(s.defaultValue, s.minimum) << s.name;
        EXPECT_LE(s.defaultValue, s.maximum) << s.name;
        // An empty first name marks a plain number. For a choice, names are indexed from the
        // minimum, so a range of 0 to 2 needs a name at index 2; this checks the last one.
        if (!s.choices[0].empty()) {
            EXPECT_FALSE(s.choices[static_cast<size_t>(s.maximum - s.minimum)].empty())
                << s.name << " lacks a name";
        }
    }
}

// No store folder is opened, so each value read here is a default.
TEST(PlayerSettings, TheFirstRunKeepsTodaysBehaviour) {
    rw::Engine engine;
    PlayerSettings& s = PlayerSettings::of(engine);
    EXPECT_FALSE(s.autoHeadingWholeLevel());
    EXPECT_EQ(s.graphicsQuality(), GraphicsQuality::High);
    // High must equal a default-made RenderQuality, so a first run draws just as a renderer that
    // was never given a quality.
    EXPECT_EQ(engine.system<rw::RenderSystem>().quality(), rw::RenderQuality{});
    EXPECT_EQ(rw::VehicleSettings::load(engine).controlType, rw::VehicleControlType::TouchButtons);
    EXPECT_FALSE(rw::VehicleSettings::load(engine).autoAccelerate);
    EXPECT_FLOAT_EQ(engine.system<rw::AudioSystem>().groupVolume(rw::AudioGroup::Music), 1.0f);
    // Checked last, after the reads above have had their chance to write a default. The music
    // volume's key stands for the rest.
    EXPECT_FALSE(engine.system<rw::SettingsStore>().HasKey(PlayerSettings::storeKey(Setting::MusicVolume)))
        << "reading the settings writes nothing";
}

// A value that set() would refuse or could not express, put straight into the store by the row's
// own function.
struct BadValue {
    const char* name;
    Setting setting;
    std::function<void(rw::SettingsStore&, const std::string& key)> store;
};

void PrintTo(const BadValue& c, std::ostream* os) {
    *os << c.name;
}

// The first three rows hold integers outside the range, such as 101 for a volume that ends at 100.
// The last two hold another type: "High" must not be taken as a quality name, nor 1.5 as a
// sensitivity of 150.
const BadValue kBadValues[] = {
    {"VolumeAboveRange", Setting::MusicVolume,
     [](rw::SettingsStore& s, const std::string& k) { s.SetInt(k, 101); }},
    {"VolumeBelowRange", Setting::EffectsVolume,
     [](rw::SettingsStore& s, const std::string& k) { s.SetInt(k, -5); }},
    {"ChoiceBeyondItsNames", Setting::ControlStyle,
     [](rw::SettingsStore& s, const std::string& k) { s.SetInt(k, 4); }},
    {"QualityAsAString", Setting::GraphicsQuality,
     [](rw::SettingsStore& s, const std::string& k) { s.SetString(k, "High"); }},
    {"SensitivityAsAFloat", Setting::SteeringSensitivity,
     [](rw::SettingsStore& s, const std::string& k) { s.SetFloat(k, 1.5f); }},
};

class BadStoredValue : public ::testing::TestWithParam<BadValue> {};

// The first engine just plants the bad value and never asks for the player settings. The second
// one meets it as a start of the game would.
TEST_P(BadStoredValue, FallsBackToTheDefaultWithALogLineAndLeavesTheStoreAlone) {
    const BadValue& c = GetParam();
    rw::test::TempDir dir;
    const std::string key = PlayerSettings::storeKey(c.setting);
    {
        auto engine = startGame(dir);
        c.store(engine->system<rw::SettingsStore>(), key);
    }
    // Capturing begins before the second engine exists, so a line logged while the settings are
    // first read is not missed.
    rw::LogCapture log;
    auto engine = startGame(dir);
    PlayerSettings& settings = PlayerSettings::of(*engine);
    EXPECT_EQ(settings.get(c.setting), PlayerSettings::info(c.setting).defaultValue);
    // Counted after the settings were read and get() was called, so logging again at each read
    // would give more than one.
    EXPECT_EQ(log.count(key), 1) << "one line naming the key";
    // The key must survive the fallback: the default is used in play but the stored entry is not
    // removed.
    EXPECT_TRUE(engine->system<rw::SettingsStore>().HasKey(key));
    // The other settings are untouched by the bad one.
    EXPECT_EQ(settings.get(Setting::TextSize), 100);
}

INSTANTIATE_TEST_SUITE_P(Settings, BadStoredValue, ::testing::ValuesIn(kBadValues),
                         [](const auto& info) { return std::string(info.param.name); });

// A refusal must show in four places: set() returns false, the value stays at 100, no key is
// written, and a log line names the setting.
TEST(PlayerSettings, AValueOutOfRangeIsRefusedAndNothingChanges) {
    rw::Engine engine;
    PlayerSettings& s = PlayerSettings::of(engine);
    rw::LogCapture log;
    EXPECT_FALSE(s.set(Setting::TextSize, 200));
    EXPECT_EQ(s.get(Setting::TextSize), 100);
    EXPECT_FALSE(engine.system<rw::SettingsStore>().HasKey(PlayerSettings::storeKey(Setting::TextSize)));
    EXPECT_TRUE(log.contains("textSize"));
}

// Volumes start at 100 and move by 10, so a step up stays at 100 and a step down gives 90. A
// choice wraps both ways instead: High to Low going up, and Low back to High going down.
TEST(PlayerSettings, StepsMoveNumbersByTheirStepToTheEndsAndChoicesRoundAndRound) {
    rw::Engine engine;
    PlayerSettings& s = PlayerSettings::of(engine);
    s.step(Setting::MusicVolume, +1);
    EXPECT_EQ(s.get(Setting::MusicVolume), 100) << "stops at the top";
    s.step(Setting::MusicVolume, -1);
    EXPECT_EQ(s.get(Setting::MusicVolume), 90);
    EXPECT_EQ(s.displayValue(Setting::MusicVolume), "90 %");
    s.step(Setting::GraphicsQuality, +1);
    EXPECT_EQ(s.graphicsQuality(), GraphicsQuality::Low) << "High wraps round to Low";
    EXPECT_EQ(s.displayValue(Setting::GraphicsQuality), "Low");
    s.step(Setting::GraphicsQuality, -1);
    EXPECT_EQ(s.graphicsQuality(), GraphicsQuality::High);
    // Not stepped in this test, so it shows the default, which is displayed in words and not as a
    // number.
    EXPECT_EQ(s.displayValue(Setting::FrameRateCap), "No cap");
}

// The comparisons are strict, so two levels that share a shadow limit, particle share or draw
// distance would fail. Antialiasing is fixed at the two ends and left open for medium.
TEST(PlayerSettings, QualityLevelsDrawLessFromHighToLow) {
    rw::RenderQuality low = PlayerSettings::renderQuality(GraphicsQuality::Low);
    rw::RenderQuality medium = PlayerSettings::renderQuality(GraphicsQuality::Medium);
    rw::RenderQuality high = PlayerSettings::renderQuality(GraphicsQuality::High);
    EXPECT_LT(low.shadowMapLimit, medium.shadowMapLimit);
    EXPECT_LT(medium.shadowMapLimit, high.shadowMapLimit);
    EXPECT_LT(low.particleShare, medium.particleShare);
    EXPECT_LT(medium.particleShare, high.particleShare);
    EXPECT_LT(low.drawDistanceShare, medium.drawDistanceShare);
    EXPECT_LT(medium.drawDistanceShare, high.drawDistanceShare);
    EXPECT_TRUE(high.antialiasing);
    EXPECT_FALSE(low.antialiasing);
}

}  // namespace

namespace {

// The field automatic is the scale the renderer would choose by itself, and expected is what the
// quality makes of it. An expected 0 means that the choice is left to the renderer.
struct ScaleCase {
    const char* name;
    GraphicsQuality quality;
    float automatic;
    float expected;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

const ScaleCase kScaleCases[] = {
    // High leaves the choice to the renderer (0): full size on a graphics card, at most 960 × 540
    // on a software rasterizer.
    {"HighOnAGraphicsCard", GraphicsQuality::High, 1.0f, 0.0f},
    {"HighOnSoftware", GraphicsQuality::High, 0.75f, 0.0f},
    {"MediumOnAGraphicsCard", GraphicsQuality::Medium, 1.0f, 0.85f},
    {"LowOnAGraphicsCard", GraphicsQuality::Low, 1.0f, 0.7f},
    // llvmpipe at 1280 × 720 picks 0.75; a big window on llvmpipe picks 0.5.
    {"MediumOnSoftware720p", GraphicsQuality::Medium, 0.75f, 0.6f},
    {"LowOnSoftware720p", GraphicsQuality::Low, 0.75f, 0.5f},
    {"MediumOnSoftware1080p", GraphicsQuality::Medium, 0.5f, 0.4f},
    {"LowOnSoftware1080pStopsAtTheSmallestScale", GraphicsQuality::Low, 0.3f, 0.25f},
};

class RenderScaleOfQuality : public ::testing::TestWithParam<ScaleCase> {};

// Calls renderScale directly with both inputs, so no engine or graphics card is needed to cover
// the software cases.
TEST_P(RenderScaleOfQuality, IsAShareOfTheAutomaticChoiceInSteps) {
    const ScaleCase& c = GetParam();
    EXPECT_FLOAT_EQ(PlayerSettings::renderScale(c.quality, c.automatic), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Settings, RenderScaleOfQuality, ::testing::ValuesIn(kScaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each set() is checked with no frame in between, so the new scale must reach the renderer within
// the call. Going back to High must restore 0, not leave the last share in place.
TEST(PlayerSettings, TheQualityPicksTheRenderersRenderScaleAtOnce) {
    rw::Engine engine;
    PlayerSettings& s = PlayerSettings::of(engine);
    rw::RenderSystem& render = engine.system<rw::RenderSystem>();
    EXPECT_EQ(render.renderScale(), 0.0f) << "high keeps the automatic choice";
    s.set(Setting::GraphicsQuality, static_cast<int>(GraphicsQuality::Low));
    EXPECT_FLOAT_EQ(render.renderScale(), 0.7f);  // no window: the automatic choice is full size
    s.set(Setting::GraphicsQuality, static_cast<int>(GraphicsQuality::Medium));
    EXPECT_FLOAT_EQ(render.renderScale(), 0.85f);
    s.set(Setting::GraphicsQuality, static_cast<int>(GraphicsQuality::High));
    EXPECT_EQ(render.renderScale(), 0.0f);
}

// The first engine stores Low, and the second starts with a render scale of 1 in its options. Low
// alone would give 0.7, so a reading of 1 shows that the option won.
TEST(PlayerSettings, TheCommandLinesRenderScaleWinsOverTheStoredQuality) {
    rw::test::TempDir dir;
    {
        auto engine = startGame(dir);
        PlayerSettings::of(*engine).set(Setting::GraphicsQuality, static_cast<int>(GraphicsQuality::Low));
    }
    auto engine = startGame(dir);
    rw::AppOptions options;
    options.renderScale = 1.0f;
    std::string error;
    // The startup hook receives the options, so it has to run before the scale is checked.
    ASSERT_TRUE(game::startupHooks().beforeFirstScene(*engine, options, error)) << error;
    PlayerSettings& s = PlayerSettings::of(*engine);
    // Stops the test if the stored Low was not read, since the checks below would then say nothing
    // about the two competing.
    ASSERT_EQ(s.graphicsQuality(), GraphicsQuality::Low) << "the stored quality is read";
    rw::RenderSystem& render = engine->system<rw::RenderSystem>();
    EXPECT_FLOAT_EQ(render.renderScale(), 1.0f);
    EXPECT_EQ(render.quality(), PlayerSettings::renderQuality(GraphicsQuality::Low))
        << "the rest of the quality still applies";
    // Medium alone would set 0.85, so the option must outlast later changes and not just the
    // start.
    s.set(Setting::GraphicsQuality, static_cast<int>(GraphicsQuality::Medium));
    EXPECT_FLOAT_EQ(render.renderScale(), 1.0f) << "a change of quality in play keeps it too";
}

TEST(PlayerSettings, WithoutTheFlagTheStoredQualityPicksTheRenderScale) {
    rw::test::TempDir dir;
    {
        auto engine = startGame(dir);
        PlayerSettings::of(*engine).set(Setting::GraphicsQuality, static_cast<int>(GraphicsQuality::Low));
    }
    auto engine = startGame(dir);
    rw::AppOptions options;  // no --render-scale
    std::string error;
    // PlayerSettings::of is not called on this engine by the test, so the stored quality must
    // reach the renderer through startup alone.
    ASSERT_TRUE(game::startupHooks().beforeFirstScene(*engine, options, error)) << error;
    EXPECT_FLOAT_EQ(engine->system<rw::RenderSystem>().renderScale(), 0.7f);
}

}  // namespace
