// Sources and the listener heard through OpenAL Soft's loopback device: what is rendered is what
// a speaker would have played.
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSignals.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

using namespace rw;
using rw::test::Stereo;

namespace {

// Checks audio sources and the listener by rendering the mix into memory and measuring the
// samples. A test makes its sources, mostly through speaker(), starts them, pulls stretches of
// sound with render() and compares their level, zero crossings or mean. The loopback mix advances
// only as frames are pulled, so the seconds rendered so far fix where a clip stands, and
// consecutive render() calls join up without a gap. Changes written to plain fields or transforms
// are followed by engine.frame() before listening, while calls such as Play() and setPitch() are
// heard in the very next render.
constexpr int kRate = 44100;

class AudioLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine takes ownership of the system; `audio` only borrows it and must not outlive
        // `engine`.
        audio = &engine.addSystem(std::make_unique<AudioSystem>(engine, AudioOutput::Loopback, kRate));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test measures the
        // output of some other device.
        ASSERT_EQ(audio->output(), AudioOutput::Loopback) << "OpenAL Soft's loopback device is needed";
    }

    Stereo render(double seconds) {
        Stereo s;
        int frames = static_cast<int>(seconds * kRate);
        // Two floats a frame, left then right: 0.5 s is 22050 frames and 44100 samples.
        s.samples.assign(static_cast<size_t>(frames) * 2, 0.0f);
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions can only be used in
        // functions returning void.
        EXPECT_TRUE(audio->renderLoopback(s.samples.data(), frames));
        return s;
    }

    // Sets up a source without starting it, so a test can still change its fields before Play. The
    // object belongs to the engine; a test that makes one in each pass of a loop destroys it at
    // the end of the pass, or the next pass would hear both.
    AudioSource* speaker(std::shared_ptr<AudioClip> clip, bool loop = false, const char* name = "Speaker") {
        GameObject* o = engine.createObject(name);
        auto* s = o->addComponent<AudioSource>();
        s->loop = loop;
        s->setClip(std::move(clip));
        return s;
    }

    Engine engine;
    AudioSystem* audio = nullptr;
};

TEST_F(AudioLoopbackTest, PitchScalesTheFrequencyAndCanChangeWhilePlaying) {
    // The clip holds 441 whole cycles, so its loop point adds no stray crossing. The loop is
    // needed: half a second at normal pitch and half at double use up 1.5 s of a 1 s clip.
    AudioSource* s = speaker(rw::test::sineClip("sine441", 441.0f, 1.0), true);
    s->Play();
    // 441 Hz crosses zero 882 times a second: 441 in half a second.
    Stereo normal = render(0.5);
    s->setPitch(2.0f);
    ASSERT_TRUE(s->isPlaying());
    Stereo doubled = render(0.5);
    EXPECT_NEAR(normal.zeroCrossings(), 441, 3);
    EXPECT_NEAR(doubled.zeroCrossings(), 882, 4);

    // The field alone (as scene data or a script writes it) is applied at the end of the frame.
    s->pitch = 0.5f;
    engine.frame(1.0 / 60.0);
    // Half pitch makes 220.5 Hz, which crosses zero 441 times a second, so about 220 times here.
    EXPECT_NEAR(render(0.5).zeroCrossings(), 220, 3);
}

TEST_F(AudioLoopbackTest, ListenerVolumeZeroSilencesEverythingAndOneRestoresTheLevel) {
    AudioSource* a = speaker(rw::test::sineClip("a", 300.0f, 0.5), true, "A");
    AudioSource* b = speaker(rw::test::sineClip("b", 520.0f, 0.5), true, "B");
    a->Play();
    b->Play();
    // In 0.3 s the tones complete 90 and 156 whole cycles, so the level does not depend on where
    // in the loops the window starts, and later windows can be compared with this one.
    double level = render(0.3).rms();
    ASSERT_GT(level, 0.05);

    AudioListener::setVolume(engine, 0.0f);
    EXPECT_EQ(AudioListener::volume(engine), 0.0f);
    render(0.05);  // the mixer glides to a new gain over a few milliseconds
    EXPECT_LT(render(0.3).peak(), 1e-6) << "muted means no sound at all";
    EXPECT_TRUE(a->isPlaying()) << "muting does not stop the sources";

    AudioListener::setVolume(engine, 1.0f);
    render(0.05);
    EXPECT_NEAR(render(0.3).rms(), level, level * 0.02);

    AudioListener::setVolume(engine, 0.5f);
    render(0.05);
    EXPECT_NEAR(render(0.3).rms(), level * 0.5, level * 0.02);
}

