#pragma once
// A sound on a scene object: plays one clip, in 2D (the same in both ears, at any distance) or in
// 3D (panned and quieter with distance from the listener, following its object). Play always
// starts the clip from its beginning — a playing source restarts rather than layering a second
// copy. Enabling a source with playOnCreate starts it; disabling it stops it.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace rw {

class AudioClip;
class AudioSystem;

/// Which volume control a source answers to besides its own volume (see AudioSystem::setGroupVolume).
enum class AudioGroup { Effects, Music };

class AudioSource : public Component {
public:
    /// The clip by name: a sound of the sound set ("engine_loop", see SoundSet) or a WAV/Ogg file
    /// under the assets folder ("sounds/horn.wav"). Resolved when the source plays. Default "".
    std::string clip;
    /// Loudness, 0–1. Default 1.
    float volume = 1.0f;
    /// The volume group: the source plays at volume × the group's volume. Default Effects.
    AudioGroup group = AudioGroup::Effects;
    /// Speed and pitch factor: 2 plays an octave higher and twice as fast. May change while
    /// playing. Clamped to 0.01–8. Default 1.
    float pitch = 1.0f;
    /// Starts again from the beginning at the end of the clip. Default false.
    bool loop = false;
    /// Starts playing whenever the source becomes enabled (its object activated, the component
    /// enabled). Default true.
    bool playOnCreate = true;
    /// 0: 2D; 1: fully 3D; in between, the distance fade and the panning are blended in. Default 0.
    float spatialBlend = 0.0f;
    /// Metres: closer than this a 3D source plays at full volume. Default 1.
    float minDistance = 1.0f;
    /// Metres: beyond this a 3D source gets no quieter (inverse-distance fade in between). Default 500.
    float maxDistance = 500.0f;
    /// Keeps its pitch in slow motion (see AudioSystem::setSlowMotion). Default false.
    bool ignoreSlowMotion = false;
    /// The pitch played: `pitch` (clamped to 0.01–8) times the audio system's slow-motion factor,
    /// unless the source ignores it.
    float effectivePitch(float slowMotion) const;

    /// Starts the clip from its beginning (restarting it when it is already playing).
    void Play();
    void Stop();
    /// Holds the clip where it is; UnPause goes on from there, Play starts it over.
    void Pause();
    void UnPause();
    bool isPlaying() const;
    bool isPaused() const;
    /// Position in the clip, seconds (0 when stopped).
    double time() const;

    /// Plays this clip instead of the named one (generated sounds, tests).
    void setClip(std::shared_ptr<const AudioClip> clip);
    /// The clip the source plays (resolved from `clip` on the first Play), or nullptr.
    const std::shared_ptr<const AudioClip>& clipData() const { return m_clip; }

    /// Set a field and apply it to the playing sound at once (the fields themselves are applied
    /// at the end of the frame).
    void setVolume(float v);
    void setPitch(float p);
    void setLoop(bool on);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class AudioSystem;
    enum class State { Stopped, Playing, Paused };
    bool resolveClip();

    AudioSystem* m_system = nullptr;  // set on first use
    std::shared_ptr<const AudioClip> m_clip;
    std::string m_resolvedName;
    bool m_clipSetDirectly = false;
    std::string m_reportedName;  // the last bad clip name said in the log
    bool m_warnedInactive = false;
    State m_state = State::Stopped;
    uint32_t m_voice = 0;           // the OpenAL source name (0 without one)
    double m_virtualTime = 0.0;     // position in the clip without an output, seconds
    bool m_registered = false;      // in the audio system's list of sources
    bool m_waitingForClip = false;  // played, starts once its clip is made (see AudioSystem)
};

}  // namespace rw

RW_ENUM_NAMES(rw::AudioGroup, "Effects", "Music");
