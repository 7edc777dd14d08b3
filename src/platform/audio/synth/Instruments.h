#pragma once
// The voices of the synthesiser: drums, bass, pads, plucks, leads, bells and brass. Each renders
// one note into a mono buffer (the gate, then the voice's own release tail) and is deterministic:
// the same note always gives the same samples. The step sequencer and the sound set play them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rw::synth {

/// One note to render.
struct NoteParams {
    float sampleRate = 44100.0f;
    /// Pitch in hertz (drums use it as a tuning reference).
    float frequency = 440.0f;
    /// 0–1: loudness, and brightness for the voices that open their filter with it.
    float velocity = 1.0f;
    /// How long the key is held, in frames; the release tail follows.
    int gateFrames = 4410;
    /// Seeds the voice's noise.
    uint32_t seed = 1;
};

/// Tone settings shared by the pitched voices.
struct Tone {
    /// Low-pass cutoff in hertz (the filter's resting point).
    float cutoff = 1800.0f;
    /// Filter resonance Q.
    float resonance = 0.8f;
    /// Spread of the detuned oscillators, cents.
    float detune = 8.0f;
    /// Release after the gate, seconds.
    float release = 0.3f;
};

namespace instrument {
void kick(std::vector<float>& out, const NoteParams& note);
void snare(std::vector<float>& out, const NoteParams& note);
void clap(std::vector<float>& out, const NoteParams& note);
void closedHat(std::vector<float>& out, const NoteParams& note);
void openHat(std::vector<float>& out, const NoteParams& note);
void crashCymbal(std::vector<float>& out, const NoteParams& note);
/// A low tom; its pitch follows the note's frequency (fills).
void tom(std::vector<float>& out, const NoteParams& note);

/// Saw plus a sub-octave square through a plucked low-pass.
void bass(std::vector<float>& out, const NoteParams& note, const Tone& tone);
/// Two detuned saws and a sub-octave triangle through a soft low-pass, slow attack, long release.
void pad(std::vector<float>& out, const NoteParams& note, const Tone& tone);
/// A short bright pulse pluck for arpeggios.
void pluck(std::vector<float>& out, const NoteParams& note, const Tone& tone);
/// A smooth singing lead with delayed vibrato.
void lead(std::vector<float>& out, const NoteParams& note, const Tone& tone);
/// A two-operator FM bell; `ratio` 3.5 rings like a glass chime, 1.0 or 2.0 like an electric piano.
void bell(std::vector<float>& out, const NoteParams& note, float ratio, float decaySeconds);
/// Brassy detuned saws whose filter opens during the attack.
void brass(std::vector<float>& out, const NoteParams& note, const Tone& tone);
}  // namespace instrument

/// Soft saturation that keeps peaks below 1 without the hard edge of clipping (tanh-like).
inline float softClip(float x) {
    if (x > 3.0f) return 1.0f;
    if (x < -3.0f) return -1.0f;
    float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}
/// Scales `samples` so the loudest one sits at `peak` (no-op on silence).
void normalize(std::vector<float>& samples, float peak);

}  // namespace rw::synth
