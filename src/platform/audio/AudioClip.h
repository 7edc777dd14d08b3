#pragma once
// A piece of sound: 16-bit PCM, mono or stereo, at its own sample rate. Loaded from a WAV or Ogg
// Vorbis file, built from samples, or generated on first use (the procedural sound set), and
// shared by every source that plays it. A clip never changes once made. A generated clip may also
// be streamed: made a block at a time, never held whole (music on a sound device).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/SoundStream.h"

namespace rw {

class AudioClip {
public:
    /// Makes the interleaved samples of a generated clip.
    using Generator = std::function<std::vector<int16_t>()>;
    /// Opens a stream of the same samples as floats, a block at a time.
    using StreamOpener = std::function<std::unique_ptr<SoundStream>()>;

    /// A clip of ready samples: interleaved, `channels` 1 or 2.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);
    /// A clip whose `frames` frames are made by `generate` the first time the samples are needed
    /// (its length is known before). A generator giving another size is padded with silence or cut.
    AudioClip(std::string name, int sampleRate, int channels, size_t frames, Generator generate,
              StreamOpener stream = {});
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// A clip from float samples (−1 … 1, interleaved); values beyond full scale are clamped.
    static std::shared_ptr<AudioClip> fromFloat(std::string name, int sampleRate, int channels,
                                                std::span<const float> interleaved);
    /// Loads a .wav or .ogg file; nullptr with the reason in `error`.
    static std::shared_ptr<AudioClip> load(const std::string& path, std::string& error);
    /// Decodes a RIFF WAVE file (PCM 8/16/24/32-bit or float 32/64-bit, 1 or 2 channels).
    static std::shared_ptr<AudioClip> decodeWav(std::string name, std::span<const uint8_t> bytes,
                                                std::string& error);
    /// Decodes an Ogg Vorbis file (1 or 2 channels).
    static std::shared_ptr<AudioClip> decodeOgg(std::string name, std::span<const uint8_t> bytes,
                                                std::string& error);

    /// The clip as a 16-bit PCM WAV file.
    std::vector<uint8_t> encodeWav() const;
    bool saveWav(const std::string& path, std::string& error) const;

    const std::string& name() const { return m_name; }
    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    size_t frames() const { return m_frames; }
    /// Length in seconds at pitch 1.
    double length() const { return static_cast<double>(m_frames) / m_sampleRate; }
    /// Interleaved samples; a generated clip makes them now if this is the first use.
    const std::vector<int16_t>& samples() const;
    /// One sample as −1 … 1.
    float sample(size_t frame, int channel = 0) const;
    /// True once the samples exist (always, for a clip that is not generated).
    bool samplesReady() const;
    /// True for a clip that can be streamed.
    bool streams() const { return static_cast<bool>(m_stream); }
    /// A new stream of the clip from its first frame (nullptr when it does not stream); costly:
    /// open it off the frame.
    std::unique_ptr<SoundStream> openStream() const { return m_stream ? m_stream() : nullptr; }
    /// Makes a generated clip's samples if they were never made (a warm-up; a clip whose samples
    /// were released stays released).
    void prepare() const;
    /// Frees a generated clip's samples once a copy lives elsewhere (an audio device's buffer); a
    /// later samples() makes them again, the same. Nothing happens to a clip that is not generated.
    /// The caller must hold no reference from samples().
    void releaseSamples() const;

private:
    std::string m_name;
    int m_sampleRate;
    int m_channels;
    size_t m_frames;
    mutable std::vector<int16_t> m_samples;
    Generator m_generate;
    StreamOpener m_stream;
    mutable std::mutex m_generateMutex;  // held while the samples are made or freed
    mutable std::atomic<bool> m_ready{false};
    mutable bool m_made = false;  // made at least once
};

}  // namespace rw
