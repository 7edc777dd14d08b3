/*
 * Renders single notes sample by sample. Each function in the instrument namespace sizes and
 * clears the caller's vector, builds fresh oscillators, filters and envelopes as locals, runs one
 * loop over the frames and ends with fadeTail. Nothing but the constant sine table behind
 * sinCycles outlives a call, so a note does not depend on the ones before it. The drums have fixed
 * lengths and ignore gateFrames, while the pitched voices size their buffer from it. Those with an
 * Envelope release it at the gate frame and cut the buffer once it has finished.
 */
#include "platform/audio/synth/Instruments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/audio/synth/Envelope.h"
#include "platform/audio/synth/Filter.h"
#include "platform/audio/synth/Noise.h"
#include "platform/audio/synth/Oscillator.h"

namespace rw::synth {

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Truncates to whole frames: 0.015 s at 44100 Hz is 661.5 and gives 661. The product must not be
// negative, since the result is unsigned.
size_t framesFor(float sampleRate, float seconds) {
    return static_cast<size_t>(sampleRate * seconds);
}

// Turns an offset in cents into a frequency factor, 1200 cents being an octave: 8 gives about
// 1.0046 and -8 the reciprocal, about 0.9954.
float cents(float c) {
    return std::exp2(c / 1200.0f);
}

// The metallic core of the hi-hats and cymbal: six square waves at inharmonic ratios.
struct Metal {
    explicit Metal(float sampleRate) {
        static constexpr std::array<float, 6> kRatios = {1.0f, 1.483f, 1.932f, 2.546f, 2.630f, 3.897f};
        for (size_t i = 0; i < osc.size(); ++i) {
            osc[i] = Oscillator(sampleRate);
            osc[i].setFrequency(340.0f * kRatios[i]);
            // Staggered start phases, from 0 to 0.65 of a cycle, keep the six rising edges from
            // falling together on the first sample.
            osc[i].setPhase(0.13f * static_cast<float>(i));
        }
    }
    float next() {
        float s = 0.0f;
        for (Oscillator& o : osc) s += o.next(Wave::Square);
        return s * (1.0f / 6.0f);
    }
    std::array<Oscillator, 6> osc;
};

// Fades the last 15 ms to silence: a voice's buffer never ends on a click.
void fadeTail(std::vector<float>& out, float sampleRate) {
    // A buffer shorter than the fade is faded over its whole length. For an empty one n is 0 and
    // the loop, with its division by n, does not run.
    size_t n = std::min(out.size(), framesFor(sampleRate, 0.015f));
    // Counts back from the end: the last sample is multiplied by 0 and, with n at 661, the
    // earliest faded one by 660/661.
    for (size_t i = 0; i < n; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

// Both hats come from here and differ just in their times: decaySeconds goes to the amplitude
// decay, lengthSeconds fixes the buffer. The length should exceed the decay a little, so that
// fadeTail works on what is already quiet.
void hat(std::vector<float>& out, const NoteParams& n, float decaySeconds, float lengthSeconds) {
    out.assign(framesFor(n.sampleRate, lengthSeconds), 0.0f);
    Metal metal(n.sampleRate);
    Noise noise(n.seed);
    Filter band(n.sampleRate, FilterMode::BandPass);
    band.set(9500.0f, 1.2f);
    Filter high(n.sampleRate, FilterMode::HighPass);
    high.set(6500.0f, 0.7f);
    Decay amp(n.sampleRate, decaySeconds);
    for (float& s : out) {
        float x = metal.next() * 0.7f + noise.next() * 0.5f;
        s = high.process(band.process(x)) * amp.next() * n.velocity * 1.6f;
    }
    fadeTail(out, n.sampleRate);
}
}  // namespace

void normalize(std::vector<float>& samples, float peak) {
    float maxAbs = 0.0f;
    for (float s : samples) maxAbs = std::max(maxAbs, std::fabs(s));
    // Keeps the division below away from zero; an empty vector also leaves here, as maxAbs is
    // still 0.
    if (maxAbs < 1e-9f) return;
    // The gain works both ways: with a peak of 0.9, a loudest sample of -0.5 gives 1.8 and one of
    // 1.8 gives 0.5.
    float g = peak / maxAbs;
    for (float& s : samples) s *= g;
}

namespace instrument {

void kick(std::vector<float>& out, const NoteParams& n) {
    out.assign(framesFor(n.sampleRate, 0.5f), 0.0f);
    Noise noise(n.seed);
    OnePole clickTone(n.sampleRate, 3000.0f);
    float phase = 0.0f;
    float dt = 1.0f / n.sampleRate;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) * dt;
        // The pitch drops from 159 Hz towards 44 Hz with a time constant of 1/26 s, about 38 ms.
        float f = 44.0f + 115.0f * std::exp(-t * 26.0f);
        // The phase, in cycles, is summed step by step because the frequency moves; sinCycles(f *
        // t) would bend the pitch wrongly. It stays unwrapped, as it reaches only about 26 cycles
        // in the half second.
        phase += f * dt;
        float body = sinCycles(phase) * std::exp(-t * 6.5f);
        float click = clickTone.lowPass(noise.next()) * std::exp(-t * 300.0f) * 0.6f;
        // Velocity is applied after the saturation, so a soft hit has the same timbre as a hard
        // one. An input of 1 is driven to 1.6 and comes out near 0.945.
        out[i] = softClip(1.6f * (body + click)) * n.velocity;
    }
    fadeTail(out, n.sampleRate);
}

void snare(std::vector<float>& out, const NoteParams& n) {
    out.assign(framesFor(n.sampleRate, 0.3f), 0.0f);
    Noise noise(n.seed);
    Filter high(n.sampleRate, FilterMode::HighPass);
    high.set(1300.0f, 0.7f);
    OnePole soften(n.sampleRate, 8000.0f);
    Oscillator a(n.sampleRate), b(n.sampleRate);
    a.setFrequency(185.0f);
    b.setFrequency(330.0f);
    // Tone and noise fade separately, the noise being given about twice the time, so that the
    // rattle outlasts the drum's pitch.
    Decay toneAmp(n.sampleRate, 0.12f), noiseAmp(n.sampleRate, 0.26f);
    for (float& s : out) {
        float tone = (a.next(Wave::Sine) * 0.65f + b.next(Wave::Sine) * 0.35f) * toneAmp.next();
        float sn = soften.lowPass(high.process(noise.next())) * noiseAmp.next();
        s = softClip(tone * 0.7f + sn * 1.1f) * n.velocity;
    }
    fadeTail(out, n.sampleRate);
}

void clap(std::vector<float>& out, const NoteParams& n) {
    out.assign(framesFor(n.sampleRate, 0.35f), 0.0f);
    Noise noise(n.seed);
    Filter band(n.sampleRate, FilterMode::BandPass);
    band.set(1400.0f, 1.4f);
    float dt = 1.0f / n.sampleRate;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) * dt;
        // three quick slaps, then the room
        float slaps = 0.0f;
        // Each slap jumps to 1 at its start and falls with a time constant of about 5.6 ms, so the
        // previous one has mostly gone when the next begins.
        for (float start : {0.0f, 0.011f, 0.023f})
            if (t >= start) slaps += std::exp(-(t - start) * 180.0f);
        // The room joins at the third slap, and the condition holds it at 0 until then. At 23 ms
        // the slaps sum to about 1.13, so the envelope is 0.68 + 0.5 = 1.18.
        float env =
            slaps * 0.6f + std::exp(-std::max(0.0f, t - 0.023f) * 18.0f) * (t >= 0.023f ? 0.5f : 0.0f);
        // The envelope multiplies the filtered noise; applied before the filter, its sharp slap
        // edges would be smeared by the filter's ringing.
        out[i] = band.process(noise.next()) * env * n.velocity * 2.2f;
    }
    fadeTail(out, n.sampleRate);
}

