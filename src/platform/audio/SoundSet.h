#pragma once
// The game's own sounds, made by our synthesiser rather than recorded: the music of the menu and
// of play, the screen and button sounds, the outcome jingles, and the loops of engines, tyres and
// aircraft. Sources name them in their `clip` field ("music_menu", "crash" …).
//
// Each clip is generated the first time its samples are needed and then kept for the rest of the
// process: the set is immutable data that every engine shares (a headless engine only needs the
// lengths, which are known without generating anything).

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace rw {

struct SoundInfo {
    std::string_view name;
    std::string_view description;
    /// 1 for effects that may play in 3D, 2 for music and screen jingles.
    int channels;
    /// Made to loop seamlessly (a source should set `loop`).
    bool loops;
};

class SoundSet {
public:
    static constexpr int kSampleRate = 44100;

    /// Every sound of the set, in a fixed order.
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
    /// Generates every clip of the set now, on worker threads (the start-up warm-up; later uses
    /// cost nothing). Returns once all are made.
    static void generateAll(unsigned threads = 0);
};

}  // namespace rw
