/*
 * Keeps the shared mute flag, the global listener volume and the look of the button in step. A
 * press changes all three, and the start step applies the volume that the flag calls for. Enabling
 * and checkButtonshow only redraw, so they rely on the volume having been set elsewhere.
 */
#include "game/audio/AudioManager.h"

#include "game/state/StaticVariables.h"
#include "platform/audio/AudioListener.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

AudioManager* AudioManager::staticscript_audio = nullptr;

void AudioManager::onEnable() {
    // A switch that is already registered keeps its place when a second one is enabled.
    if (!staticscript_audio) staticscript_audio = this;
    showState(StaticVariables::sv_bsound);
}

void AudioManager::onDisable() {
    staticscript_audio = nullptr;
}

void AudioManager::onDestroy() {
    if (staticscript_audio == this) staticscript_audio = nullptr;
}

void AudioManager::onStart() {
    if (StaticVariables::sv_bsound) {
        showState(true);
        rw::AudioListener::setVolume(engine(), 0.0f);
        logInfo("sound 1");
    } else {
        showState(false);
        rw::AudioListener::setVolume(engine(), 1.0f);
    }
}

void AudioManager::SoundClick() {
    if (StaticVariables::sv_bsound) {
        StaticVariables::sv_bsound = false;
        showState(false);
        rw::AudioListener::setVolume(engine(), 1.0f);
        logInfo("sound 0");
    } else {
        StaticVariables::sv_bsound = true;
        showState(true);
        rw::AudioListener::setVolume(engine(), 0.0f);
        logInfo("sound 1");
    }
}

void AudioManager::checkButtonshow() {
    showState(StaticVariables::sv_bsound);
}

// The choice between picture and text is made for each state separately, so one state may use a
// picture and the other the text. When a picture is named but there is no image, nothing is drawn
// and the text is not used instead.
void AudioManager::showState(bool soundOff) {
    const std::string& sprite = soundOff ? msprite_soundOff : msprite_soundOn;
    if (!sprite.empty()) {
        if (mImg_source) mImg_source->setSprite(sprite);
    } else if (mtext_sound) {
        mtext_sound->setText(soundOff ? "/" : "");
    }
}

RW_COMPONENT(AudioManager) {
    r.field("mImg_source", &AudioManager::mImg_source)
        .field("msprite_soundOff", &AudioManager::msprite_soundOff)
        .field("msprite_soundOn", &AudioManager::msprite_soundOn)
        .field("mtext_sound", &AudioManager::mtext_sound)
        .op("SoundClick", &AudioManager::SoundClick)
        .op("checkButtonshow", &AudioManager::checkButtonshow);
}