void closedHat(std::vector<float>& out, const NoteParams& n) {
    hat(out, n, 0.07f, 0.09f);
}
void openHat(std::vector<float>& out, const NoteParams& n) {
    hat(out, n, 0.42f, 0.45f);
}

void crashCymbal(std::vector<float>& out, const NoteParams& n) {
    out.assign(framesFor(n.sampleRate, 2.2f), 0.0f);
    Metal metal(n.sampleRate);
    Noise noise(n.seed);
    Filter high(n.sampleRate, FilterMode::HighPass);
    high.set(4200.0f, 0.6f);
    OnePole soften(n.sampleRate, 11000.0f);
    Decay amp(n.sampleRate, 2.1f);
    float dt = 1.0f / n.sampleRate;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) * dt;
        // A 3 ms linear ramp from silence: the factor is 0 on the first frame and 0.5 after 1.5
        // ms.
        float attack = std::min(1.0f, t / 0.003f);
        float x = noise.next() * 0.8f + metal.next() * 0.5f;
        out[i] = soften.lowPass(high.process(x)) * amp.next() * attack * n.velocity * 1.2f;
    }
    fadeTail(out, n.sampleRate);
}

void tom(std::vector<float>& out, const NoteParams& n) {
    out.assign(framesFor(n.sampleRate, 0.45f), 0.0f);
    Noise noise(n.seed);
    OnePole thump(n.sampleRate, 1500.0f);
    float phase = 0.0f;
    float dt = 1.0f / n.sampleRate;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) * dt;
        // Starts at 1.6 times the note's frequency and settles on it: a 110 Hz tom falls from 176
        // Hz. The phase is summed as in kick because of this sweep.
        float f = n.frequency * (1.0f + 0.6f * std::exp(-t * 30.0f));
        phase += f * dt;
        float body = sinCycles(phase) * std::exp(-t * 9.0f);
        float hit = thump.lowPass(noise.next()) * std::exp(-t * 80.0f) * 0.5f;
        out[i] = softClip(1.3f * (body + hit)) * n.velocity;
    }
    fadeTail(out, n.sampleRate);
}

