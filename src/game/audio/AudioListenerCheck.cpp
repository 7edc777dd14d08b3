/*
 * Carries the shared mute flag over to the listener volume, keeping no state of its own.
 */
#include "game/audio/AudioListenerCheck.h"

#include "game/state/StaticVariables.h"
#include "platform/audio/AudioListener.h"

void AudioListenerCheck::onEnable() {
    rw::AudioListener::setVolume(engine(), StaticVariables::sv_bsound ? 0.0f : 1.0f);
}

RW_COMPONENT(AudioListenerCheck) {}
