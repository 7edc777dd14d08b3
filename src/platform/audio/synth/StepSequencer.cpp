/*
 * Collects notes as events on a grid of steps and mixes them into a stereo loop whose end runs
 * into its beginning. Tracks come first, since an event names its track by index; add() fixes each
 * event's start, gate and cache key. When mixing, rendered() makes each distinct note once,
 * mixEvents() lays the notes over the loop with wrap-around, and the echo is run over the send
 * signal. These steps are separate so that a range of the loop can be mixed as well as the whole.
 */
#include "platform/audio/synth/StepSequencer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/synth/Oscillator.h"

namespace rw::synth {

StepSequencer::StepSequencer(int sampleRate, float bpm, int stepsPerBeat) : m_sampleRate(sampleRate) {
    double seconds = 60.0 / static_cast<double>(bpm) / static_cast<double>(stepsPerBeat);
    // Every step is the same whole number of frames: 120 bpm with 4 steps per beat at 44100 Hz
    // gives 5512.5, rounded to 5513.
    m_framesPerStep = static_cast<int>(std::lround(seconds * sampleRate));
    if (m_framesPerStep < 1) m_framesPerStep = 1;
}

int StepSequencer::addTrack(Voice voice, float gain, float pan, float echoSend) {
    // Constant-power panning: pan -1 to 1 becomes an angle of 0 to 90 degrees. With the factor √2
    // below, the centre gives gain 1 on both sides and hard left gives 1.414 and 0.
    float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> * 0.25f;
    m_tracks.push_back({std::move(voice), gain * std::cos(angle) * std::numbers::sqrt2_v<float>,
                        gain * std::sin(angle) * std::numbers::sqrt2_v<float>, echoSend * gain});
    return static_cast<int>(m_tracks.size()) - 1;
}

void StepSequencer::note(int track, int step, float midi, float lengthSteps, float velocity) {
    add(track, step, std::span<const float>(&midi, 1), lengthSteps, velocity);
}

void StepSequencer::chord(int track, int step, std::span<const float> midis, float lengthSteps,
                          float velocity) {
    add(track, step, midis, lengthSteps, velocity);
}

void StepSequencer::add(int track, int step, std::span<const float> midis, float lengthSteps,
                        float velocity) {
    // A note with an unknown track, a negative step or no pitches is dropped silently.
    if (track < 0 || track >= static_cast<int>(m_tracks.size()) || step < 0 || midis.empty()) return;
    size_t start = static_cast<size_t>(step) * static_cast<size_t>(m_framesPerStep);
    // Swing delays the odd steps, counted from 0: at 0.2 and 5513 frames per step, by 1102 frames.
    // It is fixed here, so a later change of swing leaves this event alone.
    if (step % 2 == 1) start += static_cast<size_t>(m_swing * static_cast<float>(m_framesPerStep));
    int gate = static_cast<int>(std::lround(lengthSteps * static_cast<float>(m_framesPerStep)));
    if (gate < 1) gate = 1;
    Event e;
    e.track = track;
    e.startFrame = start;
    // Pitches beyond the size of the frequencies array are left out of the chord.
    e.voices = static_cast<int>(std::min(midis.size(), e.frequencies.size()));
    int64_t pitchKey = 0;
    for (int i = 0; i < e.voices; ++i) {
        float m = midis[static_cast<size_t>(i)];
        e.frequencies[static_cast<size_t>(i)] = midiToHz(m);
        // Folds the pitches, in hundredths of a semitone, into one number: 60 and 64 give 6000 *
        // 20011 + 6400 = 120072400. Their order matters, so the same chord listed differently is
        // rendered separately.
        pitchKey = pitchKey * 20011 + std::lround(m * 100.0f);
    }
    // Events with equal keys share one render. Velocity counts in thousandths, so 0.8001 and
    // 0.8004 are the same note, with the samples of whichever is rendered first.
    e.key = {track, pitchKey, gate, static_cast<int>(std::lround(velocity * 1000.0f))};
    e.velocity = velocity;
    e.gateFrames = gate;
    m_events.push_back(e);
}

void StepSequencer::hits(int track, int firstStep, std::string_view pattern, float velocity, float midi) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // At velocity 0.8 an 'x' plays 0.8, an 'X' is capped at 1 and an 'o' plays 0.36. Any other
        // character is a rest that still takes up its step.
        float v = c == 'x'   ? velocity
                  : c == 'X' ? std::min(1.0f, velocity * 1.3f)
                  : c == 'o' ? velocity * 0.45f
                             : 0.0f;
        if (v > 0.0f) note(track, firstStep + static_cast<int>(i), midi, 1.0f, v);
    }
}

void StepSequencer::setEcho(float steps, float feedback, float level) {
    m_echoSteps = steps;
    m_echoFeedback = feedback;
    m_echoLevel = level;
}