void bass(std::vector<float>& out, const NoteParams& n, const Tone& tone) {
    // gateFrames must not be negative, or the conversion would ask for an enormous buffer.
    size_t gate = static_cast<size_t>(n.gateFrames);
    out.assign(gate + framesFor(n.sampleRate, tone.release + 0.05f), 0.0f);
    Oscillator saw(n.sampleRate), sub(n.sampleRate);
    saw.setFrequency(n.frequency);
    sub.setFrequency(n.frequency * 0.5f);
    Filter lp(n.sampleRate, FilterMode::LowPass);
    Envelope amp(n.sampleRate, 0.004f, 0.25f, 0.75f, tone.release);
    Decay filterEnv(n.sampleRate, 0.35f);
    amp.noteOn();
    for (size_t i = 0; i < out.size(); ++i) {
        // The release starts before this frame's amp.next(), so a gate of 0 releases the note on
        // its very first sample.
        if (i == gate) amp.noteOff();
        // The filter is retuned every 16 samples to save work, but filterEnv has to advance on
        // every sample, hence the else branch; without it the decay would run 16 times too slowly.
        // At cutoff 1800 and full velocity the filter gets 450 Hz plus 2880 Hz times the envelope.
        if ((i & 15) == 0)
            lp.set(tone.cutoff * 0.25f + tone.cutoff * 1.6f * n.velocity * filterEnv.next(), tone.resonance);
        else
            filterEnv.next();
        float x = saw.next(Wave::Saw) * 0.7f + sub.next(Wave::Square) * 0.45f;
        out[i] = softClip(1.3f * lp.process(x)) * amp.next() * n.velocity;
        // Drops the unused rest of the buffer, keeping the sample just written. fadeTail then
        // works on the end of the sound instead of on trailing zeros.
        if (amp.finished()) {
            out.resize(i + 1);
            break;
        }
    }
    fadeTail(out, n.sampleRate);
}

