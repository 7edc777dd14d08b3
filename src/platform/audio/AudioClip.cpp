/*
 * Turns WAV files, Ogg Vorbis files, float samples or a generator's output into interleaved 16-bit
 * PCM, and writes that PCM back out as WAV. Loading picks a decoder by file extension, and both
 * decoders end in the constructor that takes ready samples. A generated clip starts with only its
 * frame count: samples() runs the generator on demand under a mutex, and releaseSamples() drops
 * the result so that a later call runs it again. m_ready tells whether the samples exist now,
 * m_made whether they were ever made. A failed load or decode returns nullptr with the reason in
 * the error string.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/audio/SoundStream.h"
#include "platform/audio/VorbisDecoder.h"

namespace rw {

namespace {

// Built byte by byte, so the pointer needs no alignment and the host's byte order does not matter:
// 0x44 0xAC gives 0xAC44, which is 44100. The caller must have checked that the bytes exist.
uint16_t readU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// Scales by 32767 so that +1 still fits in 16 bits: 0.5 becomes 16384 (16383.5 rounded away from
// zero) and -1 becomes -32767.
int16_t toPcm16(float v) {
    if (!(v == v)) v = 0.0f;  // NaN becomes silence
    v = std::clamp(v, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lround(v * 32767.0f));
}

// Only s is lowered, so the suffix must be passed in lower case: "HORN.WAV" matches ".wav".
bool endsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

// Cuts the folders first, so a dot in a folder name is not taken for the extension:
// "sounds/horn.wav" gives "horn". Only the last dot counts, so "a.b.ogg" gives "a.b".
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : m_name(std::move(name)),
      m_sampleRate(sampleRate > 0 ? sampleRate : 44100),
      m_channels(channels == 2 ? 2 : 1),
      m_samples(std::move(samples)),
      m_ready(true) {
    // Drops an incomplete last frame: 5 stereo samples become 4, which is 2 frames.
    m_samples.resize(m_samples.size() - m_samples.size() % static_cast<size_t>(m_channels));
    m_frames = m_samples.size() / static_cast<size_t>(m_channels);
}

// Leaves m_samples empty and m_ready false; the frame count is taken as given, so the length is
// known without running the generator.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, size_t frames, Generator generate,
                     StreamOpener stream)
    : m_name(std::move(name)),
      m_sampleRate(sampleRate > 0 ? sampleRate : 44100),
      m_channels(channels == 2 ? 2 : 1),
      m_frames(frames),
      m_generate(std::move(generate)),
      m_stream(std::move(stream)) {}

std::shared_ptr<AudioClip> AudioClip::fromFloat(std::string name, int sampleRate, int channels,
                                                std::span<const float> interleaved) {
    std::vector<int16_t> pcm(interleaved.size());
    for (size_t i = 0; i < interleaved.size(); ++i) pcm[i] = toPcm16(interleaved[i]);
    return std::make_shared<AudioClip>(std::move(name), sampleRate, channels, std::move(pcm));
}

const std::vector<int16_t>& AudioClip::samples() const {
    // The acquire load pairs with the release store below: a thread that sees true also sees the
    // finished samples, and skips the lock.
    if (m_generate && !m_ready.load(std::memory_order_acquire)) {
        std::lock_guard lock(m_generateMutex);
        // Checked again under the lock, because another thread may have made the samples while
        // this one waited. The mutex already orders the accesses, so relaxed is enough.
        if (!m_ready.load(std::memory_order_relaxed)) {
            std::vector<int16_t> made = m_generate();
            // Keeps the sample count in step with m_frames, which callers may already have used.
            made.resize(m_frames * static_cast<size_t>(m_channels), 0);
            m_samples = std::move(made);
            m_made = true;
            // Set only after m_samples is filled, since readers on the fast path take no lock.
            m_ready.store(true, std::memory_order_release);
        }
    }
    return m_samples;
}

void AudioClip::prepare() const {
    if (!m_generate) return;
    {
        // This lock must end before samples() is called, which takes the same non-recursive mutex
        // and would otherwise deadlock.
        std::lock_guard lock(m_generateMutex);
        // Tests m_made, not m_ready, so a clip that was released on purpose is not generated
        // again.
        if (m_made) return;
    }
    samples();
}

void AudioClip::releaseSamples() const {
    if (!m_generate) return;
    std::lock_guard lock(m_generateMutex);
    m_ready.store(false, std::memory_order_release);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<int16_t>().swap(m_samples);
}

bool AudioClip::samplesReady() const {
    return !m_generate || m_ready.load(std::memory_order_acquire);
}

// The channel is clamped, so asking a mono clip for channel 1 reads channel 0. A frame past the
// end reads as silence. Dividing by 32768 maps -32768 to exactly -1.
float AudioClip::sample(size_t frame, int channel) const {
    const std::vector<int16_t>& s = samples();
    size_t i =
        frame * static_cast<size_t>(m_channels) + static_cast<size_t>(std::clamp(channel, 0, m_channels - 1));
    return i < s.size() ? static_cast<float>(s[i]) / 32768.0f : 0.0f;
}

std::shared_ptr<AudioClip> AudioClip::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::shared_ptr<AudioClip> clip;
    if (endsWith(path, ".wav"))
        clip = decodeWav(baseName(path), bytes, error);
    else if (endsWith(path, ".ogg"))
        clip = decodeOgg(baseName(path), bytes, error);
    else
        error = "not a .wav or .ogg file";
    if (!clip) error = path + ": " + error;
    return clip;
}

// Collects the format and data chunks in one pass, in whichever order they come, then validates
// the format before converting any sample. If a chunk type repeats, the last one read counts.
std::shared_ptr<AudioClip> AudioClip::decodeWav(std::string name, std::span<const uint8_t> bytes,
                                                std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return nullptr;
    }
    // Walk the chunks, never trusting a size to stay inside the file.
    const uint8_t* fmt = nullptr;
    size_t fmtSize = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // Needs a whole 8-byte chunk header; fewer trailing bytes end the walk.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        size_t size = readU32(chunk + 4);
        // Cannot wrap below zero, because the loop condition guarantees pos + 8 is within the
        // file.
        size_t available = bytes.size() - (pos + 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size > available) {
                error = "the format chunk runs past the end of the file";
                return nullptr;
            }
            fmt = chunk + 8;
            fmtSize = size;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A truncated file (or a streaming writer's placeholder size) keeps what is there.
            data = chunk + 8;
            dataSize = std::min(size, available);
        }
        if (size > available) break;
        // Chunks are padded to an even length, and the pad byte is not part of the size: a 5-byte
        // chunk advances pos by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    if (!fmt || fmtSize < 16) {
        error = "no format chunk";
        return nullptr;
    }
    if (!data) {
        error = "no data chunk";
        return nullptr;
    }
    uint16_t format = readU16(fmt);
    int channels = readU16(fmt + 2);
    uint32_t rate = readU32(fmt + 4);
    uint16_t blockAlign = readU16(fmt + 12);
    int bits = readU16(fmt + 14);
    if (format == 0xFFFE) {  // WAVE_FORMAT_EXTENSIBLE: the real format is the sub-format's first field
        if (fmtSize < 40) {
            error = "short extensible format chunk";
            return nullptr;
        }
        // Offset 24 follows the 16 basic bytes, a 2-byte extension size, 2 bytes of valid bits and
        // a 4-byte channel mask.
        format = readU16(fmt + 24);
    }
    bool isFloat = format == 3;
    if (format != 1 && !isFloat) {
        error = "unsupported WAV encoding " + std::to_string(format) + " (PCM or float only)";
        return nullptr;
    }
    if (channels < 1 || channels > 2) {
        error = std::to_string(channels) + " channels (1 or 2 supported)";
        return nullptr;
    }
    if (rate < 1000 || rate > 384000) {
        error = "sample rate " + std::to_string(rate) + " out of range";
        return nullptr;
    }
    bool bitsOk =
        isFloat ? (bits == 32 || bits == 64) : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    // The block size must match exactly, for example 2 * 16 / 8 = 4 for 16-bit stereo. This also
    // rules out a zero blockAlign, by which the data size is divided below.
    if (!bitsOk || blockAlign != channels * bits / 8) {
        error = "unsupported sample size " + std::to_string(bits) + " bits";
        return nullptr;
    }
    size_t bytesPerSample = static_cast<size_t>(bits / 8);
    // Counts whole blocks only: 10 bytes of 16-bit stereo hold 2 blocks, so 4 samples, and the
    // last 2 bytes are ignored.
    size_t count = (dataSize / blockAlign) * static_cast<size_t>(channels);
    std::vector<int16_t> pcm(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + i * bytesPerSample;
        int16_t v = 0;
        if (isFloat && bits == 32) {
            float f;
            // Copied rather than read through a cast pointer, as p may not be aligned for a float.
            std::memcpy(&f, p, 4);
            v = toPcm16(f);
        } else if (isFloat) {
            double d;
            std::memcpy(&d, p, 8);
            v = toPcm16(static_cast<float>(d));
        } else if (bits == 8) {
            // 8-bit WAV is unsigned with silence at 128, so 0 becomes -32768 and 255 becomes
            // 32512.
            v = static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
        } else if (bits == 16) {
            v = static_cast<int16_t>(readU16(p));
        } else if (bits == 24) {
            // Keeps the upper two of three little-endian bytes; the lowest is cut off, not
            // rounded.
            v = static_cast<int16_t>(p[1] | (p[2] << 8));
        } else {
            v = static_cast<int16_t>(readU16(p + 2));
        }
        pcm[i] = v;
    }
    if (pcm.empty()) {
        error = "no samples";
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), static_cast<int>(rate), channels, std::move(pcm));
}

std::shared_ptr<AudioClip> AudioClip::decodeOgg(std::string name, std::span<const uint8_t> bytes,
                                                std::string& error) {
    int channels = 0, rate = 0;
    std::vector<int16_t> pcm;
    if (!detail::decodeVorbis(bytes, channels, rate, pcm, error)) return nullptr;
    return std::make_shared<AudioClip>(std::move(name), rate, channels, std::move(pcm));
}

std::vector<uint8_t> AudioClip::encodeWav() const {
    const std::vector<int16_t>& s = samples();
    uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte tag and size field, hence the 44-byte header counts
    // as 36.
    putU32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, 16);
    putU16(out, 1);
    putU16(out, static_cast<uint16_t>(m_channels));
    putU32(out, static_cast<uint32_t>(m_sampleRate));
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    putU32(out, static_cast<uint32_t>(m_sampleRate * m_channels * 2));
    putU16(out, static_cast<uint16_t>(m_channels * 2));
    putU16(out, 16);
    putTag(out, "data");
    putU32(out, dataBytes);
    for (int16_t v : s) putU16(out, static_cast<uint16_t>(v));
    return out;
}

bool AudioClip::saveWav(const std::string& path, std::string& error) const {
    std::vector<uint8_t> bytes = encodeWav();
    std::ofstream out(path, std::ios::binary);
    if (!out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace rw
