// Audio without an output (headless, CI, no sound card): silent, but every source still keeps
// time truthfully, in unscaled engine time, and nothing turns into an error loop.
#include <gtest/gtest.h>

#include "AudioTestSignals.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundSet.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "support/TempDir.h"

using namespace rw;

namespace {

// Frame length for the timing tests, 50 frames a second. They look at a source about 0.1 s, or
// five frames, before and after the moment it should end, so a one-frame difference doesn't
// matter.
constexpr double kDt = 0.02;

// The engine owns the returned source, so the pointer must not be used after the engine is gone.
// Nothing plays until the test calls Play.
AudioSource* speaker(Engine& e, std::shared_ptr<AudioClip> clip, bool loop = false) {
    auto* s = e.createObject("Speaker")->addComponent<AudioSource>();
    s->loop = loop;
    s->setClip(std::move(clip));
    return s;
}

TEST(AudioHeadless, AHeadlessEngineHasNoOutput) {
    Engine e;
    EXPECT_EQ(e.system<AudioSystem>().output(), AudioOutput::None);
    // The buffer is null, so without an output the call has to report false without writing any
    // samples.
    EXPECT_FALSE(e.system<AudioSystem>().renderLoopback(nullptr, 10));
}

TEST(AudioHeadless, IsPlayingFollowsTheClipLengthTimesPitchInUnscaledTime) {
    struct Case {
        float pitch;
        float timeScale;
        double stopsAfter;  // seconds of unscaled time
    };
    // The one-second clip lasts 1 / pitch seconds: 0.5 s at pitch 2 and 2 s at pitch 0.5. The last
    // two rows slow and stop the game's time, which must make no difference to the sound.
    for (Case c : {Case{1.0f, 1.0f, 1.0}, Case{2.0f, 1.0f, 0.5}, Case{0.5f, 1.0f, 2.0}, Case{1.0f, 0.2f, 1.0},
                   Case{1.0f, 0.0f, 1.0}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", time scale " << c.timeScale);
        Engine e;
        e.time().setTimeScale(c.timeScale);
        AudioSource* s = speaker(e, rw::test::sineClip("one second", 440.0f, 1.0));
        s->pitch = c.pitch;
        s->Play();
        e.runFor(c.stopsAfter - 0.1, kDt);
        EXPECT_TRUE(s->isPlaying());
        // time() is the position in the clip, not the time elapsed: at pitch 2, 0.4 s of playing
        // gives 0.8.
        EXPECT_NEAR(s->time(), (c.stopsAfter - 0.1) * c.pitch, 1e-6);
        e.runFor(0.2, kDt);
        EXPECT_FALSE(s->isPlaying());
        // A source that has run out goes back to 0 instead of staying at the end of the clip.
        EXPECT_EQ(s->time(), 0.0);
    }
}

TEST(AudioHeadless, ALoopingSourceKeepsPlayingAndWrapsItsTime) {
    Engine e;
    AudioSource* s = speaker(e, rw::test::sineClip("quarter", 440.0f, 0.25), true);
    s->Play();
    e.runFor(1.1, kDt);
    EXPECT_TRUE(s->isPlaying());
    // 1.1 s is four passes of 0.25 s and 0.1 s of the fifth.
    EXPECT_NEAR(s->time(), 0.1, 1e-6);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioHeadless, PlayRestartsStopDisableAndPauseBehaveAsWithADevice) {
    Engine e;
    AudioSource* s = speaker(e, rw::test::sineClip("one second", 440.0f, 1.0));
    s->Play();
    e.runFor(0.6, kDt);
    // Play on a source that is already playing starts the clip over.
    s->Play();
    EXPECT_EQ(s->time(), 0.0) << "restarted from the beginning";
    // Without the restart the source would be at 1.2 s by now, past the end of the one-second
    // clip.
    e.runFor(0.6, kDt);
    EXPECT_TRUE(s->isPlaying()) << "0.6 s into a restarted 1 s clip";

    s->Pause();
    // Longer than the whole clip, so a pause that still let time run would end the sound.
    e.runFor(2.0, kDt);
    EXPECT_TRUE(s->isPaused());
    EXPECT_NEAR(s->time(), 0.6, 1e-6) << "paused time stands still";
    s->UnPause();
    e.runFor(0.3, kDt);
    // It goes on from where it was paused: 0.6 + 0.3 = 0.9.
    EXPECT_NEAR(s->time(), 0.9, 1e-6);

    // Disabling stops the source rather than pausing it. When it is enabled again it starts only
    // because playOnCreate is set, and from 0 instead of 0.9.
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->playOnCreate = true;
    s->setEnabled(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0);
}

TEST(AudioHeadless, TheListenerVolumeBelongsToEachEngineAndIsClamped) {
    Engine a;
    EXPECT_EQ(AudioListener::volume(a), 1.0f) << "every engine starts with sound on";
    AudioListener::setVolume(a, 0.0f);
    {
        // The inner scope ends the second engine before the first is read again, so neither its
        // start nor its end may change the first one's volume.
        Engine b;
        EXPECT_EQ(AudioListener::volume(b), 1.0f) << "another engine is not muted by the first";
    }
    EXPECT_EQ(AudioListener::volume(a), 0.0f);
    struct Case {
        float in, out;
    };
    // The volume is kept between 0 and 1. NaN needs a row of its own because every ordering
    // comparison with it is false, so a plain clamp could let it through; here it must become
    // silence.
    for (Case c : {Case{-1.0f, 0.0f}, Case{2.5f, 1.0f}, Case{0.25f, 0.25f}, Case{std::nanf(""), 0.0f}}) {
        AudioListener::setVolume(a, c.in);
        EXPECT_EQ(AudioListener::volume(a), c.out) << c.in;
    }
}

TEST(AudioHeadless, SoundSetClipsPlayByNameForTheirLength) {
    Engine e;
    auto* s = e.createObject("Speaker")->addComponent<AudioSource>();
    s->setClip(rw::test::sineClip("tone", 440.0f, 5.0));
    s->clip = std::string(rw::test::kTestChirp);  // a name written later wins over the clip set before
    s->Play();
    ASSERT_NE(s->clipData(), nullptr);
    EXPECT_EQ(s->clipData()->name(), rw::test::kTestChirp);
    EXPECT_EQ(s->clipData()->frames(), SoundSet::frames(rw::test::kTestChirp));
    // The wait is taken from the clip's own length, so the test doesn't depend on how long the
    // named sound is.
    e.runFor(s->clipData()->length() - 0.1, kDt);
    EXPECT_TRUE(s->isPlaying());
    e.runFor(0.2, kDt);
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioHeadless, ABadClipNameIsOneErrorLineAndSilenceNotALoop) {
    struct Case {
        const char* clip;
        const char* says;
    };
    // A plain name is looked up in the sound set, while a path is opened under the assets folder.
    // Absolute paths and paths that climb out of that folder are refused, each with its own
    // message.
    const Case cases[] = {
        {"no_such_sound", "no sound of the sound set"},
        {"sounds/missing.wav", "cannot open"},
        {"../outside.wav", "may not leave the assets folder"},
        {"/sounds/boom.wav", "relative to the assets folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        Engine e;
        LogCapture log;
        auto* s = e.createObject("Speaker")->addComponent<AudioSource>();
        s->clip = c.clip;
        // Five Plays in five frames. A source that tried the bad name again each time would log
        // five lines instead of one.
        for (int i = 0; i < 5; ++i) {
            s->Play();
            e.frame(kDt);
        }
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(log.count(c.clip), 1) << "said once, not on every Play";
        EXPECT_TRUE(log.contains(c.says));
        EXPECT_TRUE(log.contains("[Speaker]")) << "with the object's path";
    }
}

TEST(AudioHeadless, ClipsLoadFromWavFilesUnderTheAssetsFolder) {
    rw::test::TempDir dir;
    auto clip = rw::test::sineClip("beep", 1000.0f, 0.5, 0.5f, 22050);
    std::vector<uint8_t> wav = clip->encodeWav();
    // A string built from iterators keeps zero bytes, so it can carry the binary file whole.
    dir.write("sounds/beep.wav", std::string(wav.begin(), wav.end()));
    EngineConfig config;
    // Has to be set before the engine is constructed from the config. The clip name below is
    // relative to this folder.
    config.assetsDir = dir.path();
    Engine e(config);
    auto* s = e.createObject("Speaker")->addComponent<AudioSource>();
    s->clip = "sounds/beep.wav";
    s->Play();
    ASSERT_NE(s->clipData(), nullptr);
    EXPECT_EQ(s->clipData()->sampleRate(), 22050);
    // An exact match, because the file holds the same 16-bit samples the clip was made from.
    EXPECT_EQ(s->clipData()->samples(), clip->samples());
    EXPECT_TRUE(s->isPlaying());
    e.runFor(0.6, kDt);
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioHeadless, PlayOnAnInactiveSourceDoesNothingAndSaysSoOnce) {
    Engine e;
    GameObject* o = e.createObject("Off");
    auto* s = o->addComponent<AudioSource>();
    s->setClip(rw::test::sineClip("tone", 440.0f, 1.0));
    // The object is switched off, not the source itself. Play has to look at the object's state as
    // well.
    o->setActive(false);
    LogCapture log;
    s->Play();
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(log.count("not active"), 1);
}

// A prop's engine sound: the source is set in data with playOnCreate, the object starts
// disabled, and enabling the source starts the sound.
TEST(AudioHeadless, ASourceFromDataStartsWhenEnabled) {
    Engine e;
    DataValue prefab;
    std::string error;
    ASSERT_TRUE(DataValue::parseJson(R"({"name": "Plane", "components": [
        {"type": "AudioSource", "clip": "test_hum_loop", "loop": true, "volume": 0.7, "pitch": 1.2,
         "spatialBlend": 1, "minDistance": 5, "maxDistance": 300, "playOnCreate": true}]})",
                                     prefab, error))
        << error;
    // The prefab is registered under a name and then instantiated by it, so the component gets its
    // fields from the data and not from C++ code.
    e.resources().definePrefab("Plane", prefab);
    GameObject* plane = e.resources().instantiate("Plane");
    ASSERT_NE(plane, nullptr);
    auto* s = plane->getComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->loop);
    EXPECT_FLOAT_EQ(s->volume, 0.7f);
    EXPECT_FLOAT_EQ(s->minDistance, 5.0f);
    EXPECT_TRUE(s->isPlaying()) << "playOnCreate starts it as it appears";

    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->setEnabled(true);
    // playOnCreate works at each enabling, not just when the object is first made.
    EXPECT_TRUE(s->isPlaying());
    e.runFor(5.0, kDt);
    EXPECT_TRUE(s->isPlaying()) << "the loop goes on";
}

}  // namespace

namespace {

// A windowed engine asks for the sound device. Whether one opens depends on the machine (CI uses
// OpenAL's null driver); either way a source plays and reports it, and nothing is logged as an
// error.
TEST(AudioDevice, ADeviceOutputOpensOrFallsBackToSilence) {
    EngineConfig config;
    // This is what makes the engine ask for a sound device; the other tests here run headless.
    config.headless = false;
    Engine e(config);
    LogCapture log;
    AudioSystem& audio = e.system<AudioSystem>();
    EXPECT_TRUE(audio.output() == AudioOutput::Device || audio.output() == AudioOutput::None);
    auto* s = e.createObject("Speaker")->addComponent<AudioSource>();
    // Looped, so that the half-second clip can't run out during the frames below, however long
    // they are.
    s->loop = true;
    s->setClip(rw::test::sineClip("tone", 440.0f, 0.5));
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    e.runFrames(3);
    EXPECT_TRUE(s->isPlaying());
    // Falling back to silence may be logged, but not at error level, since a machine without a
    // sound device is a normal case.
    for (const LogLine& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

}  // namespace