TEST_F(AudioLoopbackTest, GroupVolumesScaleTheirOwnSourcesAndTheListenerStillMutesThemAll) {
    AudioSource* music = speaker(rw::test::sineClip("music", 300.0f, 0.5), true, "Music");
    AudioSource* effect = speaker(rw::test::sineClip("effect", 520.0f, 0.5), true, "Effect");
    // Only this source is moved to another group; `effect` keeps the default, which the checks
    // below expect to be Effects.
    music->group = AudioGroup::Music;
    music->Play();
    double musicAlone = render(0.3).rms();
    ASSERT_GT(musicAlone, 0.05);

    audio->setGroupVolume(AudioGroup::Music, 0.5f);
    render(0.05);  // the mixer glides to a new gain over a few milliseconds
    EXPECT_NEAR(render(0.3).rms(), musicAlone * 0.5, musicAlone * 0.02) << "applied to a playing source";
    EXPECT_FLOAT_EQ(audio->sourceVolume(*music), 0.5f);

    // Music is silenced before the effect starts, so the next level measured is the effect's
    // alone.
    audio->setGroupVolume(AudioGroup::Music, 0.0f);
    effect->Play();
    render(0.05);
    double effectAlone = render(0.3).rms();
    EXPECT_GT(effectAlone, 0.05) << "the effects group keeps its volume";
    audio->setGroupVolume(AudioGroup::Effects, 0.0f);
    render(0.05);
    EXPECT_LT(render(0.3).peak(), 1e-6);

    // Both groups go back to full first, so the silence that follows can only come from the
    // listener's volume.
    audio->setGroupVolume(AudioGroup::Music, 1.0f);
    audio->setGroupVolume(AudioGroup::Effects, 1.0f);
    AudioListener::setVolume(engine, 0.0f);
    render(0.05);
    EXPECT_LT(render(0.3).peak(), 1e-6) << "the sound switch mutes every group";
    EXPECT_FLOAT_EQ(audio->groupVolume(AudioGroup::Music), 1.0f) << "and leaves the group volumes alone";
}

TEST_F(AudioLoopbackTest, PlayOnAPlayingSourceRestartsItFromTheBeginning) {
    AudioSource* s = speaker(rw::test::rampClip("ramp", 1.0));
    s->Play();
    Stereo first = render(0.5);
    // 882 frames: long enough for a steady mean, short enough that the ramp falls by only 2% of
    // its starting level within it.
    const size_t window = kRate / 50;  // 20 ms
    double atStart = first.mean(0, window);
    // The ramp starts at 0.8 and lasts 1 s, so the last 20 ms before the half-second mark average
    // about 0.41.
    double halfway = first.mean(first.frames() - window, first.frames());
    ASSERT_GT(atStart, 0.1);
    ASSERT_NEAR(halfway, atStart * 0.5, atStart * 0.05) << "the ramp has fallen to half";

    s->Play();
    Stereo again = render(0.02);
    // One instance from the start: the level is back to the start's. Two layered instances
    // would sound at 1.5 times it; one that went on without restarting, at half.
    EXPECT_NEAR(again.mean(0, again.frames()), atStart, atStart * 0.03);
    EXPECT_LT(s->time(), 0.05);
    EXPECT_EQ(audio->voiceCount(), 1u);
}

TEST_F(AudioLoopbackTest, ALoopingSourcePlaysPastItsLengthAndAOneShotStops) {
    struct Case {
        bool loop;
        bool playingAfter;
    };
    // Both cases share one engine, so each pass must remove its source before the next one
    // listens.
    for (Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.loop ? "looping" : "one-shot");
        AudioSource* s = speaker(rw::test::sineClip("quarter", 400.0f, 0.25), c.loop);
        s->Play();
        Stereo heard = render(1.0);
        engine.frame(1.0 / 60.0);
        EXPECT_EQ(s->isPlaying(), c.playingAfter);
        // The last quarter of the second, frames 33075 to 44100. The one-shot ended at 0.25 s,
        // while the loop is in its fourth round.
        double tail = heard.rms(-1, kRate * 3 / 4, kRate);
        if (c.loop)
            EXPECT_GT(tail, 0.05);
        else
            EXPECT_LT(tail, 1e-6);
        EXPECT_GT(heard.rms(-1, 0, kRate / 5), 0.05) << "both play their first 0.2 s";
        engine.destroyImmediate(&s->gameObject());
    }
}

