// The synthesiser's parts: oscillators at their pitch, filters that pass and stop what they
// should, envelopes, and the step sequencer's loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/synth/Envelope.h"
#include "platform/audio/synth/Filter.h"
#include "platform/audio/synth/Instruments.h"
#include "platform/audio/synth/LoopStream.h"
#include "platform/audio/synth/Oscillator.h"
#include "platform/audio/synth/StepSequencer.h"

using namespace rw::synth;

namespace {

// Renders short stretches of sound and measures the raw samples: sign changes for pitch, RMS for
// loudness, single samples for timing and level. Oscillators, filters and envelopes are stepped
// one sample at a time, while the sequencer mixes notes made by a render callback per track into a
// whole loop of interleaved stereo, with the left sample of frame f at index 2 * f. That whole
// loop then serves as the reference for LoopStream, which must give the same samples block by
// block. The tests build their own objects and share only the rate and two stateless helpers.
constexpr float kRate = 44100.0f;

// Zero counts as positive, so a wave that lands exactly on 0.0 while crossing is counted once, not
// twice. An empty or one-sample buffer gives 0.
int crossings(const std::vector<float>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if ((s[i] >= 0.0f) != (s[i - 1] >= 0.0f)) ++n;
    return n;
}

// Measures from index `from` on, so that a caller can leave out a settling stretch. With nothing
// left to measure it returns 0 instead of dividing by zero.
double rms(const std::vector<float>& s, size_t from = 0) {
    double sum = 0;
    for (size_t i = from; i < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i];
    return s.size() > from ? std::sqrt(sum / static_cast<double>(s.size() - from)) : 0.0;
}

TEST(Synth, EveryWaveformRunsAtItsFrequencyWithinFullScale) {
    for (Wave w : {Wave::Sine, Wave::Triangle, Wave::Saw, Wave::Square, Wave::Pulse}) {
        SCOPED_TRACE(static_cast<int>(w));
        Oscillator osc(kRate);
        osc.setFrequency(440.0f);
        osc.setPulseWidth(0.3f);
        osc.setPhase(0.1f);  // start between edges so the count is exact
        std::vector<float> s(static_cast<size_t>(kRate));
        for (float& x : s) x = osc.next(w);
        // The buffer holds one second, so 440 cycles with two sign changes each make 880.
        EXPECT_NEAR(crossings(s), 880, 2);
        double mean = 0;
        for (float x : s) {
            mean += x;
            ASSERT_LE(std::fabs(x), 1.5f);
        }
        // The buffer has kRate samples, so this quotient is the mean. The 0.3 pulse width matters
        // here: a plain pulse between -1 and 1 would average 0.4 away from zero.
        EXPECT_NEAR(mean / kRate, 0.0, 0.02) << "no offset";
    }
    EXPECT_NEAR(midiToHz(69), 440.0f, 1e-3);
    // Twelve semitones above note 69 is one octave, which doubles the frequency.
    EXPECT_NEAR(midiToHz(81), 880.0f, 1e-2);
}

TEST(Synth, FiltersPassTheirBandAndStopTheRest) {
    struct Case {
        FilterMode mode;
        float cutoff, passHz, stopHz;
    };
    for (Case c : {Case{FilterMode::LowPass, 500, 100, 5000}, Case{FilterMode::HighPass, 2000, 8000, 200},
                   Case{FilterMode::BandPass, 1000, 1000, 50}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Gives the filter's gain at one frequency. Filter and oscillator are made anew on each
        // call, so no state carries over from the pass measurement to the stop measurement.
        auto through = [&](float hz) {
            Filter f(kRate, c.mode);
            f.set(c.cutoff, 1.0f);
            Oscillator o(kRate);
            o.setFrequency(hz);
            std::vector<float> s(8820);
            for (float& x : s) x = f.process(o.next(Wave::Sine));
            // Of the 8820 samples (0.2 s) the first half is skipped, which keeps the filter's
            // start-up out of the figure. A full-scale sine has an RMS of 1/√2, so dividing by
            // that makes 1.0 mean unchanged and 0.1 mean −20 dB.
            return rms(s, 4410) / (1.0 / std::sqrt(2.0));
        };
        EXPECT_GT(through(c.passHz), 0.7) << "passes";
        EXPECT_LT(through(c.stopHz), 0.1) << "stops (−20 dB)";
    }
}

TEST(Synth, AnEnvelopeRisesDecaysToItsSustainAndReleasesToSilence) {
    Envelope env(1000.0f, 0.01f, 0.1f, 0.6f, 0.2f);
    env.noteOn();
    float peak = 0;
    // At 1000 samples a second, the 0.01 s attack takes exactly these 10 steps.
    for (int i = 0; i < 10; ++i) peak = std::max(peak, env.next());
    EXPECT_FLOAT_EQ(peak, 1.0f) << "full level at the end of the attack";
    // 300 steps are three times the 0.1 s decay, long enough to settle at the sustain level.
    for (int i = 0; i < 300; ++i) env.next();
    EXPECT_NEAR(env.level(), 0.6f, 0.01f);
    env.noteOff();
    int n = 0;
    // The limit of 1000 steps turns an envelope that never finishes into a failed check instead of
    // a hang.
    while (!env.finished() && n < 1000) {
        env.next();
        ++n;
    }
    EXPECT_TRUE(env.finished());
    EXPECT_NEAR(n, 200 * 1.9, 60) << "about 0.2 s to −40 dB, then on to silence";
    EXPECT_EQ(env.level(), 0.0f);
}

TEST(Synth, TheStepSequencerLoopsExactlyAndWrapsTailsToTheStart) {
    StepSequencer seq(44100, 120.0f);  // a sixteenth at 120 bpm: 0.125 s
    // 0.125 s is 5512.5 frames, rounded up to a whole frame.
    EXPECT_EQ(seq.framesPerStep(), 5513);
    int renders = 0;
    int track = seq.addTrack(
        [&renders](std::vector<float>& out, const NoteParams& n) {
            ++renders;
            out.assign(static_cast<size_t>(n.gateFrames) * 3, 0.5f);  // rings three times its gate
        },
        1.0f);
    seq.hits(track, 0, "x...x...x...x..x");  // the last hit rings past the end of the loop
    std::vector<float> out;
    seq.renderLoop(16, out);
    ASSERT_EQ(out.size(), seq.framesFor(16) * 2);
    EXPECT_EQ(renders, 1) << "the same note is rendered once and copied";
    EXPECT_EQ(seq.renderedNoteCount(), 1u);
    size_t step = static_cast<size_t>(seq.framesPerStep());
    // Step 2 hears the first hit only; the start of the loop also hears the last hit's tail.
    float centre = 0.5f * std::sqrt(2.0f) * std::cos(std::numbers::pi_v<float> / 4);
    // √2 · cos(π/4) is 1, so `centre` is 0.5, the callback's own level. The first hit sounds over
    // steps 0 to 2 and the one at step 15 over steps 15, 0 and 1, so both are heard at frame 10
    // but only the first at step 2.
    EXPECT_NEAR(out[2 * (2 * step + 10)], centre, 1e-5);
    EXPECT_NEAR(out[2 * 10], 2 * centre, 1e-5) << "the tail wrapped round to the start";
    EXPECT_NEAR(out[2 * (3 * step + 10)], 0.0f, 1e-6) << "a rest";
}

// A short piece with everything that makes streaming it hard: notes of several lengths on two
// tracks, a tail and an echo running past the end of the loop, a chord, and notes that recur.
StepSequencer streamedPiece() {
    StepSequencer seq(44100, 140.0f);
    seq.setSwing(0.1f);
    seq.setEcho(3.0f, 0.4f, 0.3f);
    int lead =
        seq.addTrack([](std::vector<float>& out, const NoteParams& n) { instrument::pluck(out, n, Tone{}); },
                     0.6f, -0.3f, 0.5f);
    int drums =
        seq.addTrack([](std::vector<float>& out, const NoteParams& n) { instrument::kick(out, n); }, 0.8f);
    seq.hits(drums, 0, "x...x...x...x..x");
    // The pitch follows the step, from 60 at step 0 to 75 at step 15, so the lead notes differ
    // from one another while the drum hits repeat.
    for (int step : {0, 3, 6, 9, 15}) seq.note(lead, step, 60.0f + static_cast<float>(step), 2.5f, 0.8f);
    const float chord[] = {60, 64, 67};
    seq.chord(lead, 12, chord, 3.0f, 0.7f);
    return seq;
}

TEST(Synth, AStreamedLoopGivesTheSamplesOfTheWholeLoopBlockByBlock) {
    std::vector<float> whole;
    StepSequencer reference = streamedPiece();
    reference.renderLoop(16, whole);
    normalize(whole, 0.84f);
    const size_t frames = whole.size() / 2;

    // Takes its own copy of the piece and the same peak of 0.84 as the reference, since the
    // samples are compared for exact equality.
    LoopStream stream(streamedPiece(), 16, 0.84f);
    ASSERT_EQ(stream.frames(), frames);
    EXPECT_EQ(stream.heldNotes(), 0u) << "nothing is held between blocks before the first";
    // Blocks of uneven sizes, over the end of the loop and round again; then from the start.
    std::vector<float> got;
    size_t sizes[] = {1, 999, 4096, 7, 30000};
    // One pass over the sizes adds 35103 frames; passes go on until two loops and 1000 frames more
    // are gathered, so the wrap is crossed at least twice.
    while (got.size() < whole.size() * 2 + 2000)
        for (size_t n : sizes) {
            std::vector<float> block(n * 2);
            stream.next(block);
            got.insert(got.end(), block.begin(), block.end());
        }
    size_t differing = 0;
    // The modulo lines each later round up with the same reference. Mismatches are counted, so a
    // fault gives one failure and not thousands.
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != whole[i % whole.size()]) ++differing;
    EXPECT_EQ(differing, 0u) << "every sample, every time round";
    EXPECT_LT(stream.heldNotes(), 6u) << "only the notes of the block at hand";

    stream.rewind();
    std::vector<float> again(2000);
    stream.next(again);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), whole.begin())) << "rewound to the first frame";
}

