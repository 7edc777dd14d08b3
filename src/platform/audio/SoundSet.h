#pragma once
// The game's own sounds, made by our synthesiser rather than recorded: the music of the menu and
// of play, the screen and button sounds, the outcome jingles, and the loops of engines, tyres and
// aircraft. Sources name them in their `clip` field ("music_menu", "crash" …).
//
// The sounds (S: stereo, L: made to loop — set the source's `loop`):
//   music_menu (S, L)          menu music, warm and swung, about 38 s
//   music_gameplay_1 (S, L)    gameplay music, bright and driving, about 45 s
//   music_gameplay_2 (S, L)    gameplay music, tense and dark, about 43 s
//   screen_level_selection (S) the level page opens      screen_car_selection (S) the garage opens
//   ui_click                   a button                  ui_next_car      next/previous car
//   ui_next_level_page         next/previous level page  crash            hitting traffic or an obstacle
//   prefail_alarm              the pre-fail warning      level_fail (S)   level failed
//   level_win (S)              the win fanfare           explosion        an explosive goes off
//   engine_loop (L)            a car engine at pitch 1 (about 1500 rpm); the car raises the pitch
//   tyre_skid (L)              tyres sliding             helicopter_loop (L), plane_loop (L)  aircraft
// Mono sounds can play in 3D; stereo ones are heard in 2D only (OpenAL pans mono sources).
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
