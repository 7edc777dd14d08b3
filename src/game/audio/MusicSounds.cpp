// The game's music: the menu loop and the two moods of play, step-sequenced, stereo, made to
// loop. Each is brought to the music's peak level, a little below the effects. Each piece is a
// sequence, mixed whole (render) or a block at a time (the stream a sound device plays).
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <span>

#include "game/audio/SoundRecipeKit.h"
#include "platform/audio/SoundSet.h"
#include "platform/audio/synth/Envelope.h"
#include "platform/audio/synth/Filter.h"
#include "platform/audio/synth/Instruments.h"
#include "platform/audio/synth/LoopStream.h"
#include "platform/audio/synth/Noise.h"
#include "platform/audio/synth/Oscillator.h"
#include "platform/audio/synth/Reverb.h"
#include "platform/audio/synth/StepSequencer.h"

namespace rw {
namespace {

using namespace synth;
using namespace soundkit;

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

/// The frames of a step-sequenced loop, known without rendering it.
size_t loopFrames(float bpm, int bars) {
    return StepSequencer(SoundSet::kSampleRate, bpm).framesFor(bars * kBar);
}

/// A piece mixed whole, its loudest moment brought to the music's peak level.
template <StepSequencer (*sequence)(), int bars>
void renderMusic(Buffer& out) {
    StepSequencer seq = sequence();
    seq.renderLoop(bars * kBar, out);
    normalize(out, kMusicPeak);
}
/// The same piece a block at a time.
template <StepSequencer (*sequence)(), int bars>
std::unique_ptr<SoundStream> streamMusic() {
    return std::make_unique<LoopStream>(sequence(), bars * kBar, kMusicPeak);
}

// The menu: warm and unhurried. C major, F – G – Em – Am, with a lazy swing, electric-piano
// bells and a singing lead that enters in the second half.
constexpr float kMenuBpm = 100.0f;
constexpr int kMenuBars = 16;

StepSequencer menuMusic() {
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

    return seq;
}

// Play, first mood: bright and driving. A minor, Am – F – C – G at 128 beats a minute,
// four-on-the-floor, pumping octave bass, a sixteenth-note arpeggio and a hook.
constexpr float kDriveBpm = 128.0f;
constexpr int kDriveBars = 24;

StepSequencer gameplayMusic1() {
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

    return seq;
}

// Play, second mood: tense and dark. D minor over a pedal, Dm – Bb – Gm – A, a half-time beat,
// a syncopated bass and a long-breathed lead; the A major chord pulls back to the start.
constexpr float kTenseBpm = 112.0f;
constexpr int kTenseBars = 20;

StepSequencer gameplayMusic2() {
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

    return seq;
}

}  // namespace

// To add a sound of this kind: write its recipe above and give it a line here.
const SoundSet::Registrar kRegistered{{
    {{"music_menu", "menu music: warm, swung, C major", 2, true},
     [] { return loopFrames(kMenuBpm, kMenuBars); },
     renderMusic<menuMusic, kMenuBars>,
     streamMusic<menuMusic, kMenuBars>},
    {{"music_gameplay_1", "gameplay music: bright and driving, A minor", 2, true},
     [] { return loopFrames(kDriveBpm, kDriveBars); },
     renderMusic<gameplayMusic1, kDriveBars>,
     streamMusic<gameplayMusic1, kDriveBars>},
    {{"music_gameplay_2", "gameplay music: tense and dark, D minor", 2, true},
     [] { return loopFrames(kTenseBpm, kTenseBars); },
     renderMusic<gameplayMusic2, kTenseBars>,
     streamMusic<gameplayMusic2, kTenseBars>},
}};

}  // namespace rw
