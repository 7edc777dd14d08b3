// The loops of vehicles: a car's engine and sliding tyres, a helicopter and a propeller plane.
// Each loop is exactly periodic: its tones run a whole number of cycles, its noise is a table of
// the loop's length, and its filters run over the loop twice with only the second pass kept, so
// their state at the end matches the start.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/audio/SoundRecipeKit.h"
#include "platform/audio/SoundSet.h"
#include "platform/audio/synth/Envelope.h"
#include "platform/audio/synth/Filter.h"
#include "platform/audio/synth/Instruments.h"
#include "platform/audio/synth/Noise.h"
#include "platform/audio/synth/Oscillator.h"
#include "platform/audio/synth/Reverb.h"

namespace rw {
namespace {

using namespace synth;
using namespace soundkit;

// A four-cylinder engine at about 1500 rpm: firing pulses at 50 Hz with the cylinders slightly
// unequal, through a resonant body, with intake noise breathing in time. The car raises its pitch.
void engineLoop(Buffer& out) {
    size_t frames = out.size();
    const float firing = 50.0f;  // 50 cycles in the 1 s loop
    Buffer noise = periodicNoise(frames, 61);
    Filter body(kRate, FilterMode::LowPass);
    body.set(650.0f, 2.2f);
    Filter rasp(kRate, FilterMode::BandPass);
    rasp.set(1700.0f, 1.5f);
    OnePole intake(kRate, 900.0f);
    static constexpr float cylinder[4] = {1.0f, 0.82f, 0.93f, 0.78f};
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < frames; ++i) {
            double cycles = static_cast<double>(i) * firing / kRate;
            int k = static_cast<int>(cycles);
            float p = static_cast<float>(cycles - k);
            float pulse = (std::exp(-p * 7.0f) - 0.1427f) * cylinder[k & 3];
            float breath = intake.lowPass(noise[i]) * (0.3f + std::exp(-p * 4.0f));
            float x = body.process(pulse * 1.2f + breath * 0.5f) +
                      rasp.process(pulse * 0.5f + noise[i] * 0.08f) * 0.35f;
            if (pass == 1) out[i] = softClip(2.2f * x);
        }
    }
    normalize(out, kEffectPeak);
}

// Tyres sliding: a wavering squeal with the hiss of rubber on tarmac.
void tyreSkid(Buffer& out) {
    size_t frames = out.size();
    Buffer noise = periodicNoise(frames, 67);
    Filter hiss(kRate, FilterMode::BandPass);
    hiss.set(2600.0f, 1.8f);
    OnePole darken(kRate, 5000.0f);
    OnePole rough(kRate, 25.0f);
    Oscillator squeal(kRate), overtone(kRate);
    for (int pass = 0; pass < 2; ++pass) {
        squeal.setPhase(0.0f);
        overtone.setPhase(0.0f);
        for (size_t i = 0; i < frames; ++i) {
            float t = static_cast<float>(i) / kRate;  // the loop is 1 s: whole cycles of every wobble
            float f =
                1150.0f + 45.0f * std::sin(kTwoPi * 3.0f * t) + 18.0f * std::sin(kTwoPi * 7.0f * t + 1.0f);
            squeal.setFrequency(f);
            overtone.setFrequency(f * 2.0f);
            float grip = 0.55f + 0.45f * std::clamp(rough.lowPass(noise[i]) * 12.0f + 0.5f, 0.0f, 1.0f);
            float tone = (squeal.next(Wave::Sine) + 0.28f * overtone.next(Wave::Sine)) * grip;
            float h = darken.lowPass(hiss.process(noise[i]));
            if (pass == 1) out[i] = tone * 0.6f + h * 0.28f;
        }
    }
    normalize(out, kEffectPeak);
}

// A helicopter hovering: rotor blades chopping the air twelve times a second, a thump with each,
// the tail rotor's buzz and a faint turbine whine.
void helicopterLoop(Buffer& out) {
    size_t frames = out.size();  // 2 s: 24 chops, whole cycles of every tone
    Buffer noise = periodicNoise(frames, 79);
    Filter air(kRate, FilterMode::LowPass);
    air.set(1100.0f, 0.8f);
    Filter buzz(kRate, FilterMode::LowPass);
    buzz.set(900.0f, 1.2f);
    Oscillator tail(kRate), whine(kRate);
    tail.setFrequency(92.0f);
    whine.setFrequency(3100.0f);
    const float chops = 12.0f;
    for (int pass = 0; pass < 2; ++pass) {
        tail.setPhase(0.0f);
        whine.setPhase(0.0f);
        for (size_t i = 0; i < frames; ++i) {
            float t = static_cast<float>(i) / kRate;
            float c = t * chops;
            float p = c - std::floor(c);
            // each chop swells in over 2 ms rather than starting on a click
            float onset = std::min(1.0f, p / 0.025f);
            float slap = std::exp(-p * 9.0f) * onset;
            float thump = std::sin(kTwoPi * 68.0f * t) * std::exp(-p * 14.0f) * onset;
            float a = air.process(noise[i]) * (0.25f + slap);
            float b = buzz.process(tail.next(Wave::Saw)) * 0.18f;
            float w = whine.next(Wave::Sine) * 0.012f;
            if (pass == 1) out[i] = softClip(1.5f * (a * 0.9f + thump * 0.55f + b + w));
        }
    }
    normalize(out, kEffectPeak);
}

// A propeller plane: two engines a hertz apart beating slowly, the propellers' pulse, and wind.
void planeLoop(Buffer& out) {
    size_t frames = out.size();  // 2 s
    Buffer noise = periodicNoise(frames, 83);
    Filter tone1(kRate, FilterMode::LowPass);
    tone1.set(1300.0f, 1.3f);
    OnePole wind(kRate, 700.0f);
    Oscillator e1(kRate), e2(kRate), e1b(kRate);
    e1.setFrequency(90.0f);
    e2.setFrequency(91.0f);
    e1b.setFrequency(180.0f);
    for (int pass = 0; pass < 2; ++pass) {
        e1.setPhase(0.0f);
        e2.setPhase(0.0f);
        e1b.setPhase(0.0f);
        for (size_t i = 0; i < frames; ++i) {
            float t = static_cast<float>(i) / kRate;
            float prop = 0.7f + 0.3f * std::sin(kTwoPi * 30.0f * t);
            float engines = (e1.next(Wave::Saw) + e2.next(Wave::Saw)) * 0.5f + e1b.next(Wave::Square) * 0.15f;
            float x = tone1.process(engines) * prop;
            float w = wind.lowPass(noise[i]) * 0.6f;
            if (pass == 1) out[i] = softClip(1.4f * (x + w));
        }
    }
    normalize(out, kEffectPeak);
}

}  // namespace

// To add a sound of this kind: write its recipe above and give it a line here.
const SoundSet::Registrar kRegistered{{
    {{"engine_loop", "car engine; its pitch follows the car", 1, true},
     [] { return secondsToFrames(1.0); },
     engineLoop},
    {{"tyre_skid", "tyres sliding", 1, true}, [] { return secondsToFrames(1.0); }, tyreSkid},
    {{"helicopter_loop", "helicopter rotor", 1, true}, [] { return secondsToFrames(2.0); }, helicopterLoop},
    {{"plane_loop", "propeller plane", 1, true}, [] { return secondsToFrames(2.0); }, planeLoop},
}};

}  // namespace rw
