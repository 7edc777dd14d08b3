#pragma once
// The game's own sounds, made by the synthesiser rather than recorded, and the tools their recipes
// share. Sources name them in their `clip` field ("music_menu", "crash" …). The recipes live by
// kind: MusicSounds.cpp, InterfaceSounds.cpp (screens, buttons, outcome jingles), VehicleSounds.cpp
// (engine, tyre and aircraft loops) and EffectSounds.cpp (crash, explosion, creak). To add one, write its
// render function in the file of its kind and give it a line in that file's registrar.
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
//   creak                      timber creaking under a load (the sinking platform)
// Mono sounds can play in 3D; stereo ones are heard in 2D only.
//
// The tools: the sample rate and peak levels, mixing a mono voice into a mono or stereo buffer, a
// reverb send, edge fades, and one-line notes and drum hits from the synthesiser's instruments.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/audio/SoundSet.h"
#include "platform/audio/synth/Instruments.h"
#include "platform/audio/synth/Noise.h"
#include "platform/audio/synth/Oscillator.h"
#include "platform/audio/synth/Reverb.h"

namespace rw::soundkit {

inline constexpr float kRate = static_cast<float>(SoundSet::kSampleRate);
inline constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Every effect peaks at −1 dBFS; the music a little lower, so a jingle over it still stands out.
inline constexpr float kEffectPeak = 0.89f;
inline constexpr float kMusicPeak = 0.84f;

using Buffer = std::vector<float>;

inline size_t secondsToFrames(double seconds) {
    return static_cast<size_t>(std::lround(seconds * kRate));
}

/// Adds mono `src` into mono `dst` from frame `at`, scaled.
inline void mix(Buffer& dst, const Buffer& src, size_t at, float gain = 1.0f) {
    for (size_t i = 0; i < src.size() && at + i < dst.size(); ++i) dst[at + i] += src[i] * gain;
}
/// Adds mono `src` into interleaved stereo `dst` from frame `at`, panned −1 … 1 (equal power).
inline void mixStereo(Buffer& dst, const Buffer& src, size_t at, float gain, float pan) {
    float angle = (pan + 1.0f) * std::numbers::pi_v<float> * 0.25f;
    float gl = gain * std::cos(angle) * std::numbers::sqrt2_v<float>;
    float gr = gain * std::sin(angle) * std::numbers::sqrt2_v<float>;
    size_t frames = dst.size() / 2;
    for (size_t i = 0; i < src.size() && at + i < frames; ++i) {
        dst[2 * (at + i)] += src[i] * gl;
        dst[2 * (at + i) + 1] += src[i] * gr;
    }
}
/// Adds a reverb of mono `send` to interleaved stereo `dst`.
inline void addReverb(Buffer& dst, const Buffer& send, float wet, float room = 0.8f, float damping = 0.4f) {
    synth::Reverb reverb(kRate, room, damping);
    size_t frames = dst.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        float l, r;
        reverb.process(i < send.size() ? send[i] : 0.0f, l, r);
        dst[2 * i] += l * wet;
        dst[2 * i + 1] += r * wet;
    }
}
/// A quick fade at both ends so a one-shot never starts or stops on a click.
inline void fadeEdges(Buffer& b, int channels, double inSeconds, double outSeconds) {
    size_t ch = static_cast<size_t>(channels);
    size_t frames = b.size() / ch;
    size_t in = std::min(frames, secondsToFrames(inSeconds));
    size_t out = std::min(frames, secondsToFrames(outSeconds));
    for (size_t i = 0; i < in; ++i)
        for (size_t c = 0; c < ch; ++c) b[i * ch + c] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i)
        for (size_t c = 0; c < ch; ++c)
            b[(frames - 1 - i) * ch + c] *= static_cast<float>(i) / static_cast<float>(out);
}
inline Buffer noteOf(void (*voice)(Buffer&, const synth::NoteParams&, const synth::Tone&), float midi,
                     double seconds, float velocity, const synth::Tone& tone, uint32_t seed = 1) {
    synth::NoteParams n;
    n.sampleRate = kRate;
    n.frequency = synth::midiToHz(midi);
    n.velocity = velocity;
    n.gateFrames = static_cast<int>(secondsToFrames(seconds));
    n.seed = seed;
    Buffer b;
    voice(b, n, tone);
    return b;
}
inline Buffer bellOf(float midi, float velocity, float ratio, float decay) {
    synth::NoteParams n;
    n.sampleRate = kRate;
    n.frequency = synth::midiToHz(midi);
    n.velocity = velocity;
    n.gateFrames = 1;
    Buffer b;
    synth::instrument::bell(b, n, ratio, decay);
    return b;
}
inline Buffer drumOf(void (*voice)(Buffer&, const synth::NoteParams&), float velocity,
                     float frequency = 100.0f, uint32_t seed = 7) {
    synth::NoteParams n;
    n.sampleRate = kRate;
    n.frequency = frequency;
    n.velocity = velocity;
    n.seed = seed;
    Buffer b;
    voice(b, n);
    return b;
}
/// White noise of exactly `frames` frames: a loop built on it repeats with no seam.
inline Buffer periodicNoise(size_t frames, uint32_t seed) {
    synth::Noise noise(seed);
    Buffer b(frames);
    for (float& s : b) s = noise.next();
    return b;
}
inline synth::Tone tone(float cutoff, float resonance, float detune, float release) {
    return synth::Tone{cutoff, resonance, detune, release};
}

}  // namespace rw::soundkit
