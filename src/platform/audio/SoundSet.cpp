#include "platform/audio/SoundSet.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>

#include "platform/audio/synth/Envelope.h"
#include "platform/audio/synth/Filter.h"
#include "platform/audio/synth/Instruments.h"
#include "platform/audio/synth/Noise.h"
#include "platform/audio/synth/Oscillator.h"
#include "platform/audio/synth/Reverb.h"
#include "platform/audio/synth/StepSequencer.h"

namespace rw {

using namespace synth;

namespace {

constexpr float kRate = static_cast<float>(SoundSet::kSampleRate);
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Every effect peaks at −1 dBFS; the music a little lower, so a jingle over it still stands out.
constexpr float kEffectPeak = 0.89f;
constexpr float kMusicPeak = 0.84f;

using Buffer = std::vector<float>;

size_t secondsToFrames(double seconds) {
    return static_cast<size_t>(std::lround(seconds * kRate));
}

/// Adds mono `src` into mono `dst` from frame `at`, scaled.
void mix(Buffer& dst, const Buffer& src, size_t at, float gain = 1.0f) {
    for (size_t i = 0; i < src.size() && at + i < dst.size(); ++i) dst[at + i] += src[i] * gain;
}
/// Adds mono `src` into interleaved stereo `dst` from frame `at`, panned −1 … 1 (equal power).
void mixStereo(Buffer& dst, const Buffer& src, size_t at, float gain, float pan) {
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
void addReverb(Buffer& dst, const Buffer& send, float wet, float room = 0.8f, float damping = 0.4f) {
    Reverb reverb(kRate, room, damping);
    size_t frames = dst.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        float l, r;
        reverb.process(i < send.size() ? send[i] : 0.0f, l, r);
        dst[2 * i] += l * wet;
        dst[2 * i + 1] += r * wet;
    }
}
/// A quick fade at both ends so a one-shot never starts or stops on a click.
void fadeEdges(Buffer& b, int channels, double inSeconds, double outSeconds) {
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
Buffer noteOf(void (*voice)(Buffer&, const NoteParams&, const Tone&), float midi, double seconds,
              float velocity, const Tone& tone, uint32_t seed = 1) {
    NoteParams n;
    n.sampleRate = kRate;
    n.frequency = midiToHz(midi);
    n.velocity = velocity;
    n.gateFrames = static_cast<int>(secondsToFrames(seconds));
    n.seed = seed;
    Buffer b;
    voice(b, n, tone);
    return b;
}
Buffer bellOf(float midi, float velocity, float ratio, float decay) {
    NoteParams n;
    n.sampleRate = kRate;
    n.frequency = midiToHz(midi);
    n.velocity = velocity;
    n.gateFrames = 1;
    Buffer b;
    instrument::bell(b, n, ratio, decay);
    return b;
}
Buffer drumOf(void (*voice)(Buffer&, const NoteParams&), float velocity, float frequency = 100.0f,
              uint32_t seed = 7) {
    NoteParams n;
    n.sampleRate = kRate;
    n.frequency = frequency;
    n.velocity = velocity;
    n.seed = seed;
    Buffer b;
    voice(b, n);
    return b;
}
/// White noise of exactly `frames` frames: a loop built on it repeats with no seam.
Buffer periodicNoise(size_t frames, uint32_t seed) {
    Noise noise(seed);
    Buffer b(frames);
    for (float& s : b) s = noise.next();
    return b;
}

// ---- music ------------------------------------------------------------------------------------

struct Chord {
    std::array<float, 4> tones;  // the voicing, MIDI note numbers
    float root;                  // the bass note
};

/// A melody note: step within the phrase, MIDI note, length in steps.
struct MelodyNote {
    int step;
    float midi;
    float length;
};

void playMelody(StepSequencer& seq, int track, int firstStep, std::span<const MelodyNote> notes,
                float transpose = 0, float velocity = 0.8f) {
    for (const MelodyNote& n : notes)
        seq.note(track, firstStep + n.step, n.midi + transpose, n.length - 0.3f, velocity);
}

Tone tone(float cutoff, float resonance, float detune, float release) {
    return Tone{cutoff, resonance, detune, release};
}

StepSequencer::Voice voiceOf(void (*voice)(Buffer&, const NoteParams&, const Tone&), Tone t) {
    return [voice, t](Buffer& out, const NoteParams& n) { voice(out, n, t); };
}
StepSequencer::Voice drumVoice(void (*voice)(Buffer&, const NoteParams&)) {
    return [voice](Buffer& out, const NoteParams& n) { voice(out, n); };
}

// The steps of one 4/4 bar at sixteenth notes.
constexpr int kBar = 16;

// The menu: warm and unhurried. C major, F – G – Em – Am, with a lazy swing, electric-piano
// bells and a singing lead that enters in the second half.
constexpr float kMenuBpm = 100.0f;
constexpr int kMenuBars = 16;

void menuMusic(Buffer& out) {
    StepSequencer seq(SoundSet::kSampleRate, kMenuBpm);
    seq.setSwing(0.14f);
    seq.setEcho(3.0f, 0.38f, 0.32f);
    const std::array<Chord, 4> chords = {{
        {{53, 57, 60, 64}, 41},  // Fmaj7
        {{55, 59, 62, 67}, 43},  // G
        {{52, 55, 59, 62}, 40},  // Em7
        {{57, 60, 64, 67}, 45},  // Am7
    }};
    int kick = seq.addTrack(drumVoice(instrument::kick), 0.85f);
    int snare = seq.addTrack(drumVoice(instrument::snare), 0.42f, 0.05f, 0.15f);
    int hat = seq.addTrack(drumVoice(instrument::closedHat), 0.22f, 0.35f);
    int openHat = seq.addTrack(drumVoice(instrument::openHat), 0.14f, 0.35f);
    int tom = seq.addTrack(drumVoice(instrument::tom), 0.5f, -0.2f);
    int bass = seq.addTrack(voiceOf(instrument::bass, tone(900, 1.1f, 0, 0.08f)), 0.55f);
    int pad = seq.addTrack(voiceOf(instrument::pad, tone(1500, 0.8f, 9, 0.7f)), 0.30f, 0.0f, 0.2f);
    int keys = seq.addTrack([](Buffer& b, const NoteParams& n) { instrument::bell(b, n, 1.0f, 1.0f); }, 0.20f,
                            -0.35f, 0.4f);
    int pluck = seq.addTrack(voiceOf(instrument::pluck, tone(1400, 1.6f, 6, 0.1f)), 0.16f, 0.4f, 0.6f);
    int lead = seq.addTrack(voiceOf(instrument::lead, tone(2600, 0.9f, 5, 0.25f)), 0.30f, -0.1f, 0.55f);

    static constexpr MelodyNote phraseA[] = {
        {0, 72, 4},   {4, 76, 4},  {8, 77, 6},  {14, 76, 2},  // F
        {16, 74, 6},  {22, 71, 2}, {24, 74, 4}, {28, 79, 4},  // G
        {32, 76, 8},  {40, 74, 2}, {42, 71, 2}, {44, 67, 4},  // Em
        {48, 69, 10}, {60, 72, 2}, {62, 71, 2},               // Am
    };
    static constexpr MelodyNote phraseB[] = {
        {0, 69, 2},  {2, 72, 2},  {4, 77, 4},  {8, 76, 4},  {12, 72, 4},  // F
        {16, 74, 4}, {20, 71, 4}, {24, 67, 4}, {28, 71, 4},               // G
        {32, 71, 3}, {35, 74, 3}, {38, 79, 6}, {44, 76, 4},               // Em
        {48, 76, 8}, {56, 72, 4}, {60, 69, 4},                            // Am
    };
    static constexpr int arp[8] = {0, 2, 1, 3, 2, 1, 3, 2};

    for (int bar = 0; bar < kMenuBars; ++bar) {
        int s = bar * kBar;
        int cycle = bar / 4;
        const Chord& c = chords[static_cast<size_t>(bar % 4)];
        bool lastOfCycle = bar % 4 == 3;

        seq.chord(pad, s, c.tones, 16, 0.7f);
        // electric piano on beats one and three, an octave up
        for (int beat : {0, 8}) {
            seq.note(keys, s + beat, c.tones[0] + 12, 4, 0.55f);
            seq.note(keys, s + beat + 1, c.tones[2] + 12, 4, 0.45f);
            seq.note(keys, s + beat + 2, c.tones[3] + 12, 4, 0.4f);
        }
        seq.hits(hat, s, "x.o.x.o.x.o.x.oo", 0.5f);
        if (bar % 2 == 1) seq.hits(openHat, s, "..............x.", 0.6f);
        if (cycle == 0) {
            seq.hits(kick, s, "x.......x.......", 0.6f);
            continue;
        }
        seq.hits(kick, s, lastOfCycle ? "x.........x....." : "x.........x..x..", 0.85f);
        seq.hits(snare, s, lastOfCycle && cycle == 3 ? "....x.......x.oo" : "....x.......x...", 0.7f);
        if (lastOfCycle && cycle == 3) {
            seq.note(tom, s + 13, 50, 1, 0.6f);
            seq.note(tom, s + 14, 45, 1, 0.55f);
        }
        const float r = c.root;
        seq.note(bass, s, r, 5.5f, 0.85f);
        seq.note(bass, s + 6, r, 1.5f, 0.6f);
        seq.note(bass, s + 8, r + 7, 3.5f, 0.75f);
        seq.note(bass, s + 12, r + 12, 1.5f, 0.6f);
        seq.note(bass, s + 14, r + 7, 1.5f, 0.6f);
        for (int i = 0; i < 8; ++i)
            seq.note(pluck, s + 2 * i, c.tones[static_cast<size_t>(arp[i])] + 12, 1.2f,
                     i % 2 ? 0.55f : 0.75f);
    }
    // the lead sings over the second half: the first phrase, then its answer
    playMelody(seq, lead, 8 * kBar, phraseA);
    playMelody(seq, lead, 12 * kBar, phraseB);

    seq.renderLoop(kMenuBars * kBar, out);
}

// Play, first mood: bright and driving. A minor, Am – F – C – G at 128 beats a minute,
// four-on-the-floor, pumping octave bass, a sixteenth-note arpeggio and a hook.
constexpr float kDriveBpm = 128.0f;
constexpr int kDriveBars = 24;

void gameplayMusic1(Buffer& out) {
    StepSequencer seq(SoundSet::kSampleRate, kDriveBpm);
    seq.setEcho(3.0f, 0.3f, 0.26f);
    const std::array<Chord, 4> chords = {{
        {{57, 60, 64, 69}, 45},  // Am
        {{57, 60, 65, 69}, 41},  // F
        {{55, 60, 64, 67}, 48},  // C
        {{55, 59, 62, 67}, 43},  // G
    }};
    int kick = seq.addTrack(drumVoice(instrument::kick), 0.9f);
    int clap = seq.addTrack(drumVoice(instrument::clap), 0.45f, 0.0f, 0.2f);
    int snare = seq.addTrack(drumVoice(instrument::snare), 0.45f, 0.05f);
    int hat = seq.addTrack(drumVoice(instrument::closedHat), 0.24f, 0.3f);
    int openHat = seq.addTrack(drumVoice(instrument::openHat), 0.16f, -0.3f);
    int crash = seq.addTrack(drumVoice(instrument::crashCymbal), 0.22f, 0.2f);
    int bass = seq.addTrack(voiceOf(instrument::bass, tone(1100, 1.3f, 0, 0.05f)), 0.5f);
    int pad = seq.addTrack(voiceOf(instrument::pad, tone(2000, 0.8f, 11, 0.5f)), 0.22f, 0.0f, 0.15f);
    int arpL = seq.addTrack(voiceOf(instrument::pluck, tone(1800, 1.8f, 7, 0.06f)), 0.15f, -0.45f, 0.5f);
    int lead = seq.addTrack(voiceOf(instrument::lead, tone(3200, 1.0f, 8, 0.18f)), 0.28f, 0.1f, 0.5f);

    static constexpr MelodyNote hookA[] = {
        {0, 76, 3},  {3, 76, 1},  {4, 74, 2},  {6, 72, 2},  {8, 74, 2},  {10, 76, 4}, {14, 72, 2},  // Am
        {16, 72, 3}, {19, 72, 1}, {20, 69, 2}, {22, 72, 2}, {24, 77, 4}, {28, 76, 4},               // F
        {32, 79, 3}, {35, 79, 1}, {36, 76, 2}, {38, 72, 2}, {40, 76, 2}, {42, 79, 4}, {46, 76, 2},  // C
        {48, 74, 6}, {54, 71, 2}, {56, 74, 2}, {58, 76, 2}, {60, 74, 4},                            // G
    };
    static constexpr MelodyNote hookB[] = {
        {0, 81, 4},  {4, 79, 2},  {6, 76, 2},  {8, 79, 4},  {12, 76, 4},  // Am
        {16, 77, 4}, {20, 76, 2}, {22, 72, 2}, {24, 69, 4}, {28, 72, 4},  // F
        {32, 76, 4}, {36, 79, 2}, {38, 84, 2}, {40, 83, 4}, {44, 79, 4},  // C
        {48, 79, 8}, {56, 74, 4}, {60, 71, 4},                            // G
    };
    static constexpr int arp[16] = {0, 1, 2, 3, 2, 1, 2, 3, 0, 1, 2, 3, 2, 3, 2, 1};
    static constexpr float bassOctaves[8] = {0, 0, 12, 0, 0, 0, 12, 0};

    for (int bar = 0; bar < kDriveBars; ++bar) {
        int s = bar * kBar;
        int cycle = bar / 4;
        int inCycle = bar % 4;
        const Chord& c = chords[static_cast<size_t>(inCycle)];
        bool breakdown = cycle == 4;

        seq.chord(pad, s, c.tones, 16, 0.65f);
        if (inCycle == 0 && (cycle == 1 || cycle == 2 || cycle == 5)) seq.note(crash, s, 60, 1, 0.8f);

        if (breakdown) {
            // the breakdown: pad and arpeggio alone, the kick back on the last bar with a snare build
            if (inCycle == 3) {
                seq.hits(kick, s, "x...x...x...x...", 0.8f);
                seq.hits(snare, s, "x.x.x.x.xxxxXXXX", 0.55f);
            }
        } else {
            seq.hits(kick, s, "x...x...x...x...", 0.9f);
            if (cycle >= 1) seq.hits(clap, s, "....x.......x...", 0.8f);
            seq.hits(hat, s, cycle >= 3 ? "oox.oox.oox.oox." : "..x...x...x...x.", 0.55f);
            if (cycle >= 2 && bar % 2 == 1) seq.hits(openHat, s, "..............x.", 0.6f);
            if (inCycle == 3 && cycle == 3) seq.hits(snare, s, "............xoXX", 0.6f);
            for (int i = 0; i < 8; ++i)
                seq.note(bass, s + 2 * i, c.root + bassOctaves[i], 1.4f, i % 4 == 0 ? 0.9f : 0.7f);
        }
        if (cycle >= 1)
            for (int i = 0; i < 16; ++i)
                seq.note(arpL, s + i, c.tones[static_cast<size_t>(arp[i])] + 12, 0.8f,
                         i % 4 == 0 ? 0.8f : 0.55f);
    }
    playMelody(seq, lead, 8 * kBar, hookA);
    playMelody(seq, lead, 12 * kBar, hookB);
    playMelody(seq, lead, 20 * kBar, hookA, 0, 0.85f);

    seq.renderLoop(kDriveBars * kBar, out);
}

// Play, second mood: tense and dark. D minor over a pedal, Dm – Bb – Gm – A, a half-time beat,
// a syncopated bass and a long-breathed lead; the A major chord pulls back to the start.
constexpr float kTenseBpm = 112.0f;
constexpr int kTenseBars = 20;

void gameplayMusic2(Buffer& out) {
    StepSequencer seq(SoundSet::kSampleRate, kTenseBpm);
    seq.setEcho(3.0f, 0.45f, 0.3f);
    const std::array<Chord, 4> chords = {{
        {{50, 53, 57, 62}, 38},  // Dm
        {{50, 53, 58, 62}, 46},  // Bb/D
        {{50, 55, 58, 62}, 43},  // Gm/D
        {{49, 52, 57, 61}, 45},  // A/C#
    }};
    int kick = seq.addTrack(drumVoice(instrument::kick), 0.9f);
    int snare = seq.addTrack(drumVoice(instrument::snare), 0.55f, 0.0f, 0.25f);
    int hat = seq.addTrack(drumVoice(instrument::closedHat), 0.22f, 0.3f);
    int tom = seq.addTrack(drumVoice(instrument::tom), 0.55f, -0.3f, 0.2f);
    int crash = seq.addTrack(drumVoice(instrument::crashCymbal), 0.2f, -0.2f);
    int bass = seq.addTrack(voiceOf(instrument::bass, tone(700, 1.6f, 0, 0.05f)), 0.6f);
    int pad = seq.addTrack(voiceOf(instrument::pad, tone(950, 1.0f, 13, 0.8f)), 0.3f, 0.0f, 0.25f);
    int ostinato = seq.addTrack(voiceOf(instrument::pluck, tone(1000, 2.2f, 9, 0.08f)), 0.17f, 0.4f, 0.55f);
    int lead = seq.addTrack(voiceOf(instrument::lead, tone(2200, 1.1f, 10, 0.35f)), 0.3f, -0.15f, 0.6f);

    static constexpr MelodyNote motif[] = {
        {0, 74, 8},   {8, 77, 4},  {12, 76, 4},               // Dm
        {16, 74, 12}, {28, 70, 4},                            // Bb
        {32, 70, 4},  {36, 74, 4}, {40, 79, 6}, {46, 77, 2},  // Gm
        {48, 76, 8},  {56, 73, 8},                            // A: the leading tone
    };
    static constexpr int figure[16] = {0, 2, 3, 2, 0, 2, 3, 1, 0, 2, 3, 2, 1, 2, 3, 2};

    for (int bar = 0; bar < kTenseBars; ++bar) {
        int s = bar * kBar;
        int cycle = bar / 4;
        int inCycle = bar % 4;
        const Chord& c = chords[static_cast<size_t>(inCycle)];
        bool breakdown = cycle == 4;

        seq.chord(pad, s, c.tones, 16, 0.7f);
        seq.hits(hat, s, cycle == 0 ? "x...x...x...x..." : "x.o.x.ooX.o.x.oo", 0.5f);
        if (cycle >= 1 && !breakdown) {
            seq.hits(kick, s, "x......x..x.....", 0.9f);
            seq.hits(snare, s, inCycle == 3 ? "........x.....oo" : "........x.......", 0.75f);
            if (inCycle == 0 && cycle >= 2) seq.note(crash, s, 60, 1, 0.7f);
        }
        if (breakdown) {
            seq.hits(kick, s, "x...............", 0.7f);
            if (inCycle == 3) {
                // a fill down the toms leads back to the top
                static constexpr float toms[] = {52, 52, 48, 48, 45, 45, 41, 41};
                for (int i = 0; i < 8; ++i)
                    seq.note(tom, s + 8 + i, toms[i], 1, 0.5f + 0.05f * static_cast<float>(i));
            }
        }
        // the bass pushes on the offbeats; octave jumps on the accents
        static constexpr std::string_view bassRhythm = "x.xx.x.xx.xx.x.x";
        if (!breakdown || inCycle >= 2)
            for (int i = 0; i < 16; ++i)
                if (bassRhythm[static_cast<size_t>(i)] == 'x')
                    seq.note(bass, s + i, c.root + (i == 5 || i == 13 ? 12.0f : 0.0f), 0.9f,
                             i % 4 == 0 ? 0.9f : 0.7f);
        if (cycle >= 2)
            for (int i = 0; i < 16; ++i)
                seq.note(ostinato, s + i, c.tones[static_cast<size_t>(figure[i])] + 12, 0.7f,
                         i % 4 == 0 ? 0.8f : 0.55f);
    }
    playMelody(seq, lead, 8 * kBar, motif);
    playMelody(seq, lead, 12 * kBar, motif, 12, 0.7f);

    seq.renderLoop(kTenseBars * kBar, out);
}

/// The frames of a step-sequenced loop, known without rendering it.
size_t loopFrames(float bpm, int bars) {
    return StepSequencer(SoundSet::kSampleRate, bpm).framesFor(bars * kBar);
}

/// Brings the music's loudest moment to the music's peak level.
void masterMusic(Buffer& b) {
    normalize(b, kMusicPeak);
}

// ---- screens and buttons ---------------------------------------------------------------------

// A soft wooden "tock": a short electric-piano ping over a tiny knock.
void buttonClick(Buffer& out) {
    Buffer ping = bellOf(90, 0.7f, 1.0f, 0.07f);
    Buffer knock(out.size());
    Noise noise(11);
    OnePole lp(kRate, 2500.0f);
    Decay env(kRate, 0.012f);
    Oscillator body(kRate);
    body.setFrequency(620.0f);
    Decay bodyEnv(kRate, 0.04f);
    for (float& s : knock)
        s = lp.lowPass(noise.next()) * env.next() * 0.8f + body.next(Wave::Sine) * bodyEnv.next() * 0.6f;
    std::fill(out.begin(), out.end(), 0.0f);
    mix(out, knock, 0);
    mix(out, ping, 0, 0.5f);
    fadeEdges(out, 1, 0.0005, 0.01);
    normalize(out, kEffectPeak * 0.8f);
}

// A quick air swish with two rising blips: the next car slides in.
void nextCarClick(Buffer& out) {
    std::fill(out.begin(), out.end(), 0.0f);
    Noise noise(23);
    Filter band(kRate, FilterMode::BandPass);
    size_t swish = secondsToFrames(0.2);
    for (size_t i = 0; i < swish && i < out.size(); ++i) {
        float t = static_cast<float>(i) / static_cast<float>(swish);
        if ((i & 7) == 0) band.set(700.0f + 3800.0f * t * t, 1.6f);
        float env = std::sin(std::numbers::pi_v<float> * t);
        out[i] = band.process(noise.next()) * env * env * 0.9f;
    }
    Tone t = tone(5000, 1.2f, 4, 0.06f);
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
        if ((i & 7) == 0) band.set(3400.0f - 2600.0f * t, 1.1f);
        float env = std::sin(std::numbers::pi_v<float> * std::sqrt(t));
        float flap = 0.65f + 0.35f * std::sin(kTwoPi * 38.0f * t * 0.26f);
        out[i] = band.process(noise.next()) * env * flap;
    }
    mix(out, bellOf(79, 0.6f, 1.0f, 0.08f), secondsToFrames(0.24), 0.35f);
    fadeEdges(out, 1, 0.002, 0.03);
    normalize(out, kEffectPeak * 0.85f);
}

// The level page opens: a rising glassy arpeggio in a small room.
void levelSelectionScreen(Buffer& out) {
    std::fill(out.begin(), out.end(), 0.0f);
    Buffer send(out.size() / 2, 0.0f);
    const float notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) {
        Buffer b = bellOf(notes[i], 0.75f - 0.05f * static_cast<float>(i), 2.0f, 1.1f);
        size_t at = secondsToFrames(0.085 * i);
        mixStereo(out, b, at, 0.4f, -0.5f + 0.25f * static_cast<float>(i));
        mix(send, b, at, 0.4f);
    }
    Tone padTone = tone(1800, 0.7f, 10, 0.6f);
    for (float n : {60.0f, 64.0f, 67.0f}) {
        Buffer p = noteOf(instrument::pad, n, 0.6, 0.5f, padTone);
        mixStereo(out, p, 0, 0.35f, 0.0f);
    }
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
        w[i] = band.process(noise.next()) * t * t * (1.0f - 0.3f * t);
    }
    mixStereo(out, w, 0, 0.9f, -0.3f);
    mix(send, w, 0, 0.3f);
    size_t hit = whoosh;
    Tone brassTone = tone(2600, 1.0f, 7, 0.5f);
    for (float n : {55.0f, 59.0f, 62.0f, 66.0f}) {
        Buffer b = noteOf(instrument::brass, n, 0.55, 0.8f, brassTone, static_cast<uint32_t>(n));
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

// ---- play outcomes ------------------------------------------------------------------------------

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

// A two-tone warning beeper: urgent, but rounded rather than piercing.
void preFailAlarm(Buffer& out) {
    std::fill(out.begin(), out.end(), 0.0f);
    Oscillator osc(kRate), sub(kRate);
    Filter lp(kRate, FilterMode::LowPass);
    lp.set(2800.0f, 0.8f);
    const double beep = 0.2;
    for (int k = 0; k < 8; ++k) {
        float f = k % 2 == 0 ? 987.77f : 783.99f;  // B5, G5
        size_t start = secondsToFrames(beep * k);
        size_t len = secondsToFrames(beep * 0.82);
        for (size_t i = 0; i < len && start + i < out.size(); ++i) {
            float t = static_cast<float>(i) / kRate;
            float lenS = static_cast<float>(len) / kRate;
            float env = std::min({1.0f, t / 0.006f, (lenS - t) / 0.02f});
            osc.setFrequency(f);
            sub.setFrequency(f * 0.5f);
            float x = osc.next(Wave::Square) * 0.5f + sub.next(Wave::Triangle) * 0.35f;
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
    Buffer line(frames, 0.0f);
    Tone brassTone = tone(1900, 1.2f, 6, 0.25f);
    const float notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i)
        mix(line, noteOf(instrument::brass, notes[i], 0.34, 0.75f, brassTone), secondsToFrames(0.42 * i));
    // the last note: a "wah" with a filter that opens and closes, sinking a little in pitch
    {
        size_t start = secondsToFrames(1.26);
        size_t len = std::min(frames - start, secondsToFrames(1.05));
        Oscillator a(kRate), b(kRate);
        Filter lp(kRate, FilterMode::LowPass);
        Envelope amp(kRate, 0.04f, 0.3f, 0.85f, 0.3f);
        amp.noteOn();
        for (size_t i = 0; i < len; ++i) {
            float t = static_cast<float>(i) / kRate;
            if (t > 0.8f) amp.noteOff();
            float f = midiToHz(64.0f - 0.5f * std::min(1.0f, t / 0.9f)) *
                      (1.0f + 0.012f * std::sin(kTwoPi * 5.5f * t));
            a.setFrequency(f * 0.997f);
            b.setFrequency(f * 1.003f);
            if ((i & 15) == 0)
                lp.set(500.0f + 1500.0f * (0.5f + 0.5f * std::sin(kTwoPi * 3.0f * t - 1.5f)), 2.0f);
            float x = (a.next(Wave::Saw) + b.next(Wave::Saw)) * 0.5f;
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
    size_t chordAt = secondsToFrames(1.22);
    for (float n : {60.0f, 64.0f, 67.0f, 72.0f, 79.0f}) {
        Buffer b =
            noteOf(instrument::brass, n, 1.3, n == 79.0f ? 0.9f : 0.7f, brassTone, static_cast<uint32_t>(n));
        mixStereo(out, b, chordAt, n == 79.0f ? 0.42f : 0.26f, (n - 68.0f) / 14.0f);
        mix(send, b, chordAt, 0.25f);
    }
    // a snare roll into the chord, a kick and a cymbal on it
    for (int i = 0; i < 12; ++i) {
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
        size_t at = chordAt + secondsToFrames(0.12 + 0.08 * i);
        mixStereo(out, b, at, 0.2f, -0.6f + 0.3f * static_cast<float>(i));
        mix(send, b, at, 0.25f);
    }
    addReverb(out, send, 0.8f, 0.85f);
    fadeEdges(out, 2, 0.001, 0.4);
    normalize(out, kEffectPeak);
}

// ---- loops of the world -----------------------------------------------------------------------------
// Each loop is exactly periodic: its tones run a whole number of cycles, its noise is a table of
// the loop's length, and its filters run over the loop twice with only the second pass kept, so
// their state at the end matches the start.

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

// ---- the catalogue ------------------------------------------------------------------------------

struct Recipe {
    SoundInfo info;
    size_t (*frames)();
    void (*render)(Buffer& out);  // `out` arrives sized frames × channels
};

const std::array<Recipe, 17> kRecipes = {{
    {{"music_menu", "menu music: warm, swung, C major", 2, true},
     [] { return loopFrames(kMenuBpm, kMenuBars); },
     menuMusic},
    {{"music_gameplay_1", "gameplay music: bright and driving, A minor", 2, true},
     [] { return loopFrames(kDriveBpm, kDriveBars); },
     gameplayMusic1},
    {{"music_gameplay_2", "gameplay music: tense and dark, D minor", 2, true},
     [] { return loopFrames(kTenseBpm, kTenseBars); },
     gameplayMusic2},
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
    {{"crash", "the car hits traffic or an obstacle", 1, false}, [] { return secondsToFrames(1.6); }, crash},
    {{"prefail_alarm", "the pre-fail countdown warning", 1, false},
     [] { return secondsToFrames(1.6); },
     preFailAlarm},
    {{"level_fail", "level failed", 2, false}, [] { return secondsToFrames(2.8); }, levelFail},
    {{"level_win", "level won: fanfare", 2, false}, [] { return secondsToFrames(3.4); }, levelWin},
    {{"engine_loop", "car engine; its pitch follows the car", 1, true},
     [] { return secondsToFrames(1.0); },
     engineLoop},
    {{"tyre_skid", "tyres sliding", 1, true}, [] { return secondsToFrames(1.0); }, tyreSkid},
    {{"explosion", "an explosive goes off", 1, false}, [] { return secondsToFrames(3.0); }, explosion},
    {{"helicopter_loop", "helicopter rotor", 1, true}, [] { return secondsToFrames(2.0); }, helicopterLoop},
    {{"plane_loop", "propeller plane", 1, true}, [] { return secondsToFrames(2.0); }, planeLoop},
}};

const Recipe* findRecipe(std::string_view name) {
    for (const Recipe& r : kRecipes)
        if (r.info.name == name) return &r;
    return nullptr;
}

std::vector<SoundInfo> makeCatalogue() {
    std::vector<SoundInfo> c;
    for (const Recipe& r : kRecipes) c.push_back(r.info);
    return c;
}

Buffer renderRecipe(const Recipe& r) {
    size_t frames = r.frames();
    Buffer out(frames * static_cast<size_t>(r.info.channels), 0.0f);
    r.render(out);
    if (r.info.channels == 2 && r.info.loops) masterMusic(out);
    out.resize(frames * static_cast<size_t>(r.info.channels), 0.0f);
    return out;
}

// The shared clips. Immutable once made; the lock only guards the table while a clip is added.
std::mutex g_clipsMutex;
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& clips() {
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> table;
    return table;
}

}  // namespace

std::span<const SoundInfo> SoundSet::catalogue() {
    static const std::vector<SoundInfo> c = makeCatalogue();
    return c;
}

const SoundInfo* SoundSet::find(std::string_view name) {
    for (const SoundInfo& i : catalogue())
        if (i.name == name) return &i;
    return nullptr;
}

size_t SoundSet::frames(std::string_view name) {
    const Recipe* r = findRecipe(name);
    return r ? r->frames() : 0;
}

std::vector<float> SoundSet::render(std::string_view name) {
    const Recipe* r = findRecipe(name);
    return r ? renderRecipe(*r) : std::vector<float>{};
}

std::shared_ptr<const AudioClip> SoundSet::clip(std::string_view name) {
    const Recipe* r = findRecipe(name);
    if (!r) return nullptr;
    std::lock_guard lock(g_clipsMutex);
    auto& table = clips();
    auto it = table.find(name);
    if (it != table.end()) return it->second;
    auto clip =
        std::make_shared<AudioClip>(std::string(name), kSampleRate, r->info.channels, r->frames(), [r] {
            Buffer f = renderRecipe(*r);
            std::vector<int16_t> pcm(f.size());
            for (size_t i = 0; i < f.size(); ++i) {
                float v = std::clamp(f[i], -1.0f, 1.0f) * 32767.0f;
                pcm[i] = static_cast<int16_t>(v + (v >= 0.0f ? 0.5f : -0.5f));
            }
            return pcm;
        });
    table.emplace(std::string(name), clip);
    return clip;
}

namespace {
// Runs job(i) for i in 0 … count − 1 on worker threads; the calling thread works too.
template <class Job>
void parallelFor(size_t count, unsigned threads, Job job) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<size_t>(threads, count));
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < count; i = next++) job(i);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
}
}  // namespace

std::vector<std::vector<float>> SoundSet::renderAll(unsigned threads) {
    // The catalogue lists the long music first, so the workers start on the biggest jobs.
    std::vector<std::vector<float>> out(kRecipes.size());
    parallelFor(kRecipes.size(), threads, [&](size_t i) { out[i] = renderRecipe(kRecipes[i]); });
    return out;
}

void SoundSet::generateAll(unsigned threads) {
    std::vector<std::shared_ptr<const AudioClip>> all;
    for (const SoundInfo& i : catalogue()) all.push_back(clip(i.name));
    parallelFor(all.size(), threads, [&](size_t i) { all[i]->samples(); });
}

}  // namespace rw
