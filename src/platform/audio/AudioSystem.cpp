/*
 * Plays sources through OpenAL voices, or by a clock of its own when no output is open. sourcePlay
 * gives a source its voice, then starts it through startVoice or puts it in m_waiting until its
 * samples or first stream blocks exist. In each frame onInputPhase advances the sources without a
 * voice, while onEndOfFrame starts the waiting ones, refills streams, notices ended sounds and
 * pushes volume, pitch and direction to the others. The source lists hold plain pointers and have
 * no lock, so these calls belong on one thread.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipPreparer.h"
#include "platform/audio/SoundSet.h"
#include "platform/audio/detail/AudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace rw {

namespace {

// Only s is lowered, so the suffix must be given in lower case. For "Horn.WAV" and ".wav" the
// comparison starts at index 8 − 4 = 4, where the dot stands.
bool endsWithNoCase(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    // The cast keeps bytes above 127 from reaching tolower as negative values, for which its
    // behaviour is undefined.
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i])
            return false;
    return true;
}

/// A clip path from data must stay inside the assets folder: relative, no "..", a sound file.
bool safeAssetPath(std::string_view path, std::string& why) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos) {
        why = "clip paths are relative to the assets folder";
        return false;
    }
    size_t start = 0;
    // Compares whole segments between slashes, so "a..b.ogg" passes while "a/../b.ogg" fails at
    // its second segment. A trailing slash gives one last empty segment at start == size; after
    // the final segment start is size + 1, which ends the loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") {
            why = "clip paths may not leave the assets folder";
            return false;
        }
        start = end + 1;
    }
    if (!endsWithNoCase(path, ".wav") && !endsWithNoCase(path, ".ogg")) {
        why = "no sound of the sound set has this name, and it is not a .wav or .ogg file";
        return false;
    }
    return true;
}

}  // namespace

// ---- the system ---------------------------------------------------------------------------------

AudioSystem::AudioSystem(Engine& engine)
    : AudioSystem(engine, engine.config().headless ? AudioOutput::None : AudioOutput::Device) {}

// The rate is stored before open() runs, because the loopback device is opened with it. A rate of
// zero or less becomes 44100.
AudioSystem::AudioSystem(Engine& engine, AudioOutput output, int loopbackRate)
    : EngineSystem(engine), m_loopbackRate(loopbackRate > 0 ? loopbackRate : 44100) {
    open(output);
}

AudioSystem::~AudioSystem() {
    // Joins the worker before anything else is torn down; this can wait for the clip it is
    // rendering.
    m_preparer.reset();
    // Sources that outlive the system (held elsewhere) forget it rather than reach a dead one.
    if (m_backend) m_backend->bind();
    for (AudioSource* s : m_sources) {
        if (m_backend && s->m_voice) {
            ALuint v = s->m_voice;
            alSourceStop(v);
            alDeleteSources(1, &v);
        }
        s->m_voice = 0;
        s->m_system = nullptr;
        s->m_registered = false;
    }
    m_sources.clear();
    // The backend goes last, since deleting the voices above needs its context.
    m_backend.reset();
}

// m_output leaves None only after the backend has opened. A failed attempt therefore ends in the
// same state as a headless run, with m_backend null and the methods below taking their silent
// path.
void AudioSystem::open(AudioOutput output) {
    m_output = AudioOutput::None;
    if (output == AudioOutput::None) return;
    auto backend = std::make_unique<Backend>();
    std::string why;
    bool ok =
        output == AudioOutput::Device ? backend->openDevice(why) : backend->openLoopback(m_loopbackRate, why);
    if (!ok) {
        Log::info("Audio: {}; sound is silent (sources still play and stop in time)", why);
        return;
    }
    m_backend = std::move(backend);
    m_output = output;
    applyListenerVolume();
    // Only a device gets the worker and the feeder. In loopback m_preparer stays null, so
    // sourcePlay does not make a clip without a stream wait; startVoice asks for its buffer at
    // once.
    if (output == AudioOutput::Device) {
        m_preparer = std::make_unique<ClipPreparer>();
        m_backend->feeder = std::make_unique<StreamFeeder>();
    }
}

// m_preparer exists only together with m_backend, so the first test also covers the use of
// m_backend at the end of the condition.
void AudioSystem::prepare(const std::shared_ptr<const AudioClip>& clip) {
    if (!m_preparer || !clip || isLong(*clip) || clip->samplesReady() || m_backend->hasBuffer(clip.get()))
        return;
    m_preparer->add(clip);
}

// std::clamp would let NaN through, as its comparisons are all false, so values that are not
// finite are caught first. Infinity gives 0 as well, not 1.
void AudioSystem::setListenerVolume(float volume) {
    m_listenerVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    applyListenerVolume();
}

float AudioSystem::groupVolume(AudioGroup group) const {
    return m_groupVolumes[group == AudioGroup::Music ? 1 : 0];
}

void AudioSystem::setGroupVolume(AudioGroup group, float volume) {
    m_groupVolumes[group == AudioGroup::Music ? 1 : 0] =
        std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    for (AudioSource* s : m_sources)
        if (s->group == group) sourceUpdate(*s);
}

// A volume of 0.5 in a group at 0.4 gives 0.2. The listener volume is left out because OpenAL
// applies it to the whole mix as the listener's gain.
float AudioSystem::sourceVolume(const AudioSource& source) const {
    float own = std::isfinite(source.volume) ? std::clamp(source.volume, 0.0f, 1.0f) : 0.0f;
    return own * groupVolume(source.group);
}

void AudioSystem::applyListenerVolume() {
    if (!m_backend) return;
    m_backend->bind();
    alListenerf(AL_GAIN, m_listenerVolume);
}

// Looks in this engine's own table first, then among remembered failures, then in the sound set,
// and last on disk. A clip from addClip therefore hides a sound of the same name in the sound set,
// provided it was added before or replaces the cached entry.
std::shared_ptr<const AudioClip> AudioSystem::clip(std::string_view name, std::string* why) {
    auto it = m_clips.find(name);
    if (it != m_clips.end()) return it->second;
    auto failed = m_clipErrors.find(name);
    if (failed != m_clipErrors.end()) {
        if (why) *why = failed->second;
        return nullptr;
    }
    std::shared_ptr<const AudioClip> found = SoundSet::clip(name);
    std::string error;
    if (!found && safeAssetPath(name, error))
        found = AudioClip::load(engine().config().assetsDir + "/" + std::string(name), error);
    if (found) {
        m_clips.emplace(std::string(name), found);
        return found;
    }
    // A failure is remembered too, so a source that keeps asking does not fill the log.
    m_clipErrors.emplace(std::string(name), error);
    if (why)
        *why = error;
    else
        Log::error("Audio clip \"{}\": {}", name, error);
    return nullptr;
}

// Replaces an earlier clip of that name; a source that already holds the old one keeps it. A name
// that failed before is found from now on, because clip() reads m_clips ahead of m_clipErrors. The
// name is copied first, as c is moved from.
void AudioSystem::addClip(std::shared_ptr<const AudioClip> c) {
    if (!c) return;
    std::string name = c->name();
    m_clips[name] = std::move(c);
}

bool AudioSystem::renderLoopback(float* out, int frames) {
    if (m_output != AudioOutput::Loopback || !m_backend || frames <= 0) return false;
    m_backend->bind();
    // In slices of a quarter of a block, so streams are refilled as a device's would be (even at
    // pitch 8 a slice plays two of the four blocks queued).
    for (int done = 0; done < frames;) {
        int n = std::min(frames - done, static_cast<int>(StreamFeed::kBlockFrames / 4));
        feedStreams();
        // Stereo frames take two floats each, so after 512 frames the next slice is written from
        // out[1024].
        m_backend->renderSamples(m_backend->device, out + 2 * done, n);
        done += n;
    }
    return true;
}

// Expects the context to be bound already, which both callers do. Paused and waiting streams are
// passed over, otherwise the alSourcePlay below would start them early.
void AudioSystem::feedStreams() {
    for (auto& [source, st] : m_backend->streams) {
        if (source->m_state != AudioSource::State::Playing || source->m_waitingForClip || !source->m_voice)
            continue;
        if (!m_backend->feedStream(st, source->m_voice)) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(source->m_voice, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) alSourcePlay(source->m_voice);  // ran dry in a long frame: go on
    }
}

// The flag keeps a source in m_sources once however often it is played, so the per-frame loops
// advance or update it once.
void AudioSystem::registerSource(AudioSource& source) {
    if (source.m_registered) return;
    m_sources.push_back(&source);
    source.m_registered = true;
}

// The state and clock are set before the backend is looked at, so a source that gets no voice
// still plays by onInputPhase. With a backend, m_clip must be set, since it is dereferenced below.
void AudioSystem::sourcePlay(AudioSource& source) {
    registerSource(source);
    source.m_state = AudioSource::State::Playing;
    source.m_virtualTime = 0.0;
    if (!m_backend) return;
    m_backend->bind();
    if (!source.m_voice) {
        ALuint v = 0;
        // Clears any older error, which would otherwise be taken for a failure of alGenSources.
        alGetError();
        alGenSources(1, &v);
        if (alGetError() != AL_NO_ERROR || !v) {
            // Out of voices: the source keeps time silently, as without a device.
            if (!m_backend->voiceLimitReported)
                Log::error("Audio: out of voices; further sources play silently");
            m_backend->voiceLimitReported = true;
            return;
        }
        // The voice stays with the source across stops and replays until sourceRelease. A source
        // that got none tries again at its next play.
        source.m_voice = v;
        // Positions count from the OpenAL listener itself, because sourceUpdate has already turned
        // them into the active listener's view.
        alSourcei(v, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    // Restart, never layer: stop (rewinding) first, then play the clip from its start.
    alSourceStop(source.m_voice);
    const std::shared_ptr<const AudioClip>& clip = source.m_clip;
    bool notReady = false;
    if (clip->streams()) {
        // Music: a queue of blocks from its stream; the first ones may take a moment.
        m_backend->restartStream(source, source.m_voice, source.loop);
        notReady = !clipReady(source);
    } else {
        // The voice may still carry the queue of a streaming clip played earlier; it must go
        // before a single buffer is attached.
        m_backend->dropStream(source, source.m_voice);
        // Waiting makes sense only with a worker to make the samples. A clip already on the device
        // needs none, even if its samples are no longer in memory.
        notReady = m_preparer && !clip->samplesReady() && !m_backend->hasBuffer(clip.get());
        // Not made yet: the worker makes it.
        if (notReady) m_preparer->add(clip);
    }
    if (notReady) {
        // The end of the frame in which it is ready starts it.
        if (!source.m_waitingForClip) m_waiting.push_back(&source);
        source.m_waitingForClip = true;
        return;
    }
    startVoice(source);
}

// Two blocks give a stream some reserve before it starts. A stream too short to fill two would
// wait for ever, so one that has ended counts as ready too.
bool AudioSystem::clipReady(const AudioSource& source) const {
    if (const Backend::Stream* st = m_backend->streamOf(source))
        return st->feed->ready() >= 2 || st->feed->ended();
    return source.m_clip->samplesReady() || m_backend->hasBuffer(source.m_clip.get());
}

// The voice must be stopped, as OpenAL refuses a new buffer on one that is playing or paused;
// sourcePlay sees to that. Both paths call sourceUpdate before playing, so the first samples
// already have the right gain, pitch and direction.
void AudioSystem::startVoice(AudioSource& source) {
    ALuint v = source.m_voice;
    if (Backend::Stream* st = m_backend->streamOf(source)) {
        m_backend->feedStream(*st, v);
        sourceUpdate(source);
        alSourcePlay(v);
        return;
    }
    ALuint buffer = m_backend->buffer(source.m_clip);
    ALint current = 0;
    alGetSourcei(v, AL_BUFFER, &current);
    if (static_cast<ALuint>(current) != buffer) alSourcei(v, AL_BUFFER, static_cast<ALint>(buffer));
    sourceUpdate(source);
    alSourceRewind(v);
    alSourcePlay(v);
}

void AudioSystem::startWaitingSources() {
    for (size_t i = 0; i < m_waiting.size();) {
        AudioSource* s = m_waiting[i];
        bool stopped = !s->m_waitingForClip || s->m_state == AudioSource::State::Stopped;
        // A source paused while it waits starts once it is resumed.
        if (!stopped && (s->m_state == AudioSource::State::Paused || !clipReady(*s))) {
            ++i;
            continue;
        }
        if (!stopped) startVoice(*s);
        s->m_waitingForClip = false;
        // Fills the gap with the last entry and leaves i where it is, so the moved entry is looked
        // at next. The order of waiting sources is not kept.
        m_waiting[i] = m_waiting.back();
        m_waiting.pop_back();
    }
}

void AudioSystem::sourceStop(AudioSource& source) {
    source.m_waitingForClip = false;
    source.m_state = AudioSource::State::Stopped;
    source.m_virtualTime = 0.0;
    if (m_backend && source.m_voice) {
        m_backend->bind();
        alSourceStop(source.m_voice);
    }
}

// A waiting source only changes state, as its voice has nothing to pause; startWaitingSources
// holds it back until it is resumed. Without a voice the state alone stops the clock, and
// m_virtualTime keeps the place.
void AudioSystem::sourcePause(AudioSource& source) {
    source.m_state = AudioSource::State::Paused;
    if (m_backend && source.m_voice && !source.m_waitingForClip) {
        m_backend->bind();
        alSourcePause(source.m_voice);
    }
}

void AudioSystem::sourceResume(AudioSource& source) {
    source.m_state = AudioSource::State::Playing;
    if (m_backend && source.m_voice && !source.m_waitingForClip) {
        m_backend->bind();
        // Brings the voice up to date before it sounds again, as the source or listener may have
        // changed since the last frame.
        sourceUpdate(source);
        alSourcePlay(source.m_voice);
    }
}

void AudioSystem::sourceRelease(AudioSource& source) {
    if (m_backend && source.m_voice) {
        m_backend->bind();
        ALuint v = source.m_voice;
        m_backend->dropStream(source, v);
        alSourceStop(v);
        alDeleteSources(1, &v);
    }
    source.m_voice = 0;
    source.m_state = AudioSource::State::Stopped;
    if (source.m_waitingForClip) {
        m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), &source), m_waiting.end());
        source.m_waitingForClip = false;
    }
    if (source.m_registered) {
        auto it = std::find(m_sources.begin(), m_sources.end(), &source);
        if (it != m_sources.end()) m_sources.erase(it);
        source.m_registered = false;
    }
    // The last source of a long clip lets the device's copy go.
    const AudioClip* clip = source.m_clip.get();
    // Runs after this source has left m_sources, so it does not count itself, and after its voice
    // is deleted, since OpenAL will not delete a buffer still attached to a source.
    if (m_backend && clip && std::none_of(m_sources.begin(), m_sources.end(), [&](AudioSource* s) {
            return s->m_clip.get() == clip;
        }))
        m_backend->dropLongBuffer(clip);
}

// Works out distance fade and panning here and hands OpenAL just a gain and a unit direction. With
// a blend of 0 the transforms are not read and the voice stays centred.
void AudioSystem::sourceUpdate(AudioSource& source) {
    if (!m_backend || !source.m_voice) return;
    m_backend->bind();
    ALuint v = source.m_voice;
    float volume = sourceVolume(source);
    float pitch = source.effectivePitch(m_slowMotion);
    float blend = std::isfinite(source.spatialBlend) ? std::clamp(source.spatialBlend, 0.0f, 1.0f) : 0.0f;
    Vector3 direction;
    float gain = volume;
    if (blend > 0.0f) {
        // Where the source is as the listener hears it: x right, y up, z ahead.
        Vector3 offset = source.transform().position();
        Quaternion facing;
        if (AudioListener* l = activeListener()) {
            offset = offset - l->transform().position();
            facing = l->transform().rotation();
        }
        Vector3 local = facing.inverse() * offset;
        float distance = local.magnitude();
        // The lower bound keeps the fade from dividing by zero, and maxD is held at or above minD
        // so the fade stays at 1 or less.
        float minD = std::max(source.minDistance, 1e-3f);
        float maxD = std::max(source.maxDistance, minD);
        // Full volume up to minD, then inverse distance, and constant beyond maxD rather than
        // silent. With minD 2, maxD 50 and distance 8 the fade is 0.25; a blend of 0.5 then gives
        // 0.5 + 0.5 × 0.25 = 0.625 of the volume.
        float fade = distance <= minD ? 1.0f : minD / std::min(distance, maxD);
        gain = volume * ((1.0f - blend) + blend * fade);
        if (distance > 1e-4f) direction = local / distance;
    }
    alSourcef(v, AL_GAIN, gain);
    alSourcef(v, AL_PITCH, pitch);
    // A stream loops by its feed going round; OpenAL looping would repeat the queue.
    Backend::Stream* st = m_backend->streamOf(source);
    if (st) st->feed->setLoop(source.loop);
    alSourcei(v, AL_LOOPING, source.loop && !st ? AL_TRUE : AL_FALSE);
    // Only the direction pans (OpenAL makes no distance fade here). A blend below 1 draws the
    // direction towards straight ahead, which sounds like a 2D source; OpenAL is right-handed
    // with −Z ahead, where our Z is ahead.
    Vector3 heard = Vector3::lerp(Vector3::forward(), direction, blend);
    // A source on the listener has no direction, and one straight behind at blend 0.5 cancels out
    // against forward. Neither can be normalized, so both are placed at the origin, which is
    // centred.
    if (blend > 0.0f && direction.sqrMagnitude() > 0.0f && heard.sqrMagnitude() > 1e-6f) {
        heard = heard.normalized();
        alSource3f(v, AL_POSITION, heard.x, heard.y, -heard.z);
    } else {
        alSource3f(v, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
}

// Asks OpenAL rather than trusting m_state, which stays Playing after a one-shot ends until
// onEndOfFrame notices. A source without a voice is taken at its state, because onInputPhase stops
// it on time.
bool AudioSystem::sourceIsPlaying(const AudioSource& source) const {
    if (source.m_state != AudioSource::State::Playing) return false;
    if (source.m_waitingForClip) return true;
    if (m_backend && source.m_voice) {
        m_backend->bind();
        // A stream that ran dry in a long frame goes on at the end of it; one that ended is over.
        if (const Backend::Stream* st = m_backend->streamOf(source))
            if (!st->queued.empty() || !st->feed->ended()) return true;
        ALint state = AL_STOPPED;
        alGetSourcei(source.m_voice, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    return true;
}

bool AudioSystem::sourceIsPaused(const AudioSource& source) const {
    return source.m_state == AudioSource::State::Paused;
}

double AudioSystem::sourceTime(const AudioSource& source) const {
    if (source.m_state == AudioSource::State::Stopped || source.m_waitingForClip) return 0.0;
    if (m_backend && source.m_voice) {
        m_backend->bind();
        ALint state = AL_STOPPED;
        alGetSourcei(source.m_voice, AL_SOURCE_STATE, &state);
        if (const Backend::Stream* st = m_backend->streamOf(source)) {
            // Where the stream is: the blocks played so far and the offset in the queue.
            ALint offset = 0;
            if (state == AL_PLAYING || state == AL_PAUSED)
                alGetSourcei(source.m_voice, AL_SAMPLE_OFFSET, &offset);
            size_t frames = source.m_clip->frames();
            // The played count keeps growing over loops, so the remainder gives the place in the
            // clip: frame 463050 of a 441000-frame clip at 44100 Hz is frame 22050, or 0.5 s.
            size_t at = st->playedFrames + static_cast<size_t>(std::max(offset, 0));
            return frames ? static_cast<double>(at % frames) / source.m_clip->sampleRate() : 0.0;
        }
        if (state == AL_STOPPED || state == AL_INITIAL) return 0.0;
        ALfloat seconds = 0.0f;
        alGetSourcef(source.m_voice, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    return source.m_virtualTime;
}

// Removing first moves a listener that is enabled again to the back, where activeListener() looks,
// and avoids a second entry. When the last one is disabled, the one enabled before it takes over.
void AudioSystem::listenerEnabled(AudioListener& listener) {
    listenerDisabled(listener);
    m_listeners.push_back(&listener);
}

void AudioSystem::listenerDisabled(AudioListener& listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), &listener), m_listeners.end());
}

// Stores the factor only; voices take it up at their next sourceUpdate, normally at the end of the
// frame. A value that is not finite turns slow motion off.
void AudioSystem::setSlowMotion(float factor) {
    m_slowMotion = std::isfinite(factor) ? std::clamp(factor, 0.01f, 1.0f) : 1.0f;
}

void AudioSystem::onInputPhase() {
    // Sources without a voice keep time by the frame's unscaled delta.
    double dt = engine().time().unscaledDeltaTime();
    for (AudioSource* s : m_sources) {
        if (s->m_voice || s->m_state != AudioSource::State::Playing || !s->m_clip) continue;
        double length = s->m_clip->length();
        float pitch = s->effectivePitch(m_slowMotion);
        s->m_virtualTime += dt * pitch;
        if (s->m_virtualTime < length) continue;
        // Keeps the overshoot: a 2 s loop that reaches 2.05 s goes on at 0.05 s. A clip of zero
        // length stops even when looping, as fmod by zero gives NaN.
        if (s->loop && length > 0.0) {
            s->m_virtualTime = std::fmod(s->m_virtualTime, length);
        } else {
            s->m_state = AudioSource::State::Stopped;
            s->m_virtualTime = 0.0;
        }
    }
}

// Streams are refilled before the check for ended sounds, so one that merely ran dry is playing
// again by then. Paused sources are updated too, while stopped ones are skipped.
void AudioSystem::onEndOfFrame() {
    if (!m_backend) return;
    m_backend->bind();
    if (!m_waiting.empty()) startWaitingSources();
    feedStreams();
    // Follow the objects: volume, pitch, loop and place of every sounding voice; notice the
    // one-shots that have ended.
    for (AudioSource* s : m_sources) {
        if (!s->m_voice || s->m_state == AudioSource::State::Stopped) continue;
        if (s->m_state == AudioSource::State::Playing && !sourceIsPlaying(*s)) {
            s->m_state = AudioSource::State::Stopped;
            continue;
        }
        sourceUpdate(*s);
    }
}

}  // namespace rw
