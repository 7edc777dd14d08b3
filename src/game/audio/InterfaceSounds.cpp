// The sounds of the screens and the outcome of a level: pages opening, button clicks, the
// pre-fail warning and the fail and win jingles.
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

// A soft wooden "tock": a short electric-piano ping over a tiny knock.
void buttonClick(Buffer& out) {
    Buffer ping = bellOf(90, 0.7f, 1.0f, 0.07f);
    Buffer knock(out.size());
    Noise noise(11);
    OnePole lp(kRate, 2500.0f);
    // The noise gets a much shorter decay than the 620 Hz sine (0.012 against 0.04), so the
    // contact tick dies first and the body of the knock outlasts it.
    Decay env(kRate, 0.012f);
    Oscillator body(kRate);
    body.setFrequency(620.0f);
    Decay bodyEnv(kRate, 0.04f);
    for (float& s : knock)
        s = lp.lowPass(noise.next()) * env.next() * 0.8f + body.next(Wave::Sine) * bodyEnv.next() * 0.6f;
    // The buffer is cleared first because the layers are then added on top of each other.
    std::fill(out.begin(), out.end(), 0.0f);
    mix(out, knock, 0);
    mix(out, ping, 0, 0.5f);
    // The fades bring both ends down to avoid clicks. Normalizing comes last so that the peak is
    // measured on the finished samples.
    fadeEdges(out, 1, 0.0005, 0.01);
    normalize(out, kEffectPeak * 0.8f);
}

// A quick air swish with two rising blips: the next car slides in.
void nextCarClick(Buffer& out) {
    std::fill(out.begin(), out.end(), 0.0f);
    Noise noise(23);
    Filter band(kRate, FilterMode::BandPass);
    size_t swish = secondsToFrames(0.2);
    // The second bound keeps the loop inside the buffer should the registered length ever drop
    // below the 0.2 s swish; at 0.26 s it leaves a short tail for the blips.
    for (size_t i = 0; i < swish && i < out.size(); ++i) {
        float t = static_cast<float>(i) / static_cast<float>(swish);
        // Retuned every 8 samples to save work. The centre climbs from 700 to 4500 Hz, and
        // squaring t keeps most of the rise for the end: halfway through it is only at 1650 Hz.
        if ((i & 7) == 0) band.set(700.0f + 3800.0f * t * t, 1.6f);
        // A half sine, squared where it is used, so the swish starts and ends at zero with no
        // corner. A quarter of the way in, 0.707 squared gives 0.5.
        float env = std::sin(std::numbers::pi_v<float> * t);
        out[i] = band.process(noise.next()) * env * env * 0.9f;
    }
    Tone t = tone(5000, 1.2f, 4, 0.06f);
    // The blips start 0.06 s apart and rise by 7 semitones, from 88 to 95.
    mix(out, noteOf(instrument::pluck, 88, 0.05, 0.7f, t), secondsToFrames(0.02), 0.5f);
    mix(out, noteOf(instrument::pluck, 95, 0.07, 0.8f, t), secondsToFrames(0.08), 0.5f);
    fadeEdges(out, 1, 0.001, 0.03);
    normalize(out, kEffectPeak * 0.85f);
}

// A page turning: a falling paper flutter and a soft tap as it lands.
void nextLevelPageClick(Buffer& out) {
    std::fill(out.begin(), out.end(), 0.0f);
    Noise noise(37);
    Filter band(kRate, FilterMode::BandPass);
    size_t flutter = secondsToFrames(0.26);
    for (size_t i = 0; i < flutter && i < out.size(); ++i) {
        float t = static_cast<float>(i) / static_cast<float>(flutter);
        // The reverse of the next-car swish: the centre falls in a straight line from 3400 to 800
        // Hz.
        if ((i & 7) == 0) band.set(3400.0f - 2600.0f * t, 1.1f);
        // The square root moves the peak forward. At t = 0.25 the root is 0.5 and the sine is 1,
        // so the flutter is loudest after a quarter of its length, about 0.065 s.
        float env = std::sin(std::numbers::pi_v<float> * std::sqrt(t));
        // Multiplying t by 0.26 turns it back into seconds, so the level wavers at 38 Hz between
        // 0.3 and 1. The factor must match the flutter length above, or the rate shifts.
        float flap = 0.65f + 0.35f * std::sin(kTwoPi * 38.0f * t * 0.26f);
        out[i] = band.process(noise.next()) * env * flap;
    }
    // The tap lands 0.02 s before the flutter ends, so the two overlap without a gap.
    mix(out, bellOf(79, 0.6f, 1.0f, 0.08f), secondsToFrames(0.24), 0.35f);
    fadeEdges(out, 1, 0.002, 0.03);
    normalize(out, kEffectPeak * 0.85f);
}

