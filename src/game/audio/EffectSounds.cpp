// The one-shot effects of the world: a crash into traffic or an obstacle, an explosion, a creak.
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

// Metal and glass: a heavy thud, a burst of noise closing down, clanging panels and debris.
void crash(Buffer& out) {
    std::fill(out.begin(), out.end(), 0.0f);
    size_t frames = out.size();
    Noise noise(53);
    Filter lp(kRate, FilterMode::LowPass);
    float phase = 0.0f;
    for (size_t i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / kRate;
        if ((i & 15) == 0) lp.set(300.0f + 7000.0f * std::exp(-t * 5.0f), 0.9f);
        float burst = lp.process(noise.next()) * std::exp(-t * 4.5f) * std::min(1.0f, t / 0.002f);
        float f = 48.0f + 70.0f * std::exp(-t * 20.0f);
        phase += f / kRate;
        float thud = std::sin(kTwoPi * phase) * std::exp(-t * 7.0f);
        out[i] = burst * 0.9f + thud * 1.1f;
    }
    // clangs: inharmonic bells, as bent panels ring
    const float clangNotes[] = {62.3f, 71.1f, 78.6f};
    const float clangTimes[] = {0.0f, 0.03f, 0.11f};
    for (int i = 0; i < 3; ++i)
        mix(out, bellOf(clangNotes[i], 0.5f, 1.414f, 0.7f), secondsToFrames(clangTimes[i]), 0.35f);
    // debris: small bright ticks scattering and thinning out
    Noise scatter(59);
    for (int i = 0; i < 18; ++i) {
        float at = 0.08f + 1.1f * std::pow(scatter.uniform(), 1.6f);
        float level = 0.35f * (1.0f - at / 1.3f) * (0.5f + 0.5f * scatter.uniform());
        size_t len = secondsToFrames(0.012 + 0.02 * scatter.uniform());
        Buffer grain(len);
        Filter band(kRate, FilterMode::BandPass);
        band.set(1800.0f + 4000.0f * scatter.uniform(), 2.5f);
        Decay env(kRate, static_cast<float>(len) / kRate);
        Noise gn(static_cast<uint32_t>(100 + i));
        for (float& s : grain) s = band.process(gn.next()) * env.next() * 3.0f;
        mix(out, grain, secondsToFrames(at), level);
    }
    for (float& s : out) s = softClip(1.4f * s);
    fadeEdges(out, 1, 0.0005, 0.2);
    normalize(out, kEffectPeak);
}

// An explosion: a deep boom, a roar of noise closing from bright to dark, and crackling embers.
void explosion(Buffer& out) {
    std::fill(out.begin(), out.end(), 0.0f);
    size_t frames = out.size();
    Noise noise(71);
    Filter lp(kRate, FilterMode::LowPass);
    Filter lp2(kRate, FilterMode::LowPass);
    Filter rumbleLp(kRate, FilterMode::LowPass);
    rumbleLp.set(220.0f, 0.9f);
    Noise rumbleNoise(72);
    float phase = 0.0f;
    for (size_t i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / kRate;
        if ((i & 15) == 0) {
            float fc = 180.0f + 6500.0f * std::exp(-t * 2.4f);
            lp.set(fc, 0.7f);
            lp2.set(fc, 0.7f);
        }
        float attack = std::min(1.0f, t / 0.004f);
        float roar = lp2.process(lp.process(noise.next())) * std::exp(-t * 1.6f) * attack;
        float f = 28.0f + 55.0f * std::exp(-t * 6.0f);
        phase += f / kRate;
        float boom = std::sin(kTwoPi * phase) * std::exp(-t * 2.4f) * attack;
        // the long rumble that rolls on after the blast
        float rumble = rumbleLp.process(rumbleNoise.next()) * std::exp(-t * 1.1f) * std::min(1.0f, t / 0.05f);
        out[i] = roar * 1.4f + boom * 1.2f + rumble * 1.6f;
    }
    Noise scatter(73);
    for (int i = 0; i < 40; ++i) {
        float at = 0.15f + 2.3f * std::pow(scatter.uniform(), 1.8f);
        float level = 0.25f * std::exp(-at * 1.2f) * (0.4f + 0.6f * scatter.uniform());
        size_t len = secondsToFrames(0.004 + 0.01 * scatter.uniform());
        Buffer grain(len);
        OnePole hp(kRate, 1500.0f);
        Noise gn(static_cast<uint32_t>(300 + i));
        Decay env(kRate, static_cast<float>(len) / kRate);
        for (float& s : grain) s = hp.highPass(gn.next()) * env.next() * 3.0f;
        mix(out, grain, secondsToFrames(at), level);
    }
    for (float& s : out) s = softClip(1.6f * s);
    fadeEdges(out, 1, 0.0005, 0.4);
    normalize(out, kEffectPeak);
}

// Timber giving way under a load: stick-slip ticks whose rate wanders and rises, through two
// woody resonances, swelling in and dying away.
void creak(Buffer& out) {
    std::fill(out.begin(), out.end(), 0.0f);
    size_t frames = out.size();
    float seconds = static_cast<float>(frames) / kRate;
    Noise wobble(81);
    Filter body(kRate, FilterMode::BandPass);
    Filter grain(kRate, FilterMode::BandPass);
    body.set(420.0f, 4.0f);
    grain.set(1150.0f, 3.0f);
    float phase = 0.0f, drift = 0.0f;
    for (size_t i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / kRate;
        if ((i & 63) == 0) drift = 0.9f * drift + 0.1f * (wobble.uniform() * 2.0f - 1.0f);
        float rate = 38.0f + 30.0f * (t / seconds) + 22.0f * drift;  // ticks per second
        phase += rate / kRate;
        float tick = 0.0f;
        if (phase >= 1.0f) {
            phase -= 1.0f;
            tick = 1.0f;
        }
        float swell = std::min(1.0f, t / 0.25f) * std::exp(-std::max(0.0f, t - seconds * 0.55f) * 5.0f);
        out[i] = (body.process(tick) * 1.6f + grain.process(tick) * 0.7f) * swell;
    }
    fadeEdges(out, 1, 0.002, 0.15);
    normalize(out, kEffectPeak);
}

}  // namespace

// To add a sound of this kind: write its recipe above and give it a line here.
const SoundSet::Registrar kRegistered{{
    {{"crash", "the car hits traffic or an obstacle", 1, false}, [] { return secondsToFrames(1.6); }, crash},
    {{"explosion", "an explosive goes off", 1, false}, [] { return secondsToFrames(3.0); }, explosion},
    {{"creak", "timber creaks under a load", 1, false}, [] { return secondsToFrames(1.4); }, creak},
}};

}  // namespace rw
