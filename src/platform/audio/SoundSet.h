#pragma once
// The catalogue of synthesised sounds: sounds made by code (the synthesiser in synth/) rather
// than recorded. Sources name them in their `clip` field. The engine keeps the catalogue, the
// shared clips and the rendering; the recipes themselves are registered by whoever owns them (the
// game registers its music, screen sounds and loops from src/game/audio) with a static
// SoundSet::Registrar, before main runs:
//
//     const SoundSet::Registrar kMySounds{{
//         {{"my_sound", "what it is", 1, false}, [] { return size_t{22050}; }, renderMySound},
//     }};
//
// Mono sounds can play in 3D; stereo ones are heard in 2D only (OpenAL pans mono sources).
//
// Each clip is generated the first time its samples are needed (an audio system asks for them
// only for the sounds a scene uses, see AudioSystem): the set is immutable data that every engine
// shares (a headless engine only needs the lengths, which are known without generating anything).
// A recipe may also give a stream, the same sound a block at a time: a sound device plays music
// from its stream, so the music is never held whole.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundStream.h"

namespace rw {

struct SoundInfo {
    std::string_view name;
    std::string_view description;
    /// 1 for effects that may play in 3D, 2 for music and screen jingles.
    int channels;
    /// Made to loop seamlessly (a source should set `loop`).
    bool loops;
};

/// How to make one sound: its description, its length in frames (known without rendering), the
/// code that renders it into `out`, which arrives zeroed and sized frames × channels, and
/// optionally a stream of exactly the same samples a block at a time.
struct SoundRecipe {
    SoundInfo info;
    size_t (*frames)();
    void (*render)(std::vector<float>& out);
    std::unique_ptr<SoundStream> (*stream)() = nullptr;
};

class SoundSet {
public:
    static constexpr int kSampleRate = 44100;
    /// A rendered sample as the clips hold it: clamped to full scale, rounded half away from zero.
    static int16_t toPcm16(float v) {
        v = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
        return static_cast<int16_t>(v + (v >= 0.0f ? 0.5f : -0.5f));
    }

    /// Adds recipes to the catalogue while static objects are made (a name given twice, or a
    /// recipe added once the catalogue is in use, is a programming error: std::logic_error).
    struct Registrar {
        Registrar(std::initializer_list<SoundRecipe> recipes);
    };

    /// Every sound of the set, longest first (by samples, then by name), so workers that render
    /// the set start on the biggest jobs.
    static std::span<const SoundInfo> catalogue();
    static const SoundInfo* find(std::string_view name);
    /// Frames of the named sound (0 when unknown), known without generating it.
    static size_t frames(std::string_view name);
    /// The shared clip (generated on first use of its samples); nullptr when unknown.
    static std::shared_ptr<const AudioClip> clip(std::string_view name);
    /// Renders the sound afresh, bypassing the cache: interleaved floats, `channels` of them per
    /// frame, exactly frames(name) frames (empty when unknown). Deterministic.
    static std::vector<float> render(std::string_view name);
    /// Renders every sound afresh (no cache), in catalogue order, on up to `threads` worker
    /// threads (0: one per core, at most one per sound).
    static std::vector<std::vector<float>> renderAll(unsigned threads = 0);
    /// Generates every clip of the set now, on worker threads (tests and tools that listen to
    /// the whole set; the game makes only what a scene uses), leaving alone the clips already
    /// made once (even if their samples were released since). Returns once all are made.
    static void generateAll(unsigned threads = 0);
};

}  // namespace rw
