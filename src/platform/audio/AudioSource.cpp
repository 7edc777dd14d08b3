/*
 * Drives one sound through the audio system: it resolves the clip, then hands play, stop, pause
 * and live changes over with itself as the argument. m_system is fetched on first use and cleared
 * on destruction, so the queries answer false or 0 without it. The public fields can change at any
 * time; the setters also push the change to a sound that is not stopped.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace rw {

RW_COMPONENT(AudioSource) {
    r.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("group", &AudioSource::group)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnCreate", &AudioSource::playOnCreate)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("ignoreSlowMotion", &AudioSource::ignoreSlowMotion)
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop)
        .op("Pause", &AudioSource::Pause)
        .op("UnPause", &AudioSource::UnPause);
}

// Reuses the clip at hand while its name still equals the clip field. Changing the field drops
// even a clip given through setClip. A failed lookup is tried again on each call, but its log line
// is not repeated while the name stays the same.
bool AudioSource::resolveClip() {
    if (m_clipSetDirectly && clip == m_resolvedName) return m_clip != nullptr;
    m_clipSetDirectly = false;
    if (m_clip && m_resolvedName == clip) return true;
    m_resolvedName = clip;
    m_clip = nullptr;
    if (clip.empty()) return false;
    std::string why;
    m_clip = m_system->clip(clip, &why);
    if (!m_clip && m_reportedName != clip) {
        // Bad data: said once, with the object's path; the source stays silent.
        logError("AudioSource: clip \"" + clip + "\": " + why);
        m_reportedName = clip;
    }
    return m_clip != nullptr;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        // As a disabled speaker would: nothing plays. Said once per source, not every call.
        if (!m_warnedInactive) logInfo("AudioSource.Play ignored: the source is not active and enabled");
        m_warnedInactive = true;
        return;
    }
    if (!m_system) m_system = &engine().system<AudioSystem>();
    if (!resolveClip()) {
        m_state = State::Stopped;
        return;
    }
    m_system->sourcePlay(*this);
}

void AudioSource::Stop() {
    if (m_system) m_system->sourceStop(*this);
    m_state = State::Stopped;
    m_virtualTime = 0.0;
}

void AudioSource::Pause() {
    // The stored state alone is not enough; the system must also report the source as playing.
    if (m_system && m_state == State::Playing && isPlaying()) m_system->sourcePause(*this);
}

void AudioSource::UnPause() {
    if (m_system && m_state == State::Paused) m_system->sourceResume(*this);
}

bool AudioSource::isPlaying() const {
    return m_system && m_system->sourceIsPlaying(*this);
}
bool AudioSource::isPaused() const {
    return m_system && m_system->sourceIsPaused(*this);
}
double AudioSource::time() const {
    return m_system ? m_system->sourceTime(*this) : 0.0;
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> c) {
    // Stopped before the swap, while m_clip is still the clip being played.
    if (m_state != State::Stopped) Stop();
    m_clip = std::move(c);
    // With a null clip the flag stays false and the clip field keeps its name, so the next Play
    // looks that name up again.
    m_clipSetDirectly = m_clip != nullptr;
    m_resolvedName = m_clip ? m_clip->name() : std::string();
    if (m_clip) clip = m_clip->name();
}

void AudioSource::setVolume(float v) {
    volume = v;
    if (m_system && m_state != State::Stopped) m_system->sourceUpdate(*this);
}

void AudioSource::setPitch(float p) {
    pitch = p;
    if (m_system && m_state != State::Stopped) m_system->sourceUpdate(*this);
}

void AudioSource::setLoop(bool on) {
    loop = on;
    if (m_system && m_state != State::Stopped) m_system->sourceUpdate(*this);
}

void AudioSource::onEnable() {
    // Allows one new log line the next time Play is called while inactive.
    m_warnedInactive = false;
    if (playOnCreate) {
        Play();
        return;
    }
    // Made ahead of the first Play, so that one starts at once.
    if (!m_system) m_system = &engine().system<AudioSystem>();
    if (resolveClip()) m_system->prepare(m_clip);
}

void AudioSource::onDisable() {
    Stop();
}

void AudioSource::onDestroy() {
    if (m_system) m_system->sourceRelease(*this);
    m_system = nullptr;
}

// Clamps before and after applying slow motion: a pitch of 20 at factor 0.5 gives 8 * 0.5 = 4, and
// 0.02 at 0.25 gives 0.005, raised to 0.01. A NaN or infinite pitch counts as 1, since clamp would
// let NaN through.
float AudioSource::effectivePitch(float slowMotion) const {
    float p = std::isfinite(pitch) ? std::clamp(pitch, 0.01f, 8.0f) : 1.0f;
    if (!ignoreSlowMotion && slowMotion != 1.0f) p = std::clamp(p * slowMotion, 0.01f, 8.0f);
    return p;
}

}  // namespace rw
