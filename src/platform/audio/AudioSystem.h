#pragma once
// The engine's sound: owns the OpenAL device and context of one Engine, the clips its sources
// have asked for, the global listener volume, and the voices of the playing sources.
//
// Outputs:
//   Device    the default sound device (a windowed engine). When no device can be opened the
//             system falls back to None with one log line. A generated sound is made on a worker
//             thread when a source that plays it is enabled (only what a scene uses is ever made);
//             a Play that comes before it is ready starts the sound at the end of the frame in
//             which it becomes ready, so no frame waits for a sound to be rendered. The device
//             keeps the only copy of a sound once it has it; a long sound (music) is let go when
//             the last source that plays it is destroyed. A clip that streams (the music) is never
//             held whole: a worker makes it a few blocks ahead of a short queue on the voice.
//   Loopback  OpenAL Soft's loopback device: nothing reaches a speaker, and renderLoopback()
//             mixes the next frames into a buffer (tests).
//   None      headless: no OpenAL at all. Everything still works silently and reports its state
//             truthfully: a playing source advances through its clip in unscaled engine time
//             (the frame deltas the engine is stepped with) times its pitch, and stops at the end
//             of a one-shot clip; a looping one keeps playing.
//
// A source's 3D position is relative to the active AudioListener (the most recently enabled
// one, normally on the main camera); with none, the listener sits at the origin facing +Z.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/EngineSystem.h"

namespace rw {

class AudioListener;
class AudioSource;
class ClipPreparer;

enum class AudioOutput { None, Device, Loopback };

class AudioSystem : public EngineSystem {
public:
    /// The default sound device for a windowed engine, None for a headless one.
    explicit AudioSystem(Engine& engine);
    /// A chosen output; `loopbackRate` is the loopback device's frame rate (stereo float frames).
    AudioSystem(Engine& engine, AudioOutput output, int loopbackRate = 44100);
    ~AudioSystem() override;

    /// The output really in use (None when a device was asked for but could not be opened).
    AudioOutput output() const { return m_output; }
    bool hasOutput() const { return m_output != AudioOutput::None; }

    /// The global listener volume 0–1: scales every sound at once (0 mutes).
    float listenerVolume() const { return m_listenerVolume; }
    void setListenerVolume(float volume);
    /// The volume 0–1 of a group of sources (music, effects), applied on top of each source's own
    /// volume and under the listener volume, so muting still silences everything. Default 1.
    float groupVolume(AudioGroup group) const;
    /// Sets a group's volume (clamped to 0–1; NaN gives 0) and applies it to its playing sources now.
    void setGroupVolume(AudioGroup group, float volume);
    /// What a source plays at before any distance fade: its volume × its group's volume.
    float sourceVolume(const AudioSource& source) const;
    /// Slow motion heard: every source's pitch (and speed) times `factor` (0.01–1; 1 = off),
    /// except sources that ignore it. The game sets it with its slow-motion time scale.
    void setSlowMotion(float factor);
    float slowMotion() const { return m_slowMotion; }

    /// A clip by name: a sound of the SoundSet ("crash"), a clip added with addClip, or a WAV or
    /// Ogg file under the assets folder ("sounds/horn.wav"). nullptr when there is none, with the
    /// reason in `why` (or, without `why`, in one error line per name); cached either way.
    std::shared_ptr<const AudioClip> clip(std::string_view name, std::string* why = nullptr);
    /// Makes a clip available by its name to this engine's sources (generated or test clips).
    void addClip(std::shared_ptr<const AudioClip> clip);
    /// Starts making a short generated clip's samples on the worker ahead of its first play
    /// (Device output; the other outputs make them when they play). Nothing happens to a clip that
    /// is ready or already on the device, nor to music (5 s or longer: made when it plays).
    void prepare(const std::shared_ptr<const AudioClip>& clip);

    /// Loopback output only: mixes the next `frames` stereo frames (interleaved floats, 2 per
    /// frame) into `out`. False (and `out` untouched) for the other outputs.
    bool renderLoopback(float* out, int frames);
    int loopbackRate() const { return m_loopbackRate; }

    /// The listener that 3D sources are heard from, or nullptr.
    AudioListener* activeListener() const { return m_listeners.empty() ? nullptr : m_listeners.back(); }

    /// Sources the system keeps track of (every one that has played and still exists).
    size_t voiceCount() const { return m_sources.size(); }

    // --- used by AudioSource and AudioListener
    void sourcePlay(AudioSource& source);
    void sourceStop(AudioSource& source);
    void sourcePause(AudioSource& source);
    void sourceResume(AudioSource& source);
    void sourceRelease(AudioSource& source);
    /// Pushes volume, pitch, loop and position to the voice now.
    void sourceUpdate(AudioSource& source);
    bool sourceIsPlaying(const AudioSource& source) const;
    bool sourceIsPaused(const AudioSource& source) const;
    double sourceTime(const AudioSource& source) const;
    void listenerEnabled(AudioListener& listener);
    void listenerDisabled(AudioListener& listener);

    void onInputPhase() override;
    void onEndOfFrame() override;

private:
    struct Backend;
    void open(AudioOutput output);
    void registerSource(AudioSource& source);
    void applyListenerVolume();
    /// Gives the voice its clip's buffer and plays it from the start.
    void startVoice(AudioSource& source);
    /// Starts the sources whose clip was not made when they were played, once it is.
    void startWaitingSources();
    /// True when the source's clip can start: made, on the device, or its stream's first blocks ready.
    bool clipReady(const AudioSource& source) const;
    /// Hands the playing streams the blocks made for them.
    void feedStreams();

    AudioOutput m_output = AudioOutput::None;
    int m_loopbackRate = 44100;
    float m_listenerVolume = 1.0f;
    float m_groupVolumes[2] = {1.0f, 1.0f};  // by AudioGroup
    float m_slowMotion = 1.0f;
    std::unique_ptr<Backend> m_backend;
    std::vector<AudioSource*> m_sources;
    std::vector<AudioListener*> m_listeners;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> m_clips;
    std::map<std::string, std::string, std::less<>> m_clipErrors;
    std::unique_ptr<ClipPreparer> m_preparer;  // Device output only
    std::vector<AudioSource*> m_waiting;       // played before their clip was made
};

}  // namespace rw