// The level page opens: a rising glassy arpeggio in a small room.
void levelSelectionScreen(Buffer& out) {
    std::fill(out.begin(), out.end(), 0.0f);
    // The output holds two channels, so half its size is the number of frames. The send is a mono
    // buffer that collects what the reverb will be fed.
    Buffer send(out.size() / 2, 0.0f);
    const float notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) {
        Buffer b = bellOf(notes[i], 0.75f - 0.05f * static_cast<float>(i), 2.0f, 1.1f);
        size_t at = secondsToFrames(0.085 * i);
        // The chimes start 0.085 s apart and walk from left to right, with pan going from -0.5 to
        // 0.5, while each is struck a little softer than the one before.
        mixStereo(out, b, at, 0.4f, -0.5f + 0.25f * static_cast<float>(i));
        mix(send, b, at, 0.4f);
    }
    Tone padTone = tone(1800, 0.7f, 10, 0.6f);
    for (float n : {60.0f, 64.0f, 67.0f}) {
        Buffer p = noteOf(instrument::pad, n, 0.6, 0.5f, padTone);
        // The pad goes to the output alone and not to the send, so the reverb works on the chimes
        // only.
        mixStereo(out, p, 0, 0.35f, 0.0f);
    }
    // Runs once every chime is in the send, and before the fade, so that the reverb's tail is
    // faded out as well.
    addReverb(out, send, 0.9f);
    fadeEdges(out, 2, 0.001, 0.2);
    normalize(out, kEffectPeak);
}

// The garage: a turbo whoosh that swells into a bright brass chord.
void carSelectionScreen(Buffer& out) {
    std::fill(out.begin(), out.end(), 0.0f);
    size_t frames = out.size() / 2;
    Buffer send(frames, 0.0f);
    Noise noise(41);
    Filter band(kRate, FilterMode::BandPass);
    size_t whoosh = secondsToFrames(0.55);
    Buffer w(whoosh);
    for (size_t i = 0; i < whoosh; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(whoosh);
        if ((i & 7) == 0) band.set(300.0f + 2600.0f * t * t, 2.0f);
        // The product keeps growing up to t = 1, where it reaches 0.7, so the whoosh is at its
        // loudest just as it stops.
        w[i] = band.process(noise.next()) * t * t * (1.0f - 0.3f * t);
    }
    mixStereo(out, w, 0, 0.9f, -0.3f);
    mix(send, w, 0, 0.3f);
    // The chord starts on the frame where the whoosh ends and covers its sudden stop. Changing the
    // whoosh length moves the chord, sparkle and thump with it.
    size_t hit = whoosh;
    Tone brassTone = tone(2600, 1.0f, 7, 0.5f);
    for (float n : {55.0f, 59.0f, 62.0f, 66.0f}) {
        Buffer b = noteOf(instrument::brass, n, 0.55, 0.8f, brassTone, static_cast<uint32_t>(n));
        // Pan follows pitch: 55 sits at -0.5 and 66 at 0.6, which spreads the chord from low on
        // the left to high on the right.
        mixStereo(out, b, hit, 0.3f, (n - 60.0f) / 10.0f);
        mix(send, b, hit, 0.25f);
    }
    Buffer sparkle = bellOf(91, 0.6f, 3.5f, 0.9f);
    mixStereo(out, sparkle, hit + secondsToFrames(0.05), 0.25f, 0.4f);
    mix(send, sparkle, hit, 0.2f);
    Buffer thump = drumOf(instrument::kick, 0.8f);
    mixStereo(out, thump, hit, 0.5f, 0.0f);
    addReverb(out, send, 0.8f);
    fadeEdges(out, 2, 0.002, 0.25);
    normalize(out, kEffectPeak);
}