void pad(std::vector<float>& out, const NoteParams& n, const Tone& tone) {
    size_t gate = static_cast<size_t>(n.gateFrames);
    out.assign(gate + framesFor(n.sampleRate, tone.release * 1.2f + 0.05f), 0.0f);
    // Two saws detuned apart, beating slowly, and a soft triangle an octave down for body.
    Oscillator a(n.sampleRate), b(n.sampleRate), sub(n.sampleRate);
    // The saws lie equally far below and above the note. At 440 Hz and 8 cents they run at about
    // 438 and 442 Hz and beat some four times a second.
    a.setFrequency(n.frequency * cents(-tone.detune));
    b.setFrequency(n.frequency * cents(tone.detune));
    sub.setFrequency(n.frequency * 0.5f);
    // Starts the second saw elsewhere in its cycle, so the two do not begin in step as one saw of
    // double height.
    b.setPhase(0.37f);
    Filter lp(n.sampleRate, FilterMode::LowPass);
    lp.set(tone.cutoff, tone.resonance);
    Envelope amp(n.sampleRate, 0.35f, 0.8f, 0.8f, tone.release);
    amp.noteOn();
    for (size_t i = 0; i < out.size(); ++i) {
        if (i == gate) amp.noteOff();
        float x = (a.next(Wave::Saw) + b.next(Wave::Saw)) * 0.42f + sub.next(Wave::Triangle) * 0.2f;
        out[i] = lp.process(x) * amp.next() * n.velocity;
        if (amp.finished()) {
            out.resize(i + 1);
            break;
        }
    }
    fadeTail(out, n.sampleRate);
}

void pluck(std::vector<float>& out, const NoteParams& n, const Tone& tone) {
    size_t gate = static_cast<size_t>(n.gateFrames);
    out.assign(gate + framesFor(n.sampleRate, tone.release + 0.02f), 0.0f);
    Oscillator pulse(n.sampleRate), saw(n.sampleRate);
    pulse.setFrequency(n.frequency);
    pulse.setPulseWidth(0.32f);
    saw.setFrequency(n.frequency * cents(tone.detune));
    Filter lp(n.sampleRate, FilterMode::LowPass);
    Decay body(n.sampleRate, 0.9f);
    Decay filterEnv(n.sampleRate, 0.22f);
    // Follows the key, while body above runs down from the start of the note whatever the gate is.
    // Their product lets a held note die away and a short one end early.
    Envelope gateEnv(n.sampleRate, 0.002f, 0.01f, 1.0f, tone.release);
    gateEnv.noteOn();
    for (size_t i = 0; i < out.size(); ++i) {
        if (i == gate) gateEnv.noteOff();
        float fe = filterEnv.next();
        // Velocity opens the filter as well as setting the loudness: the sweep is scaled by 0.5 at
        // velocity 0, 0.75 at 0.5 and 1 at full velocity.
        if ((i & 15) == 0)
            lp.set(tone.cutoff * 0.3f + tone.cutoff * 3.0f * fe * (0.5f + 0.5f * n.velocity), tone.resonance);
        float x = pulse.next(Wave::Pulse) * 0.6f + saw.next(Wave::Saw) * 0.4f;
        out[i] = lp.process(x) * body.next() * gateEnv.next() * n.velocity;
        if (gateEnv.finished()) {
            out.resize(i + 1);
            break;
        }
    }
    fadeTail(out, n.sampleRate);
}

void lead(std::vector<float>& out, const NoteParams& n, const Tone& tone) {
    size_t gate = static_cast<size_t>(n.gateFrames);
    out.assign(gate + framesFor(n.sampleRate, tone.release + 0.05f), 0.0f);
    Oscillator tri(n.sampleRate), saw(n.sampleRate);
    Filter lp(n.sampleRate, FilterMode::LowPass);
    lp.set(tone.cutoff, tone.resonance);
    Envelope amp(n.sampleRate, 0.012f, 0.3f, 0.72f, tone.release);
    amp.noteOn();
    float dt = 1.0f / n.sampleRate;
    const float detune = cents(tone.detune);
    for (size_t i = 0; i < out.size(); ++i) {
        if (i == gate) amp.noteOff();
        // This branch also runs at frame 0, where both oscillators get their first frequency;
        // until it is set their phase stands still.
        if ((i & 15) == 0) {
            // the vibrato moves slowly: its pitch is updated every 16 samples
            float t = static_cast<float>(i) * dt;
            // No vibrato for the first 0.18 s, then it deepens until 0.48 s. Full depth is 0.55%,
            // about 2.4 Hz either way at 440 Hz.
            float depth = std::clamp((t - 0.18f) / 0.3f, 0.0f, 1.0f) * 0.0055f;
            float f = n.frequency * (1.0f + depth * std::sin(kTwoPi * 5.3f * t));
            tri.setFrequency(f);
            saw.setFrequency(f * detune);
        }
        float x = tri.next(Wave::Triangle) * 0.65f + saw.next(Wave::Saw) * 0.35f;
        out[i] = lp.process(x) * amp.next() * n.velocity;
        if (amp.finished()) {
            out.resize(i + 1);
            break;
        }
    }
    fadeTail(out, n.sampleRate);
}

