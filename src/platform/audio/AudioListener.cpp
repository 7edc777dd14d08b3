/*
 * Passes the listener's enabling and disabling, and the global volume, on to the engine's audio
 * system, which holds the state.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace rw {

RW_COMPONENT(AudioListener) {}

float AudioListener::volume(Engine& engine) {
    return engine.system<AudioSystem>().listenerVolume();
}

void AudioListener::setVolume(Engine& engine, float v) {
    engine.system<AudioSystem>().setListenerVolume(v);
}

void AudioListener::onEnable() {
    engine().system<AudioSystem>().listenerEnabled(*this);
}

void AudioListener::onDisable() {
    // Unlike onEnable, copes with an engine that has no audio system.
    if (AudioSystem* s = engine().findSystem<AudioSystem>()) s->listenerDisabled(*this);
}

void AudioListener::onDestroy() {
    onDisable();
}

}  // namespace rw