const std::vector<float>& StepSequencer::rendered(const Event& e) {
    auto it = m_cache.find(e.key);
    if (it != m_cache.end()) return it->second;
    NoteParams note;
    note.sampleRate = static_cast<float>(m_sampleRate);
    note.velocity = e.velocity;
    note.gateFrames = e.gateFrames;
    // The seed follows the note, so equal notes sound equal and the render is repeatable.
    note.seed =
        static_cast<uint32_t>(std::get<0>(e.key) * 7919 + std::get<1>(e.key) * 31 + std::get<2>(e.key)) | 1u;
    std::vector<float> samples, voice;
    // The first pitch is rendered straight into samples; the others go through voice and are added
    // at full level, so a chord is louder than a single note. The buffer grows to the longest of
    // them.
    for (int v = 0; v < e.voices; ++v) {
        note.frequency = e.frequencies[static_cast<size_t>(v)];
        m_tracks[static_cast<size_t>(e.track)].voice(v == 0 ? samples : voice, note);
        if (v == 0) continue;
        if (voice.size() > samples.size()) samples.resize(voice.size(), 0.0f);
        for (size_t i = 0; i < voice.size(); ++i) samples[i] += voice[i];
        ++note.seed;
    }
    return m_cache.emplace(e.key, std::move(samples)).first->second;
}

// Adds the part of every event that falls in [start, start + count) to out and send, which the
// caller has cleared. frames must not be 0, and lengths must match the sizes of the notes, as
// samples are read by them. note() is called just for events that overlap the range.
void StepSequencer::mixEvents(size_t frames, size_t start, size_t count, float* out, float* send,
                              std::span<const size_t> lengths,
                              const std::function<const std::vector<float>&(size_t)>& note) {
    const bool echo = hasEcho();
    for (size_t ev = 0; ev < m_events.size(); ++ev) {
        const Event& e = m_events[ev];
        const Track& t = m_tracks[static_cast<size_t>(e.track)];
        const size_t pos = e.startFrame % frames, length = lengths[ev];
        // Sample i of the note lands on frame (pos + i) of the loop, wrapping round at its end:
        // the k-th time round the range is [start, start + count) + k × frames.
        for (size_t lap = 0;; ++lap) {
            size_t lo = start + lap * frames, hi = lo + count;
            if (lo >= pos + length) break;
            if (hi <= pos) continue;
            // With 1000 frames, a 250-sample note at 900 and the range 0 to 200, lap 0 ends before
            // the note. Lap 1 has lo 1000 and hi 1200, so samples 100 to 249 go to frames 0 to
            // 149.
            size_t first = lo > pos ? lo - pos : 0;
            size_t last = std::min(length, hi - pos);
            if (first >= last) continue;
            const float* __restrict s = note(ev).data() + first;
            const size_t run = last - first, at = pos + first - lo;
            float* __restrict o = out + at * 2;
            const float gl = t.gainLeft, gr = t.gainRight;
            for (size_t k = 0; k < run; ++k) {
                o[2 * k] += s[k] * gl;
                o[2 * k + 1] += s[k] * gr;
            }
            // Without an echo the send buffer is not touched, so it may be null.
            if (echo && t.echoSend > 0.0f) {
                float* __restrict d = send + at;
                const float g = t.echoSend;
                for (size_t k = 0; k < run; ++k) d[k] += s[k] * g;
            }
        }
    }
}

size_t StepSequencer::echoRunIn(size_t frames) const {
    int delayFrames = static_cast<int>(std::lround(m_echoSteps * static_cast<float>(m_framesPerStep)));
    // Counts the repeats until the echo falls to 1e-4 of its level, for a feedback below 1: at 0.5
    // about 13.3, so with the extra one the run-in is some 14.3 delays, limited to one loop.
    double repeatsToSilence =
        m_echoFeedback > 0.01f ? std::log(1e-4) / std::log(static_cast<double>(m_echoFeedback)) : 1.0;
    return std::min(frames, static_cast<size_t>((repeatsToSilence + 1.0) * delayFrames));
}

StereoDelay StepSequencer::makeEcho() const {
    int delayFrames = static_cast<int>(std::lround(m_echoSteps * static_cast<float>(m_framesPerStep)));
    return StereoDelay(static_cast<float>(m_sampleRate), delayFrames, m_echoFeedback, 5000.0f);
}

// The delay keeps its state between calls, so consecutive blocks join without a seam. The dry
// signal in out stays, and the echo is added on top.
void StepSequencer::addEcho(StereoDelay& delay, const float* send, float* out, size_t count) const {
    float l = 0, r = 0;
    for (size_t f = 0; f < count; ++f) {
        delay.process(send[f], l, r);
        out[2 * f] += l * m_echoLevel;
        out[2 * f + 1] += r * m_echoLevel;
    }
}

void StepSequencer::renderLoop(int steps, std::vector<float>& out) {
    size_t frames = framesFor(steps);
    out.assign(frames * 2, 0.0f);
    if (frames == 0) return;
    std::vector<float> send;
    bool echo = hasEcho();
    if (echo) send.assign(frames, 0.0f);
    std::vector<size_t> lengths(m_events.size());
    for (size_t ev = 0; ev < m_events.size(); ++ev) lengths[ev] = rendered(m_events[ev]).size();
    mixEvents(frames, 0, frames, out.data(), send.data(), lengths,
              [this](size_t ev) -> const std::vector<float>& { return rendered(m_events[ev]); });
    if (echo) {
        StereoDelay delay = makeEcho();
        float l = 0, r = 0;
        // Feeding the end of the loop through first, with the output dropped, makes the opening
        // frames carry the echoes of the last ones.
        for (size_t f = frames - echoRunIn(frames); f < frames; ++f) delay.process(send[f], l, r);
        addEcho(delay, send.data(), out.data(), frames);
    }
}

}  // namespace rw::synth
