// The sound switch (AudioManager) and the listener check: the mute flag, the global listener volume
// and the button's picture or text.
#include <gtest/gtest.h>

#include "game/audio/AudioListenerCheck.h"
#include "game/audio/AudioManager.h"
#include "game/state/StaticVariables.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

// Checks how one global flag, sv_bsound, drives the sound button and the listener volume; true
// means the sound is off. AudioManager shows the flag when enabled, and each press flips it, sets
// the volume to 0 or 1 and redraws the button. AudioListenerCheck applies the same flag to the
// volume whenever it is enabled. The fixture leaves its button inactive, so a test can set the
// flag or the volume before activation reads them.
constexpr double kDt = 1.0 / 60.0;

struct SwitchFixture {
    rw::Engine engine;
    rw::GameObject* button = nullptr;
    AudioManager* sw = nullptr;
    rw::Image* image = nullptr;
    rw::Text* text = nullptr;

    SwitchFixture(std::string offSprite, std::string onSprite) {
        button = engine.createObject("SoundButton");
        button->setActive(false);
        image = button->addComponent<rw::Image>();
        // This name and the text "unchanged" below are markers: finding them later proves that the
        // switch did not write to that widget.
        image->setSprite("button_plain");
        text = engine.createObject("SoundText", button)->addComponent<rw::Text>();
        text->setText("unchanged");
        sw = button->addComponent<AudioManager>();
        sw->mImg_source = image;
        sw->mtext_sound = text;
        sw->msprite_soundOff = std::move(offSprite);
        sw->msprite_soundOn = std::move(onSprite);
    }
    float volume() { return rw::AudioListener::volume(engine); }
};

}  // namespace

TEST(AudioManager, StartingWithSoundOnShowsTheOnPictureAndFullVolume) {
    SwitchFixture f("sound_off", "sound_on");
    // A volume that is neither 0 nor 1, so reaching 1.0 shows that starting really writes it.
    rw::AudioListener::setVolume(f.engine, 0.3f);
    f.button->setActive(true);
    EXPECT_EQ(AudioManager::staticscript_audio, f.sw);
    f.engine.frame(kDt);
    EXPECT_EQ(f.image->sprite, "sound_on");
    EXPECT_FLOAT_EQ(f.volume(), 1.0f);
    EXPECT_EQ(f.text->getText(), "unchanged") << "with a picture the text is left alone";
}

TEST(AudioManager, StartingWithSoundOffMutesAndSaysSo) {
    SwitchFixture f("sound_off", "sound_on");
    // Has to be set before the button is activated, because enabling already picks the picture
    // from it.
    StaticVariables::sv_bsound = true;
    // Capturing begins before activation so that the line logged while starting is not missed.
    rw::LogCapture log;
    f.button->setActive(true);
    EXPECT_EQ(f.image->sprite, "sound_off") << "enabling shows the state at once";
    f.engine.frame(kDt);
    EXPECT_FLOAT_EQ(f.volume(), 0.0f);
    EXPECT_TRUE(log.contains("sound 1"));
}

TEST(AudioManager, EachPressTogglesTheFlagTheVolumeAndThePicture) {
    SwitchFixture f("sound_off", "sound_on");
    f.button->setActive(true);
    f.engine.frame(kDt);
    // Created after the first frame, so the counts below cover the presses and not the start.
    rw::LogCapture log;
    // Called by its registered name here and directly below; both routes must toggle in the same
    // way.
    ASSERT_TRUE(f.sw->Invoke("SoundClick"));
    EXPECT_TRUE(StaticVariables::sv_bsound);
    EXPECT_FLOAT_EQ(f.volume(), 0.0f);
    EXPECT_EQ(f.image->sprite, "sound_off");
    EXPECT_EQ(log.count("sound 1"), 1);
    f.sw->SoundClick();
    EXPECT_FALSE(StaticVariables::sv_bsound);
    EXPECT_FLOAT_EQ(f.volume(), 1.0f);
    EXPECT_EQ(f.image->sprite, "sound_on");
    EXPECT_EQ(log.count("sound 0"), 1);
}

TEST(AudioManager, WithoutPicturesTheTextShowsTheState) {
    SwitchFixture f("", "");
    f.button->setActive(true);
    f.engine.frame(kDt);
    EXPECT_EQ(f.text->getText(), "");
    f.sw->SoundClick();
    EXPECT_EQ(f.text->getText(), "/");
    EXPECT_EQ(f.image->sprite, "button_plain");
    f.sw->SoundClick();
    EXPECT_EQ(f.text->getText(), "");
}

TEST(AudioManager, OnlyTheMissingPictureFallsBackToText) {
    SwitchFixture f("", "sound_on");  // no off picture
    f.button->setActive(true);
    f.engine.frame(kDt);
    // With only the on picture available, this press writes "/" and leaves sound_on showing. The
    // next press uses the picture and does not clear the text, so "/" remains.
    f.sw->SoundClick();
    EXPECT_EQ(f.text->getText(), "/");
    EXPECT_EQ(f.image->sprite, "sound_on") << "the picture is not touched when the text stands in";
    f.sw->SoundClick();
    EXPECT_EQ(f.image->sprite, "sound_on");
    EXPECT_EQ(f.text->getText(), "/") << "the on picture is used, so the text is left as it was";
}

TEST(AudioManager, CheckButtonshowFollowsTheFlagSetElsewhere) {
    SwitchFixture f("sound_off", "sound_on");
    f.button->setActive(true);
    f.engine.frame(kDt);
    // Changed behind the button's back, without a press: checkButtonshow only redraws, and the
    // volume stays at the 1.0 set at the start.
    StaticVariables::sv_bsound = true;
    f.sw->checkButtonshow();
    EXPECT_EQ(f.image->sprite, "sound_off");
    EXPECT_FLOAT_EQ(f.volume(), 1.0f) << "showing the state does not change the volume";
}

TEST(AudioManager, TheCurrentSwitchIsEmptiedOnDisable) {
    {
        SwitchFixture f("sound_off", "sound_on");
        f.button->setActive(true);
        EXPECT_EQ(AudioManager::staticscript_audio, f.sw);
        f.button->setActive(false);
        EXPECT_EQ(AudioManager::staticscript_audio, nullptr);
        // Enabled again so that the static pointer is set when the fixture goes away; the engine's
        // teardown must clear it, or it would point to a destroyed component.
        f.button->setActive(true);
    }
    EXPECT_EQ(AudioManager::staticscript_audio, nullptr);
}

TEST(AudioListenerCheck, EnablingReappliesTheSoundSwitch) {
    rw::Engine engine;
    rw::GameObject* o = engine.createObject("Listener");
    o->setActive(false);
    o->addComponent<AudioListenerCheck>();
    struct Case {
        bool soundOff;
        float before, after;
    };
    // The third case starts from 0.4 and still ends at 1.0: switching on writes full volume and
    // does not bring back an earlier level.
    for (const Case& c : {Case{true, 1.0f, 0.0f}, Case{false, 0.0f, 1.0f}, Case{false, 0.4f, 1.0f}}) {
        StaticVariables::sv_bsound = c.soundOff;
        rw::AudioListener::setVolume(engine, c.before);
        // The result is checked without running a frame, so the volume has to be applied during
        // activation itself.
        o->setActive(true);
        EXPECT_FLOAT_EQ(rw::AudioListener::volume(engine), c.after);
        // The one object serves every case, and it must be inactive again for the next activation
        // to count as an enable.
        o->setActive(false);
    }
}