// Music streams: its voice plays a short queue of blocks refilled as it goes. Heard, it is the
// clip itself, round and round or once; Play starts it over.
TEST_F(AudioLoopbackTest, AStreamedClipSoundsLikeTheHeldClipAndLoopsOrEnds) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "one-shot");
        // Half a second: about three blocks of the stream, so the queue is refilled and goes round.
        AudioSource* held = speaker(rw::test::sineClip("held", 400.0f, 0.5), loop);
        held->Play();
        Stereo heldHeard = render(1.2);
        // The held source has to go before the streamed one starts, or the second recording would
        // contain both.
        engine.destroyImmediate(&held->gameObject());

        AudioSource* streamed = speaker(rw::test::streamedSineClip("streamed", 400.0f, 0.5), loop);
        // Without this check the test could compare one held clip with another and prove nothing
        // about streaming.
        ASSERT_TRUE(streamed->clipData()->streams());
        streamed->Play();
        Stereo heard = render(1.2);
        // The loop below indexes both recordings by the same counter, so unequal lengths must stop
        // the test here.
        ASSERT_EQ(heard.frames(), heldHeard.frames());
        // Differences are counted and reported once, as a check on each sample could print tens of
        // thousands of failures.
        size_t differing = 0;
        for (size_t i = 0; i < heard.samples.size(); ++i)
            if (std::fabs(heard.samples[i] - heldHeard.samples[i]) > 1e-4f) ++differing;
        EXPECT_EQ(differing, 0u) << "every frame as the held clip plays it";
        engine.frame(1.0 / 60.0);
        EXPECT_EQ(streamed->isPlaying(), loop);
        if (loop) {
            // Two full rounds take 1.0 s, which leaves 0.2 s into the third: time() wraps with the
            // loop and does not add up.
            EXPECT_NEAR(streamed->time(), 0.2, 0.02) << "1.2 s into a loop of 0.5 s";
            streamed->Play();
            EXPECT_LT(streamed->time(), 0.01) << "Play starts it over";
            // 400 Hz crosses zero 800 times a second, so 240 times in 0.3 s.
            EXPECT_NEAR(render(0.3).zeroCrossings(), 240, 3);
        } else {
            // Starts at 0.6 s, a tenth of a second after the clip's end.
            EXPECT_LT(heard.rms(-1, kRate * 6 / 10, kRate), 1e-6) << "silent after its end";
        }
        engine.destroyImmediate(&streamed->gameObject());
    }
}