TEST(Synth, SwingDelaysTheOffbeatSteps) {
    StepSequencer seq(44100, 120.0f);
    seq.setSwing(0.25f);
    // Clips of 10 frames leave silence between the hits, so a nonzero sample shows where a hit
    // begins.
    int track = seq.addTrack([](std::vector<float>& out, const NoteParams&) { out.assign(10, 1.0f); }, 1.0f);
    seq.hits(track, 0, "xx");
    std::vector<float> out;
    seq.renderLoop(4, out);
    size_t step = static_cast<size_t>(seq.framesPerStep());
    // 5513 + 5513 / 4 is frame 6891, where the second hit must sound.
    size_t late = step + step / 4;
    EXPECT_EQ(out[2 * step], 0.0f) << "not on the grid";
    EXPECT_GT(out[2 * late], 0.0f) << "a quarter of a step late";
    EXPECT_GT(out[0], 0.0f) << "the downbeat is on time";
}

TEST(Synth, VoicesEndInSilenceAndStayWithinFullScale) {
    NoteParams n;
    n.frequency = 220.0f;
    n.gateFrames = 4410;
    Tone tone;
    using Pitched = void (*)(std::vector<float>&, const NoteParams&, const Tone&);
    using Drum = void (*)(std::vector<float>&, const NoteParams&);
    for (Pitched v : {Pitched(instrument::bass), Pitched(instrument::pad), Pitched(instrument::pluck),
                      Pitched(instrument::lead), Pitched(instrument::brass)}) {
        std::vector<float> s;
        v(s, n, tone);
        ASSERT_GT(s.size(), static_cast<size_t>(n.gateFrames));
        // The lower bound on loudness is needed because a silent buffer would meet the limits
        // below.
        EXPECT_GT(rms(s), 0.01);
        EXPECT_LT(std::fabs(s.back()), 1e-3) << "ends at rest, not cut off";
        for (float x : s) ASSERT_LE(std::fabs(x), 1.0f);
    }
    for (Drum v : {Drum(instrument::kick), Drum(instrument::snare), Drum(instrument::clap),
                   Drum(instrument::closedHat), Drum(instrument::openHat), Drum(instrument::crashCymbal),
                   Drum(instrument::tom)}) {
        std::vector<float> s;
        v(s, n);
        EXPECT_GT(rms(s), 0.005);
        EXPECT_LT(std::fabs(s.back()), 0.02);
        for (float x : s) ASSERT_LE(std::fabs(x), 1.2f);
    }
}

}  // namespace