void bell(std::vector<float>& out, const NoteParams& n, float ratio, float decaySeconds) {
    size_t gate = static_cast<size_t>(n.gateFrames);
    // There is no release stage: the bell rings for its decay time, or for the gate if that is
    // longer, and the gate does not damp it.
    out.assign(std::max(gate, framesFor(n.sampleRate, decaySeconds)), 0.0f);
    float dt = 1.0f / n.sampleRate;
    float carrier = 0.0f, modulator = 0.0f;
    float fm = n.frequency * ratio;
    Decay amp(n.sampleRate, decaySeconds);
    // The modulation is given about a third of the amplitude's time, so the tone loses its bright
    // overtones before it fades.
    Decay index(n.sampleRate, decaySeconds * 0.35f, 2.4f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) * dt;
        modulator += fm * dt;
        carrier += n.frequency * dt;
        // Wrapping both phases to 0–1 keeps float precision steady through long notes; sinCycles
        // repeats every whole cycle, so the sound is unchanged.
        modulator -= std::floor(modulator);
        carrier -= std::floor(carrier);
        float idx = index.next() + 0.25f;
        float attack = std::min(1.0f, t / 0.002f);
        // The index is in radians and sinCycles takes cycles, hence the division by 2π: an index
        // of 1 shifts the carrier by up to 0.159 cycle.
        out[i] = sinCycles(carrier + idx * (1.0f / kTwoPi) * sinCycles(modulator)) * amp.next() * attack *
                 n.velocity;
    }
    fadeTail(out, n.sampleRate);
}

void brass(std::vector<float>& out, const NoteParams& n, const Tone& tone) {
    size_t gate = static_cast<size_t>(n.gateFrames);
    out.assign(gate + framesFor(n.sampleRate, tone.release + 0.05f), 0.0f);
    Oscillator a(n.sampleRate), b(n.sampleRate), lfo(n.sampleRate);
    lfo.setFrequency(5.0f);
    Filter lp(n.sampleRate, FilterMode::LowPass);
    Envelope amp(n.sampleRate, 0.035f, 0.4f, 0.8f, tone.release);
    Envelope filterEnv(n.sampleRate, 0.06f, 0.35f, 0.55f, tone.release);
    amp.noteOn();
    filterEnv.noteOn();
    const float below = cents(-tone.detune), above = cents(tone.detune);
    float dt = 1.0f / n.sampleRate;
    for (size_t i = 0; i < out.size(); ++i) {
        // Both envelopes are released on the same frame, so the filter closes as the sound fades.
        if (i == gate) {
            amp.noteOff();
            filterEnv.noteOff();
        }
        float t = static_cast<float>(i) * dt;
        // The LFO advances even while the clamp holds the depth at 0, so the vibrato runs evenly
        // from the start and just fades in between 0.25 and 0.55 s.
        float vib = 1.0f + std::clamp((t - 0.25f) / 0.3f, 0.0f, 1.0f) * 0.004f * lfo.next(Wave::Sine);
        a.setFrequency(n.frequency * vib * below);
        b.setFrequency(n.frequency * vib * above);
        float fe = filterEnv.next();
        // The envelope is read every sample above and used here every 16th. At cutoff 1800 the
        // filter gets 450 Hz when fe is 0 and 3330 Hz when it is 1.
        if ((i & 15) == 0) lp.set(tone.cutoff * (0.25f + 1.6f * fe), tone.resonance);
        float x = (a.next(Wave::Saw) + b.next(Wave::Saw)) * 0.5f;
        out[i] = softClip(1.2f * lp.process(x)) * amp.next() * n.velocity;
        if (amp.finished()) {
            out.resize(i + 1);
            break;
        }
    }
    fadeTail(out, n.sampleRate);
}

}  // namespace instrument
}  // namespace rw::synth