// A two-tone warning beeper: urgent, but rounded rather than piercing.
void preFailAlarm(Buffer& out) {
    std::fill(out.begin(), out.end(), 0.0f);
    Oscillator osc(kRate), sub(kRate);
    Filter lp(kRate, FilterMode::LowPass);
    lp.set(2800.0f, 0.8f);
    const double beep = 0.2;
    // Eight beeps of 0.2 s fill the registered 1.6 s exactly. Each sounds for 82 % of its slot,
    // 0.164 s, and leaves a gap of 0.036 s.
    for (int k = 0; k < 8; ++k) {
        float f = k % 2 == 0 ? 987.77f : 783.99f;  // B5, G5
        size_t start = secondsToFrames(beep * k);
        size_t len = secondsToFrames(beep * 0.82);
        for (size_t i = 0; i < len && start + i < out.size(); ++i) {
            float t = static_cast<float>(i) / kRate;
            float lenS = static_cast<float>(len) / kRate;
            // The smallest of the three wins: a 6 ms rise, a flat top at 1 and a 20 ms fall that
            // reaches zero at the end of the beep, so the gaps open and close without clicks.
            float env = std::min({1.0f, t / 0.006f, (lenS - t) / 0.02f});
            osc.setFrequency(f);
            sub.setFrequency(f * 0.5f);
            float x = osc.next(Wave::Square) * 0.5f + sub.next(Wave::Triangle) * 0.35f;
            // The 30 Hz term moves the level between 0.7 and 1, which gives the beep its rough
            // edge.
            out[start + i] = lp.process(x) * env * (0.85f + 0.15f * std::sin(kTwoPi * 30.0f * t));
        }
    }
    fadeEdges(out, 1, 0.001, 0.02);
    normalize(out, kEffectPeak);
}

// Level failed: a sad descending brass line, the last note wobbling down, over a low minor chord.
void levelFail(Buffer& out) {
    std::fill(out.begin(), out.end(), 0.0f);
    size_t frames = out.size() / 2;
    Buffer send(frames, 0.0f);
    // The whole melody is gathered here in mono first, so that one mix to the output and one to
    // the send keep the balance between its notes.
    Buffer line(frames, 0.0f);
    Tone brassTone = tone(1900, 1.2f, 6, 0.25f);
    const float notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i)
        mix(line, noteOf(instrument::brass, notes[i], 0.34, 0.75f, brassTone), secondsToFrames(0.42 * i));
    // the last note: a "wah" with a filter that opens and closes, sinking a little in pitch
    {
        // 1.26 is 3 × 0.42, so the held note falls on the next beat after the three short ones.
        size_t start = secondsToFrames(1.26);
        // The subtraction is unsigned, so the buffer must be longer than 1.26 s. At the registered
        // 2.8 s there are 1.54 s left and the 1.05 s limit applies.
        size_t len = std::min(frames - start, secondsToFrames(1.05));
        Oscillator a(kRate), b(kRate);
        Filter lp(kRate, FilterMode::LowPass);
        Envelope amp(kRate, 0.04f, 0.3f, 0.85f, 0.3f);
        amp.noteOn();
        for (size_t i = 0; i < len; ++i) {
            float t = static_cast<float>(i) / kRate;
            if (t > 0.8f) amp.noteOff();
            // The pitch slides down half a semitone over 0.9 s and then stays there: 63.75 at 0.45
            // s, 63.5 from 0.9 s on. The second factor adds a vibrato of 1.2 % at 5.5 Hz.
            float f = midiToHz(64.0f - 0.5f * std::min(1.0f, t / 0.9f)) *
                      (1.0f + 0.012f * std::sin(kTwoPi * 5.5f * t));
            // The two saws sit 0.3 % below and above the pitch, so they beat slowly against each
            // other and sound thicker than one.
            a.setFrequency(f * 0.997f);
            b.setFrequency(f * 1.003f);
            // The cutoff swings between 500 and 2000 Hz three times a second. The offset of -1.5
            // starts it almost at the bottom, so the note opens from dark to bright.
            if ((i & 15) == 0)
                lp.set(500.0f + 1500.0f * (0.5f + 0.5f * std::sin(kTwoPi * 3.0f * t - 1.5f)), 2.0f);
            float x = (a.next(Wave::Saw) + b.next(Wave::Saw)) * 0.5f;
            // Added rather than assigned, so any tail of the earlier notes stays in the line.
            // Clipping comes before the envelope, so the amount of drive does not change as the
            // note fades.
            line[start + i] += softClip(1.2f * lp.process(x)) * amp.next() * 0.8f;
        }
    }
    mixStereo(out, line, 0, 0.8f, 0.0f);
    mix(send, line, 0, 0.5f);
    Tone padTone = tone(700, 0.7f, 12, 0.8f);
    for (float n : {40.0f, 47.0f, 52.0f, 55.0f})
        mixStereo(out, noteOf(instrument::pad, n, 1.5, 0.6f, padTone), 0, 0.3f, 0.0f);
    addReverb(out, send, 0.7f);
    fadeEdges(out, 2, 0.002, 0.3);
    normalize(out, kEffectPeak);
}

