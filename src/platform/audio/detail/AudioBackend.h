#pragma once
// The OpenAL side of the audio system: the device and context, the clips' buffers, the voices and
// the music streams. Private to the audio subsystem; AudioSystem.cpp drives it.

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <deque>
#include <memory>
#include <unordered_map>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/StreamFeeder.h"
#include "platform/core/Log.h"

namespace rw {

/// Music and other long sounds: made only when played (a scene holds music it may never play) and
/// let go when nothing plays them.
inline bool isLong(const AudioClip& clip) {
    return clip.length() >= 5.0;
}

struct AudioSystem::Backend {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    bool voiceLimitReported = false;
    // A device keeps its own copy of each clip it plays: the generated clips' samples are freed
    // once handed over (made again if ever asked for). Loopback rendering (tests) keeps them.
    bool releaseUploaded = false;
    struct Buffer {
        ALuint name = 0;
        std::shared_ptr<const AudioClip> clip;  // keeps the clip (and so the key) alive
    };
    std::map<const AudioClip*, Buffer> buffers;

    // A voice playing a streamed clip: a short queue of buffers refilled from its feed.
    struct Stream {
        static constexpr int kBuffers = 4;
        std::shared_ptr<StreamFeed> feed;
        ALuint names[kBuffers] = {};
        std::vector<ALuint> idle;    // buffers not in the voice's queue
        std::deque<size_t> queued;   // frames of each queued buffer, oldest first
        size_t playedFrames = 0;     // frames of the buffers played since the start
        std::vector<int16_t> block;  // scratch
    };
    std::unordered_map<const AudioSource*, Stream> streams;
    std::unique_ptr<StreamFeeder> feeder;  // Device output; loopback fills on the caller's thread

    Stream* streamOf(const AudioSource& s) {
        auto it = streams.find(&s);
        return it == streams.end() ? nullptr : &it->second;
    }

    // Empties the voice's queue and starts its feed over from the clip's first frame.
    Stream& restartStream(const AudioSource& source, ALuint voice, bool loop) {
        alSourceStop(voice);
        alSourcei(voice, AL_BUFFER, 0);
        Stream* st = streamOf(source);
        if (st && &st->feed->clip() != source.clipData().get()) {
            dropStream(source, 0);
            st = nullptr;
        }
        if (!st) {
            st = &streams[&source];
            st->feed = std::make_shared<StreamFeed>(source.clipData());
            alGenBuffers(Stream::kBuffers, st->names);
            if (feeder) feeder->add(st->feed);
        }
        st->feed->restart(loop);
        st->idle.assign(st->names, st->names + Stream::kBuffers);
        st->queued.clear();
        st->playedFrames = 0;
        if (feeder)
            feeder->wake();
        else
            while (st->feed->fillOne()) {
            }
        return *st;
    }

    // Frees a voice's stream (its queue must be empty or the voice stopped).
    void dropStream(const AudioSource& source, ALuint voice) {
        auto it = streams.find(&source);
        if (it == streams.end()) return;
        if (voice) {
            alSourceStop(voice);
            alSourcei(voice, AL_BUFFER, 0);
        }
        if (feeder) feeder->remove(it->second.feed.get());
        alDeleteBuffers(Stream::kBuffers, it->second.names);
        streams.erase(it);
    }

    // Moves played buffers back to idle and queues the ready blocks; true while it has sound.
    bool feedStream(Stream& st, ALuint voice) {
        ALint processed = 0;
        alGetSourcei(voice, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0 && !st.queued.empty(); --processed) {
            ALuint b = 0;
            alSourceUnqueueBuffers(voice, 1, &b);
            st.playedFrames += st.queued.front();
            st.queued.pop_front();
            st.idle.push_back(b);
        }
        if (!feeder)
            while (st.feed->fillOne()) {
            }
        const AudioClip& clip = st.feed->clip();
        bool took = false;
        while (!st.idle.empty() && st.feed->take(st.block)) {
            ALuint b = st.idle.back();
            st.idle.pop_back();
            alBufferData(b, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, st.block.data(),
                         static_cast<ALsizei>(st.block.size() * sizeof(int16_t)), clip.sampleRate());
            alSourceQueueBuffers(voice, 1, &b);
            st.queued.push_back(st.block.size() / static_cast<size_t>(clip.channels()));
            took = true;
        }
        if (took && feeder) feeder->wake();
        return !st.queued.empty();
    }

    ~Backend() {
        feeder.reset();
        if (context) {
            bind();
            for (auto& [source, st] : streams) alDeleteBuffers(Stream::kBuffers, st.names);
            streams.clear();
            for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.name);
            buffers.clear();
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    // OpenAL's current context is per process: every engine makes its own current before a call.
    void bind() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    bool finishContext(const ALCint* attributes) {
        context = alcCreateContext(device, attributes);
        if (!context) return false;
        bind();
        // Our own gain does the distance fade; OpenAL only pans (see place()).
        alDistanceModel(AL_NONE);
        alDopplerFactor(0.0f);
        return true;
    }

    bool openDevice(std::string& why) {
        device = alcOpenDevice(nullptr);
        if (!device) {
            why = "no sound device could be opened";
            return false;
        }
        // The game uses no effect slots: a voice without sends is smaller.
        const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
        if (!finishContext(attributes)) {
            why = "the sound device refused a context";
            return false;
        }
        releaseUploaded = true;
        return true;
    }

    bool openLoopback(int rate, std::string& why) {
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
            why = "OpenAL has no loopback device";
            return false;
        }
        auto openLoop = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!openLoop || !renderSamples) {
            why = "OpenAL has no loopback device";
            return false;
        }
        device = openLoop(nullptr);
        if (!device) {
            why = "the loopback device could not be opened";
            return false;
        }
        // Plain stereo float frames: no limiter, no HRTF, so tests see the mix itself.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,
                                     rate,
                                     ALC_HRTF_SOFT,
                                     ALC_FALSE,
                                     ALC_OUTPUT_LIMITER_SOFT,
                                     ALC_FALSE,
                                     0};
        if (!finishContext(attributes)) {
            why = "the loopback device refused a stereo float context";
            return false;
        }
        return true;
    }

    bool hasBuffer(const AudioClip* clip) const { return buffers.count(clip) > 0; }

    /// Deletes a long clip's buffer (no voice may hold it): the memory of music goes back once
    /// nothing plays it. Short clips stay, so a sound played again costs nothing.
    void dropLongBuffer(const AudioClip* clip) {
        auto it = buffers.find(clip);
        if (it == buffers.end() || !isLong(*it->second.clip)) return;
        alDeleteBuffers(1, &it->second.name);
        buffers.erase(it);
    }

    ALuint buffer(const std::shared_ptr<const AudioClip>& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) return it->second.name;
        const std::vector<int16_t>& samples = clip->samples();
        ALuint name = 0;
        alGetError();
        alGenBuffers(1, &name);
        if (alGetError() != AL_NO_ERROR) return 0;
        alBufferData(name, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip->sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &name);
            return 0;
        }
        if (releaseUploaded) {
            clip->releaseSamples();
#ifdef __GLIBC__
            // A big clip's samples sit in the heap of the worker that made them: give them back.
            if (samples.capacity() == 0 && clip->frames() * clip->channels() * sizeof(int16_t) > (1u << 20))
                malloc_trim(0);
#endif
        }
        buffers[clip.get()] = {name, clip};
        return name;
    }
};

}  // namespace rw