TEST_F(AudioLoopbackTest, DisablingASourceStopsItAndEnablingItWithPlayOnCreateStartsItAgain) {
    // A pair of opposite switches, kept as plain function pointers; the lambdas below capture
    // nothing and so convert to them.
    struct Way {
        const char* name;
        void (*off)(AudioSource&);
        void (*on)(AudioSource&);
    };
    const Way ways[] = {
        {"component", [](AudioSource& s) { s.setEnabled(false); },
         [](AudioSource& s) { s.setEnabled(true); }},
        {"object", [](AudioSource& s) { s.gameObject().setActive(false); },
         [](AudioSource& s) { s.gameObject().setActive(true); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        // With a 2 s ramp the level has fallen to about half by the time the source is switched
        // off, so a source that resumed its old place would miss the check on the starting level.
        AudioSource* s = speaker(rw::test::rampClip("ramp", 2.0), true);
        // This flag is what makes the source start again below, where nothing calls Play after it
        // is enabled.
        s->playOnCreate = true;
        s->Play();
        double start = render(0.02).mean(0, kRate / 50);
        render(1.0);
        w.off(*s);
        EXPECT_FALSE(s->isPlaying());
        render(0.05);
        EXPECT_LT(render(0.2).peak(), 1e-6);

        w.on(*s);
        EXPECT_TRUE(s->isPlaying());
        Stereo back = render(0.02);
        EXPECT_NEAR(back.mean(0, back.frames()), start, start * 0.05) << "it starts again from the beginning";
        engine.destroyImmediate(&s->gameObject());
    }
}

TEST_F(AudioLoopbackTest, AnEnabledSourceWithoutPlayOnCreateStaysSilent) {
    GameObject* o = engine.createObject("Quiet");
    // The object is inactive while the source is set up, so activating it is the moment at which
    // it could start, with its clip already in place.
    o->setActive(false);
    auto* s = o->addComponent<AudioSource>();
    s->playOnCreate = false;
    s->setClip(rw::test::sineClip("tone", 300.0f, 1.0));
    o->setActive(true);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_LT(render(0.1).peak(), 1e-6);
}

// A 3D source to the listener's right is louder in the right ear; turned round, in the left.
TEST_F(AudioLoopbackTest, ThreeDSourcesPanByWhereTheyAreFromTheListener) {
    GameObject* cam = engine.createObject("Main Camera");
    cam->addComponent<AudioListener>();
    // Away from the origin, so that panning by world position instead of position relative to the
    // listener would give a wrong result.
    cam->transform().setPosition({10, 0, 10});
    AudioSource* s = speaker(rw::test::sineClip("tone", 300.0f, 1.0), true);
    s->spatialBlend = 1.0f;
    s->transform().setPosition({12, 0, 10});  // 2 m along +X: to the right when facing +Z
    s->Play();
    engine.frame(1.0 / 60.0);
    // Renders past the glide to the new gains so that the measured window holds only the settled
    // levels.
    render(0.05);
    Stereo facing = render(0.2);
    EXPECT_GT(facing.rms(1), facing.rms(0) * 2.0) << "right louder than left";

    cam->transform().setEulerAngles({0, 180, 0});  // now facing −Z: +X is on the left
    engine.frame(1.0 / 60.0);
    render(0.05);
    Stereo turned = render(0.2);
    EXPECT_GT(turned.rms(0), turned.rms(1) * 2.0) << "left louder than right";

    s->spatialBlend = 0.0f;  // 2D: both ears alike wherever it is
    engine.frame(1.0 / 60.0);
    render(0.05);
    Stereo flat = render(0.2);
    EXPECT_NEAR(flat.rms(0), flat.rms(1), flat.rms(1) * 0.01);
}

TEST_F(AudioLoopbackTest, ThreeDSourcesFadeWithDistanceBetweenMinAndMax) {
    GameObject* cam = engine.createObject("Main Camera");
    cam->addComponent<AudioListener>();
    AudioSource* s = speaker(rw::test::sineClip("tone", 300.0f, 1.0), true);
    s->spatialBlend = 1.0f;
    s->minDistance = 2.0f;
    s->maxDistance = 20.0f;
    s->Play();
    // Moves the source, lets a frame pass the change on, skips the glide and measures. Fields set
    // before the call, such as spatialBlend further down, take effect through the same frame.
    auto levelAt = [&](float z) {
        s->transform().setPosition({0, 0, z});  // straight ahead: both ears alike
        engine.frame(1.0 / 60.0);
        render(0.05);
        return render(0.2).rms();
    };
    double near = levelAt(1.0f);
    EXPECT_NEAR(levelAt(2.0f), near, near * 0.02) << "full volume inside the minimum distance";
    EXPECT_NEAR(levelAt(4.0f), near * 0.5, near * 0.02) << "twice the minimum distance: half";
    // The level goes as minimum distance over distance: 2 / 20 = 0.1. At 80 it would be 0.025 if
    // the distance were not held at the maximum of 20.
    EXPECT_NEAR(levelAt(20.0f), near * 0.1, near * 0.01);
    EXPECT_NEAR(levelAt(80.0f), near * 0.1, near * 0.01) << "no quieter beyond the maximum distance";

    s->spatialBlend = 0.5f;  // half 3D: half of the fade
    // Half of the unfaded level plus half of the faded one: 0.5 × 1 + 0.5 × 0.5 = 0.75.
    EXPECT_NEAR(levelAt(4.0f), near * 0.75, near * 0.03);
}

TEST_F(AudioLoopbackTest, PauseHoldsThePlaceAndUnPauseGoesOnFromIt) {
    AudioSource* s = speaker(rw::test::rampClip("ramp", 1.0));
    s->Play();
    double start = render(0.02).mean(0, kRate / 50);
    // Together with the 0.02 s above this makes 0.5 s, so the pause falls where the ramp is at
    // half its starting level.
    render(0.48);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    render(0.05);
    EXPECT_LT(render(0.3).peak(), 1e-6);
    s->UnPause();
    Stereo after = render(0.02);
    EXPECT_NEAR(after.mean(0, after.frames()), start * 0.5, start * 0.05) << "on from half way";
    // The 0.5 s before the pause plus the 0.02 s after it; the 0.35 s rendered while paused does
    // not count.
    EXPECT_NEAR(s->time(), 0.52, 0.02);
}

}  // namespace

// One looping source plays through all the cases, and each case sets both the factor and the
// ignore flag, so nothing carries over from the case before.
TEST_F(AudioLoopbackTest, SlowMotionLowersEveryPitchExceptWhereASourceIgnoresIt) {
    AudioSource* s = speaker(rw::test::sineClip("sine441", 441.0f, 1.0), true);
    s->Play();
    struct Case {
        float slowMotion;
        bool ignore;
        int crossings;  // in half a second
    };
    // The counts are 441 times the factor: 0.2 gives 88, 0.5 gives 220, and the lowest factor,
    // 0.01, gives 4. A source that ignores slow motion keeps its full 441 even at 0.2.
    for (Case c : {Case{0.2f, false, 88}, Case{0.5f, false, 220}, Case{0.2f, true, 441},
                   Case{1.0f, false, 441}, Case{0.0f, false, 4}}) {
        s->ignoreSlowMotion = c.ignore;
        audio->setSlowMotion(c.slowMotion);  // 0 is taken as the lowest factor, 0.01
        engine.frame(1.0 / 60.0);
        render(0.05);  // past the change
        EXPECT_NEAR(render(0.5).zeroCrossings(), c.crossings, 4)
            << "slow motion " << c.slowMotion << " ignored " << c.ignore;
    }
}