// Level won: a brass fanfare — three pick-ups, a rising call, and a held major chord with a drum
// roll, a cymbal and sparkling bells.
void levelWin(Buffer& out) {
    std::fill(out.begin(), out.end(), 0.0f);
    size_t frames = out.size() / 2;
    Buffer send(frames, 0.0f);
    Tone brassTone = tone(3000, 1.0f, 7, 0.3f);
    struct Call {
        double at;
        float note;
        double length;
    };
    const Call calls[] = {
        {0.00, 67, 0.11}, {0.14, 67, 0.11}, {0.28, 67, 0.11}, {0.42, 72, 0.45}, {0.95, 76, 0.22}};
    for (const Call& c : calls) {
        Buffer b = noteOf(instrument::brass, c.note, c.length, 0.85f, brassTone);
        mixStereo(out, b, secondsToFrames(c.at), 0.45f, 0.0f);
        mix(send, b, secondsToFrames(c.at), 0.35f);
    }
    // The chord waits for the last call, which is held from 0.95 to 1.17 s.
    size_t chordAt = secondsToFrames(1.22);
    for (float n : {60.0f, 64.0f, 67.0f, 72.0f, 79.0f}) {
        Buffer b =
            noteOf(instrument::brass, n, 1.3, n == 79.0f ? 0.9f : 0.7f, brassTone, static_cast<uint32_t>(n));
        // The top note, 79, is played harder and mixed louder than the rest, so it stands out as
        // the tune over the chord. Pan again follows pitch, from about -0.57 to 0.79.
        mixStereo(out, b, chordAt, n == 79.0f ? 0.42f : 0.26f, (n - 68.0f) / 14.0f);
        mix(send, b, chordAt, 0.25f);
    }
    // a snare roll into the chord, a kick and a cymbal on it
    for (int i = 0; i < 12; ++i) {
        // The strokes grow from 0.3 to 0.85. They fall every 0.05 s from 0.6 to 1.15 s, so the
        // roll runs right up to the chord at 1.22 s; moving one means moving the other.
        float v = 0.3f + 0.05f * static_cast<float>(i);
        mixStereo(out, drumOf(instrument::snare, v, 100, static_cast<uint32_t>(i + 3)),
                  secondsToFrames(0.6 + 0.05 * i), 0.35f, 0.1f);
    }
    mixStereo(out, drumOf(instrument::kick, 0.9f), chordAt, 0.6f, 0.0f);
    Buffer cym = drumOf(instrument::crashCymbal, 0.9f);
    mixStereo(out, cym, chordAt, 0.35f, 0.3f);
    mix(send, cym, chordAt, 0.2f);
    const float sparkle[] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i) {
        Buffer b = bellOf(sparkle[i], 0.6f, 2.0f, 0.9f);
        // The bells follow the chord, starting at 1.34 s and ending with the fifth at 1.66 s,
        // while their pan crosses from -0.6 to 0.6.
        size_t at = chordAt + secondsToFrames(0.12 + 0.08 * i);
        mixStereo(out, b, at, 0.2f, -0.6f + 0.3f * static_cast<float>(i));
        mix(send, b, at, 0.25f);
    }
    addReverb(out, send, 0.8f, 0.85f);
    fadeEdges(out, 2, 0.001, 0.4);
    normalize(out, kEffectPeak);
}

}  // namespace

// To add a sound of this kind: write its recipe above and give it a line here.
const SoundSet::Registrar kRegistered{{
    {{"screen_level_selection", "the level page opens: rising glass chimes", 2, false},
     [] { return secondsToFrames(2.0); },
     levelSelectionScreen},
    {{"screen_car_selection", "the garage: a whoosh into a brass chord", 2, false},
     [] { return secondsToFrames(2.2); },
     carSelectionScreen},
    {{"ui_click", "button click", 1, false}, [] { return secondsToFrames(0.09); }, buttonClick},
    {{"ui_next_car", "next or previous car", 1, false}, [] { return secondsToFrames(0.26); }, nextCarClick},
    {{"ui_next_level_page", "next or previous level page", 1, false},
     [] { return secondsToFrames(0.42); },
     nextLevelPageClick},
    {{"prefail_alarm", "the pre-fail countdown warning", 1, false},
     [] { return secondsToFrames(1.6); },
     preFailAlarm},
    {{"level_fail", "level failed", 2, false}, [] { return secondsToFrames(2.8); }, levelFail},
    {{"level_win", "level won: fanfare", 2, false}, [] { return secondsToFrames(3.4); }, levelWin},
}};

}  // namespace rw
